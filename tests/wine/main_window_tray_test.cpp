// The real program's notification-area icon, with its mouse events sent to the window as the shell sends them,
// and a shell restart.
#include <gtest/gtest.h>

#include "platform/Forms.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;

class TrayTest : public ProgramTest {
 protected:
  void SetUp() override { Start(L"[LastConnect]\nHost=1\nUser=0\n[WindowPosition]\nX=1500\nY=3000\n"); }
  void TearDown() override {
    if (const HWND menu = program_->OpenMenu()) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  void Minimize() {
    ShowWindow(main_, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([this] { return IsIconic(main_) != FALSE; }, kWaitMs));
  }
  void Settle() { program_test::Settle(main_); }
};

TEST_F(TrayTest, TheIconIsThereFromStartUpAndGoneAfterTheClose) {
  EXPECT_TRUE(HasTrayIcon(main_));
  CloseByCancel();
  EXPECT_FALSE(HasTrayIcon(main_));
}

TEST_F(TrayTest, LeftButtonPressedRestoresAndBringsToTheFrontWithoutStayingOnTop) {
  // A window of another program covers the main window, which is then minimized.
  const platform::UniqueWindow cover(CreateWindowExW(0, L"STATIC", L"cover", WS_POPUP | WS_VISIBLE, 0, 0, 800, 800,
                                                    nullptr, nullptr, nullptr, nullptr));
  SetWindowPos(cover.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Minimize();
  TrayMouse(main_, WM_LBUTTONDOWN);
  ASSERT_TRUE(WaitUntil([this] { return !IsIconic(main_) && IsWindowVisible(main_); }, kWaitMs));
  Settle();
  EXPECT_TRUE(Above(main_, cover.get()));
  EXPECT_FALSE(GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(TrayTest, OtherMouseEventsOnTheIconDoNothing) {
  Minimize();
  for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK,
                             WM_MBUTTONDOWN, WM_MBUTTONUP}) {
    TrayMouse(main_, message);
  }
  Settle();
  EXPECT_TRUE(IsIconic(main_));
  EXPECT_FALSE(program_->OpenMenu());
  // Real mouse movement over the window is no icon event, however far right it is.
  PostMessageW(main_, WM_MOUSEMOVE, 0, MAKELPARAM(WM_LBUTTONDOWN, 5));
  Settle();
  EXPECT_TRUE(IsIconic(main_));
}

TEST_F(TrayTest, RightButtonReleasedOpensTheMenuWhoseQuitCloses) {
  TrayMouse(main_, WM_RBUTTONUP);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = program_->OpenMenu()) != nullptr; }, kWaitMs));
  // 終了(&X)
  PostMessageW(menu, WM_KEYDOWN, 'X', 0);
  EXPECT_EQ(program_->WaitForExit(), 0u);
  EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"1");
}

TEST_F(TrayTest, ARestartedShellGetsTheIconAgain) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = main_;
  icon.uID = kTrayIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon));  // the shell has lost it
  ASSERT_FALSE(HasTrayIcon(main_));
  standin_test::Send(main_, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(HasTrayIcon(main_));
}

}  // namespace
