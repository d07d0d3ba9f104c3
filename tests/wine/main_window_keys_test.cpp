// The real program's key commands, typed through the system's input as a user types them: Ctrl+C and Ctrl+O
// on their release with exactly Ctrl held.
#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/wine/program_process.h"

namespace {

using namespace program_test;

INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

void Type(std::initializer_list<INPUT> keys) {
  std::vector<INPUT> inputs(keys);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Ctrl+key, Ctrl repeating while held as a real keyboard repeats it.
void TypeCtrlPlus(WORD key) {
  Type({Key(VK_CONTROL, false), Key(key, false), Key(VK_CONTROL, false), Key(key, true), Key(VK_CONTROL, true)});
}

// Releases everything a test may have left pressed.
void ReleaseAll() {
  Type({Key(VK_SHIFT, true), Key(VK_MENU, true), Key(VK_CONTROL, true), Key('C', true), Key('O', true)});
}

class KeysTest : public ProgramTest {
 protected:
  void SetUp() override {
    // An account without a password: the connect command answers with its message, and starts nothing.
    Start(L"[LastConnect]\nUser=0\n[Users]\nID1=demo01\n[WindowPosition]\nX=1500\nY=3000\n");
    if (HasFatalFailure()) return;
    // The keyboard reaches the program once its activation has put the focus on one of its controls. The windows
    // of an earlier test's program can go late and hand the foreground to the desktop: the program must keep it.
    const DWORD thread = GetWindowThreadProcessId(main_, nullptr);
    const auto focused = [&] {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      return GetGUIThreadInfo(thread, &info) && info.hwndActive == main_ && IsChild(main_, info.hwndFocus);
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
          SetForegroundWindow(main_);
          if (!WaitUntil(focused, 1000)) return false;
          Sleep(300);
          return focused();
        },
        kWaitMs));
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
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        dialog = standin_test::FindTopLevel(program_->Pid(), nullptr, L"ﾕｰｻﾞｰ情報");
        return dialog && IsWindowVisible(dialog);
      },
      kWaitMs));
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
