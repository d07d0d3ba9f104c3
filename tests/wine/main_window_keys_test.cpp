// The real program's key commands, typed through the system's input as a user types them: Ctrl+C and Ctrl+O
// on their release with exactly Ctrl held.
#include <gtest/gtest.h>

#include "tests/wine/program_process.h"

namespace {

using namespace program_test;

class KeysTest : public ProgramTest {
 protected:
  void SetUp() override {
    // An account without a password: the connect command answers with its message, and starts nothing.
    Start(L"[LastConnect]\nUser=0\n[Users]\nID1=demo01\n[WindowPosition]\nX=1500\nY=3000\n");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(TakeKeyboard());
  }
  void TearDown() override { ReleaseAll(); }
  bool Connected(DWORD timeoutMs) const { return program_->MessageBox(L"「ミルノア」", timeoutMs) != nullptr; }
};

TEST_F(KeysTest, CtrlCActsOnItsRelease) {
  Type({Key(VK_CONTROL, false), Key('C', false)});
  EXPECT_FALSE(Connected(500));
  Type({Key(VK_CONTROL, false), Key('C', true)});  // Ctrl repeating while held
  EXPECT_TRUE(Connected(kWaitMs));
}

TEST_F(KeysTest, CtrlOOpensTheUserDialog) {
  TypeCtrlPlus('O');
  const HWND dialog = program_->ShownWindow(L"ﾕｰｻﾞｰ情報");
  ASSERT_TRUE(dialog);
  standin_test::Send(FindWindowExW(dialog, nullptr, L"Button", L"ｷｬﾝｾﾙ"), BM_CLICK, 0, 0);
  EXPECT_TRUE(standin_test::WaitUntilGone(dialog));
}

TEST_F(KeysTest, CtrlCWithShiftOrAltDoesNothing) {
  Type({Key(VK_CONTROL, false), Key(VK_SHIFT, false), Key('C', false), Key('C', true), Key(VK_SHIFT, true)});
  Type({Key(VK_MENU, false), Key('C', false), Key('C', true), Key(VK_MENU, true), Key(VK_CONTROL, true)});
  Type({Key('C', false), Key('C', true)});
  EXPECT_FALSE(Connected(800));
  // The keys did reach the program: exactly Ctrl acts.
  TypeCtrlPlus('C');
  EXPECT_TRUE(Connected(kWaitMs));
}

}  // namespace
