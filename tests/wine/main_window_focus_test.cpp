// The real program back to idle after each kind of end of a run, used from the keyboard as a user does: 接続 has
// the focus and the default look, and the next Enter connects again instead of pressing ｷｬﾝｾﾙ.
#include <gtest/gtest.h>

#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;
using standin_test::StandinProcess;

const INPUT kEnter[] = {Key(VK_RETURN, false), Key(VK_RETURN, true)};

class IdleFocusTest : public ProgramTest {
 protected:
  void TypeEnter() { Type({kEnter[0], kEnter[1]}); }
  // The control that has the keyboard focus in the program's thread.
  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info);
    return info.hwndFocus;
  }
  static unsigned ButtonType(HWND button) {
    return static_cast<unsigned>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK;
  }
};

TEST_F(IdleFocusTest, AfterEveryEndEnterConnectsAgain) {
  enum class End { Stop, Message };
  struct {
    const char* name;
    const char* scenario;
    const char* runningOnce;  // the client's log line once the run is where the end comes
    End end;
  } const cases[] = {
      // 中断 while the client holds the press: the window says it waits and disables 中断 meanwhile.
      {"a stop that waits", "start dialog\npress hang 3\n", "answer hang", End::Stop},
      {"a stop", "start dialog\npress pending\n", "answer pending", End::Stop},
      {"the fatal message", "start dialog\npress error パスワードが違います\n", "errorbox closed", End::Message},
      {"a client that ended", "start dialog\npress close\n", "closing", End::Message},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto standin = StandinProcess::Start(c.scenario);
    ASSERT_TRUE(standin && standin->ConnectDialog());
    ASSERT_NO_FATAL_FAILURE(Start(L"[LastConnect]\nHost=1\nUser=0\n[Users]\nID1=first01\nPassWord1=" +
                                  EncodePassword(L"pass01").value() + L"\n"));
    ASSERT_TRUE(TakeKeyboard());
    TypeEnter();
    ASSERT_TRUE(standin->WaitForLog(c.runningOnce));
    if (c.end == End::Stop) {
      // Under Wine the client's button takes the activation when it gets the press; on Windows the program the
      // user works in keeps it. The user is back in the program either way.
      ASSERT_TRUE(TakeKeyboard());
      ASSERT_EQ(Focus(), Button(L"中断")) << "the press of 接続 left the focus on its button";
      TypeEnter();
    } else {
      HWND box = nullptr;
      ASSERT_TRUE(WaitUntil([&] { return (box = program_->ShownMessageBox()) != nullptr; }, kWaitMs));
      SetForegroundWindow(box);
      TypeEnter();  // closes the message
    }
    ASSERT_TRUE(WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs));
    ASSERT_TRUE(TakeKeyboard());  // the activation is back with the window (a closed message box hands it back)
    const HWND connect = Button(L"接続");
    EXPECT_EQ(Focus(), connect);
    LRESULT defaultId = 0;
    ASSERT_TRUE(standin_test::Send(main_, DM_GETDEFID, 0, 0, &defaultId));
    EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defaultId), GetDlgCtrlID(connect));
    EXPECT_EQ(ButtonType(connect), static_cast<unsigned>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(ButtonType(Button(L"ｷｬﾝｾﾙ")), static_cast<unsigned>(BS_PUSHBUTTON));
    // Enter now presses 接続: a run starts (or says why it cannot), and the program does not close.
    TypeEnter();
    EXPECT_TRUE(WaitUntil([this] { return Button(L"中断") || program_->ShownMessageBox(); }, kWaitMs));
    EXPECT_EQ(program_->WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    program_.reset();
  }
}

}  // namespace
