// The real program at the end of the Windows session (sign-out, shutdown), with the two messages sent to its main
// window as Windows sends them, and a close request that comes before its start-up has finished.
#include <gtest/gtest.h>

#include "settings/PasswordScrambler.h"
#include "tests/wine/dialogs_rig.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;
using standin_test::StandinProcess;

const std::wstring kConfig = L"[LastConnect]\nHost=1\nUser=0\n[Users]\nName1=一番\nID1=demo01\nPassWord1=" +
                             EncodePassword(L"pass01").value() + L"\n[WindowPosition]\nX=1500\nY=3000\n";

class SessionEndTest : public ProgramTest {
 protected:
  // What the user changes after the start: the server, the account, the window's place.
  void ChangeChoices() {
    standin_test::Send(HostList(main_), CB_SETCURSEL, 3, 0);
    standin_test::Send(UserList(main_), CB_SETCURSEL, 2, 0);
    SetWindowPos(main_, nullptr, 150, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Windows asks whether the session may end, then ends it; both answers come at once.
  void EndSession() {
    LRESULT mayEnd = FALSE;
    ASSERT_TRUE(standin_test::Send(main_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, &mayEnd, 2000));
    EXPECT_TRUE(mayEnd);
    ASSERT_TRUE(standin_test::Send(main_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, nullptr, 2000));
  }
  void ExpectChangesSaved() const {
    EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"3");
    EXPECT_EQ(folder_.Setting("LastConnect", "User"), L"2");
    EXPECT_EQ(folder_.Setting("WindowPosition", "X"), L"2250");
    EXPECT_EQ(folder_.Setting("WindowPosition", "Y"), L"3750");
  }
};

TEST_F(SessionEndTest, AnIdleProgramSavesWhatTheUserChangedAndEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(kConfig));
  const auto dialog = [this] {
    Click(Button(L"ﾕｰｻﾞｰ情報管理"));
    return dialogs_test::UserDialog::Wait(program_->Pid());
  }();
  ASSERT_TRUE(dialog);
  dialog->Clear(dialog->name[1]);
  dialogs_test::Type(dialog->name[1], L"二番");
  standin_test::Send(dialog->ok, BM_CLICK, 0, 0);
  ASSERT_TRUE(dialog->WaitUntilClosed());
  // The rows are built again after the dialog: only then are the user's choices the last word.
  ASSERT_TRUE(WaitUntil([this] { return ListText(UserList(main_), 1) == L"2: 二番"; }, kWaitMs));
  Settle(main_);
  ChangeChoices();
  EndSession();
  EXPECT_EQ(program_->WaitForExit(), 0u);
  ExpectChangesSaved();
  EXPECT_EQ(folder_.Setting("Users", "Name2"), L"二番");
  EXPECT_EQ(DecodePassword(folder_.Setting("Users", "PassWord1")), L"pass01");
  EXPECT_FALSE(folder_.HasWorkingCopy());
}

// A run in progress is asked to stop; the settings are saved before the answer, which does not wait for the run.
TEST_F(SessionEndTest, DuringARunTheSettingsAreSavedAtOnceAndTheProgramEndsWhenTheRunHasStopped) {
  const auto standin = StandinProcess::Start("start dialog\npress hang 3\n");
  ASSERT_TRUE(standin && standin->ConnectDialog());
  ASSERT_NO_FATAL_FAILURE(Start(kConfig));
  Click(Button(L"接続"));
  ASSERT_TRUE(standin->WaitForLog("answer hang"));
  ChangeChoices();
  folder_.Remove(L"config.ini");
  EndSession();
  ExpectChangesSaved();
  folder_.Remove(L"config.ini");
  EXPECT_TRUE(WaitUntil([this] { return !HasTrayIcon(main_); }, kWaitMs));
  EXPECT_EQ(program_->WaitForExit(), 0u);
  EXPECT_FALSE(folder_.Exists(L"config.ini")) << "no second save while Windows may end the process";
  EXPECT_EQ(standin->Folder().CountInLog("signed-in"), 0u);
}

// A session that does not end after all (another program said no) changes nothing.
TEST_F(SessionEndTest, ASessionThatGoesOnChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(kConfig));
  LRESULT mayEnd = FALSE;
  ASSERT_TRUE(standin_test::Send(main_, WM_QUERYENDSESSION, 0, 0, &mayEnd, 2000));
  EXPECT_TRUE(mayEnd);
  ASSERT_TRUE(standin_test::Send(main_, WM_ENDSESSION, FALSE, 0, nullptr, 2000));
  Settle(main_);
  EXPECT_EQ(program_->WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(HasTrayIcon(main_));
  CloseByCancel();
}

// While the older-settings notice holds the start-up, a close request waits for the start-up: the settings are
// the converted ones, never a record that was not loaded yet.
TEST(MainWindowEarlyClose, ACloseDuringTheStartUpIsTakenAfterIt) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.Ok());
  folder.Write(L"kavren.ini", L"Host 2\nTimeOut 33\n");
  const auto program = ProgramProcess::Start(folder);
  ASSERT_TRUE(program);
  const HWND notice = program->MessageBox(kProductTitle);
  ASSERT_TRUE(notice);
  const HWND main = program->AnyMainWindow();
  ASSERT_TRUE(main);
  PostMessageW(main, WM_CLOSE, 0, 0);
  Sleep(300);
  EXPECT_EQ(program->WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_FALSE(folder.Exists(L"config.ini")) << "nothing saved before the settings are loaded";
  standin_test::Send(GetDlgItem(notice, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(program->WaitForExit(), 0u);
  EXPECT_EQ(folder.Setting("LastConnect", "Host"), L"2");
  EXPECT_EQ(folder.Setting("TimeOut", "TimeOutSec"), L"33");
}

}  // namespace
