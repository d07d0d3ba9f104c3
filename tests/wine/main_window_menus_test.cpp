// The real program's menus as the user meets them: the pop-up's captions and shortcut texts as it shows them in
// each state of a run, a run stopped by Ctrl+C and by the pop-up's 中断(&A), and the menu bar's ﾊﾞｰｼﾞｮﾝ情報.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;
using standin_test::StandinProcess;

// The pop-up menu as it shows with this caption of the connect entry.
std::vector<std::wstring> PopUp(const std::wstring& connect) {
  return {L"ﾊﾞｰｼﾞｮﾝ情報(&V)",         L"-", L"終了(&X)", L"-", connect + L"\tCtrl+C", L"設定(&C)\tCtrl+O", L"-",
          L"Windows 起動時に接続(&W)"};
}

class MenusTest : public ProgramTest {
 protected:
  // The stand-in leaves every attempt pending; account 1 is ready to sign in.
  void StartBesideTheClient() {
    standin_ = StandinProcess::Start("start dialog\npress pending\npress pending\n");
    ASSERT_TRUE(standin_ && standin_->ConnectDialog());
    Start(L"[LastConnect]\nUser=0\n[Users]\nID1=demo01\nPassWord1=" + EncodePassword(L"pass01").value() +
          L"\n[WindowPosition]\nX=1500\nY=3000\n");
  }
  // The pop-up's entries as it opens now; it is closed again.
  std::vector<std::wstring> ShownPopUp() {
    const HWND menu = OpenTrayMenu();
    EXPECT_TRUE(menu);
    const std::vector<std::wstring> shown = trace_.LastMenu();
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    WaitUntil([this] { return program_->OpenMenu() == nullptr; }, kWaitMs);
    return shown;
  }
  void Connect() {
    Click(Button(L"接続"));
    ASSERT_TRUE(WaitUntil([this] { return Button(L"中断") != nullptr; }, kWaitMs));
    ASSERT_TRUE(standin_->WaitForLog("answer pending"));
  }
  bool Idle() const {
    return WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs) && IsWindowEnabled(HostList(main_));
  }

  MenuTrace trace_{folder_};
  std::unique_ptr<StandinProcess> standin_;
};

TEST_F(MenusTest, ThePopUpShowsItsCaptionsAndShortcutTextsInEachStateOfARun) {
  ASSERT_NO_FATAL_FAILURE(StartBesideTheClient());
  EXPECT_EQ(ShownPopUp(), PopUp(L"接続(&C)")) << "at start";
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_EQ(ShownPopUp(), PopUp(L"中断(&A)")) << "during the run";
  Click(Button(L"中断"));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(ShownPopUp(), PopUp(L"接続")) << "after the abort";
  CloseByCancel();
}

// Each way of stopping a run in progress asks the engine to stop; the window is idle again and nothing signed in.
TEST_F(MenusTest, ARunStopsByCtrlCAndByThePopUpsAbort) {
  struct {
    const char* name;
    std::function<void()> stop;
  } const ways[] = {
      {"Ctrl+C",
       [this] {
         ASSERT_TRUE(TakeKeyboard());
         TypeCtrlPlus('C');
       }},
      {"中断(&A)",
       [this] {
         const HWND menu = OpenTrayMenu();
         ASSERT_TRUE(menu);
         PostMessageW(menu, WM_KEYDOWN, 'A', 0);
       }},
  };
  ASSERT_NO_FATAL_FAILURE(StartBesideTheClient());
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(Connect());
    way.stop();
    EXPECT_TRUE(Idle());
  }
  ReleaseAll();
  EXPECT_EQ(standin_->Folder().CountInLog("signed-in"), 0u);
  CloseByCancel();
}

// A click on the menu bar's only entry, which has no sub-entries, opens the About box over the main window.
TEST_F(MenusTest, TheMenuBarsVersionEntryOpensTheAboutBox) {
  ASSERT_NO_FATAL_FAILURE(Start(L"[LastConnect]\nUser=0\n[WindowPosition]\nX=1500\nY=3000\n"));
  ASSERT_TRUE(TakeKeyboard());
  // The bar lies between the caption and the client area, its entry at its left.
  POINT client{0, 0};
  ClientToScreen(main_, &client);
  const POINT at{client.x + 20, client.y - GetSystemMetrics(SM_CYMENU) / 2};
  INPUT click[3] = {};
  for (INPUT& input : click) input.type = INPUT_MOUSE;
  click[0].mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  click[0].mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  click[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, click, sizeof(INPUT));
  const HWND about = program_->ShownWindow(L"ミルノアのﾊﾞｰｼﾞｮﾝ情報");
  ASSERT_TRUE(about);
  EXPECT_EQ(GetWindow(about, GW_OWNER), main_);
  standin_test::Send(Control(about, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(standin_test::WaitUntilGone(about));
  CloseByCancel();
}

}  // namespace
