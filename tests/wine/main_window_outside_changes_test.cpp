// The real program started from the Startup entry before a restore or a sync tool puts "config.ini" back: the
// close keeps every account the run never held, passwords too, and writes what the run itself set.
#include <gtest/gtest.h>

#include "settings/AppSettings.h"
#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;

using OutsideChanges = ProgramTest;

TEST_F(OutsideChanges, AConfigIniThatAppearsWhileTheProgramRunsKeepsItsAccounts) {
  ASSERT_TRUE(folder_.Ok());
  program_ = ProgramProcess::Start(folder_);
  ASSERT_TRUE(program_);
  main_ = program_->MainWindow();
  ASSERT_TRUE(main_) << program_->MainWindowState();
  std::wstring restored = L"[Users]\n";
  for (int n = 1; n <= kAccountCount; ++n) {
    const std::wstring number = std::to_wstring(n);
    restored += L"Name" + number + L"=戻した" + number + L"\nID" + number + L"=back" + number + L"\nPassWord" + number +
                L"=" + *EncodePassword(L"pw" + number) + L"\n";
  }
  folder_.Write(L"config.ini", restored);
  CloseByCancel();
  for (int n = 1; n <= kAccountCount; ++n) {
    const std::string number = std::to_string(n);
    EXPECT_EQ(folder_.Setting("Users", ("Name" + number).c_str()), L"戻した" + std::to_wstring(n));
    EXPECT_EQ(folder_.Setting("Users", ("ID" + number).c_str()), L"back" + std::to_wstring(n));
    EXPECT_EQ(folder_.Setting("Users", ("PassWord" + number).c_str()), *EncodePassword(L"pw" + std::to_wstring(n)));
  }
  EXPECT_NE(folder_.Setting("WindowPosition", "X"), L"<missing>") << "the window's place is the run's own";
}

}  // namespace
