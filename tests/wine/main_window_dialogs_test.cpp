// The real program's ways into its two dialogs, driven from outside: the account list rebuilt after the user
// dialog, the About box from the pop-up menu, and the pop-up's connect entry after an abort.
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"
#include "tests/wine/startup_folder.h"

namespace {

using namespace program_test;

constexpr wchar_t kUserTitle[] = L"ﾕｰｻﾞｰ情報";

class DialogsTest : public ProgramTest {
 protected:
  // A window of the program with this title, once it is shown.
  HWND Dialog(const wchar_t* title, DWORD timeoutMs = kWaitMs) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          found = standin_test::FindTopLevel(program_->Pid(), nullptr, title);
          return found && IsWindowVisible(found);
        },
        timeoutMs);
    return found && IsWindowVisible(found) ? found : nullptr;
  }
};

TEST_F(DialogsTest, TheUserDialogIsModalAndTheAccountRowsFollowItsOK) {
  ASSERT_NO_FATAL_FAILURE(Start(L"[LastConnect]\nUser=2\n[Users]\nName1=一番\n"));
  Click(Button(L"ﾕｰｻﾞｰ情報管理"));
  const HWND dialog = Dialog(kUserTitle);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), main_);
  EXPECT_FALSE(IsWindowEnabled(main_));
  // The name box of the third account: the seventh box in tab order (name, ID, password per row).
  HWND box = nullptr;
  for (int i = 0; i < 7; ++i) box = FindWindowExW(dialog, box, L"Edit", nullptr);
  ASSERT_TRUE(box);
  standin_test::Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(platform::ToAnsi(L"三番").c_str()));
  standin_test::Send(Control(dialog, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([this] { return ListText(UserList(main_), 2) == L"3: 三番"; }, kWaitMs));
  EXPECT_EQ(ListIndex(UserList(main_)), 2);
  EXPECT_EQ(ListText(UserList(main_), 0), L"1: 一番");
  EXPECT_TRUE(IsWindowEnabled(main_));
  CloseByCancel();
  EXPECT_EQ(folder_.Setting("Users", "Name3"), L"三番");
}

TEST_F(DialogsTest, CancelledUserDialogLeavesTheRowsAndTheChoice) {
  ASSERT_NO_FATAL_FAILURE(Start(L"[LastConnect]\nUser=4\n[Users]\nName5=五番\n"));
  Click(Button(L"ﾕｰｻﾞｰ情報管理"));
  const HWND dialog = Dialog(kUserTitle);
  ASSERT_TRUE(dialog);
  const HWND first = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
  standin_test::Send(first, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed"));
  standin_test::Send(Control(dialog, L"Button", L"ｷｬﾝｾﾙ"), BM_CLICK, 0, 0);
  ASSERT_TRUE(standin_test::WaitUntilGone(dialog));
  standin_test::Send(main_, WM_NULL, 0, 0);
  EXPECT_EQ(ListText(UserList(main_), 0), L"1: ＊未登録");
  EXPECT_EQ(ListText(UserList(main_), 4), L"5: 五番");
  EXPECT_EQ(ListIndex(UserList(main_)), 4);
  CloseByCancel();
}

TEST_F(DialogsTest, ThePopUpVersionEntryOpensTheAboutBox) {
  ASSERT_NO_FATAL_FAILURE(Start(L"[LastConnect]\nUser=0\n"));
  const HWND menu = OpenTrayMenu();
  ASSERT_TRUE(menu);
  PostMessageW(menu, WM_KEYDOWN, 'V', 0);  // ﾊﾞｰｼﾞｮﾝ情報(&V)
  const HWND about = Dialog(L"ミルノアのﾊﾞｰｼﾞｮﾝ情報");
  ASSERT_TRUE(about);
  EXPECT_EQ(GetWindow(about, GW_OWNER), main_);
  standin_test::Send(Control(about, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(standin_test::WaitUntilGone(about));
  CloseByCancel();
}

// The program's visible windows with this title.
int CountShown(DWORD pid, const wchar_t* title) {
  int count = 0;
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, nullptr, title)) != nullptr;) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == pid && IsWindowVisible(window)) ++count;
  }
  return count;
}

// While the user dialog is open nothing acts behind it: neither the icon (which brings the dialog to the front),
// nor any of the menu commands; the main window stays disabled until the dialog closes.
TEST_F(DialogsTest, WhileTheUserDialogIsOpenOnlyItActs) {
  // An ID without a password: a connect that acted would show its message.
  ASSERT_NO_FATAL_FAILURE(Start(L"[LastConnect]\nUser=0\n[Users]\nID1=demo01\n[WindowPosition]\nX=1500\nY=3000\n"));
  // The commands' numbers act while no dialog is open.
  MenuCommand(main_, MenuEntry::Version);
  const HWND about = Dialog(L"ミルノアのﾊﾞｰｼﾞｮﾝ情報");
  ASSERT_TRUE(about);
  standin_test::Send(Control(about, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(standin_test::WaitUntilGone(about));
  MenuCommand(main_, MenuEntry::Config);
  const HWND dialog = Dialog(kUserTitle);
  ASSERT_TRUE(dialog);

  // Another program's window takes the foreground; either click on the icon brings the dialog back in front.
  const platform::UniqueWindow cover(CreateWindowExW(0, L"STATIC", L"cover", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700,
                                                     nullptr, nullptr, nullptr, nullptr));
  for (const UINT click : {WM_LBUTTONDOWN, WM_RBUTTONUP}) {
    SetForegroundWindow(cover.get());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == cover.get(); }, kWaitMs));
    TrayMouse(main_, click);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, kWaitMs)) << click;
    Settle(main_);
    EXPECT_TRUE(Above(dialog, cover.get())) << click;
    EXPECT_FALSE(program_->OpenMenu()) << click;
  }
  const startup_test::StartupFolder startup;
  ASSERT_TRUE(startup.Ok());
  for (const MenuEntry entry : {MenuEntry::About, MenuEntry::Version, MenuEntry::Quit, MenuEntry::Connect,
                                MenuEntry::Config, MenuEntry::Startup}) {
    MenuCommand(main_, entry);
  }
  Settle(main_);
  EXPECT_FALSE(startup.HasShortcut());
  EXPECT_EQ(CountShown(program_->Pid(), kUserTitle), 1);
  EXPECT_EQ(CountShown(program_->Pid(), L"ミルノアのﾊﾞｰｼﾞｮﾝ情報"), 0);
  EXPECT_FALSE(program_->ShownMessageBox());
  EXPECT_EQ(program_->WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_FALSE(IsWindowEnabled(main_));
  EXPECT_TRUE(Button(L"接続"));

  standin_test::Send(Control(dialog, L"Button", L"ｷｬﾝｾﾙ"), BM_CLICK, 0, 0);
  ASSERT_TRUE(standin_test::WaitUntilGone(dialog));
  EXPECT_TRUE(WaitUntil([this] { return IsWindowEnabled(main_) != FALSE; }, kWaitMs));
  CloseByCancel();
}

// The pop-up's connect entry is "接続(&C)" at start and "接続" after an abort. A mnemonic letter in an open menu
// picks the first entry that carries it (as Wine does, at once): C is then connect, and after an abort the
// user dialog's "設定(&C)".
TEST_F(DialogsTest, AfterAnAbortThePopUpConnectEntryHasNoAccessKey) {
  const auto standin = standin_test::StandinProcess::Start("start dialog\n");
  ASSERT_TRUE(standin && standin->ConnectDialog());
  ASSERT_NO_FATAL_FAILURE(
      Start(L"[LastConnect]\nUser=0\n[Users]\nID1=demo01\nPassWord1=" + EncodePassword(L"pass01").value() + L"\n"));
  HWND menu = OpenTrayMenu();
  ASSERT_TRUE(menu);
  PostMessageW(menu, WM_KEYDOWN, 'C', 0);
  ASSERT_TRUE(WaitUntil([this] { return Button(L"中断") != nullptr; }, kWaitMs));
  // The client's connect button takes the focus as it is pressed, and Wine moves the foreground after it when the
  // display reports the change, which may be later still. A menu closes as its owner loses the foreground, so the
  // press is let through before the abort and the program holds the foreground again before its menu opens.
  ASSERT_TRUE(standin->WaitForLog("answer pending"));
  Click(Button(L"中断"));
  ASSERT_TRUE(WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs));
  ASSERT_TRUE(TakeKeyboard());
  menu = OpenTrayMenu();
  ASSERT_TRUE(menu);
  PostMessageW(menu, WM_KEYDOWN, 'C', 0);
  const HWND dialog = Dialog(kUserTitle);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(Button(L"接続")) << "no run was started";
  standin_test::Send(Control(dialog, L"Button", L"ｷｬﾝｾﾙ"), BM_CLICK, 0, 0);
  ASSERT_TRUE(standin_test::WaitUntilGone(dialog));
  CloseByCancel();
}

}  // namespace
