// The names of config.ini as users' files already hold them: every section and key, spelt here as the file spells
// them, is read into its field. (The fresh file's layout is pinned by the store's own tests.)
#include "platform/text/Text.h"
#include "settings/PasswordScrambler.h"
#include "tests/wine/settings_folder.h"

namespace {

using SettingsNames = SettingsFolderTest;

TEST_F(SettingsNames, AUsersFileIsReadByItsSectionAndKeyNames) {
  std::wstring users = L"[Users]\r\n";
  for (int account = 1; account <= 5; ++account) {
    const std::wstring n = std::to_wstring(account);
    users += L"Name" + n + L"=名前" + n + L"\r\nID" + n + L"=id" + n + L"\r\nPassWord" + n + L"=" +
             *EncodePassword(L"pw" + n) + L"\r\n";
  }
  // Sections in another order than a fresh file's: a file the user has edited.
  WriteBytes(L"config.ini", platform::ToAnsi(L"[WindowPosition]\r\nY=2880\r\nX=1440\r\n" + users +
                                             L"[LastConnect]\r\nUser=4\r\nHost=3\r\n"
                                             L"[TimeOut]\r\nTimeOutFlag=True\r\nTimeOutSec=45\r\n"));
  LoadConfig();
  EXPECT_EQ(AppSettings.WindowX, 1440);
  EXPECT_EQ(AppSettings.WindowY, 2880);
  EXPECT_EQ(AppSettings.LastHost, 3);
  EXPECT_EQ(AppSettings.LastUser, 4);
  EXPECT_EQ(AppSettings.TimeOutSec, 45);
  EXPECT_TRUE(AppSettings.TimeOutFlag);
  for (int account = 1; account <= 5; ++account) {
    const std::wstring n = std::to_wstring(account);
    EXPECT_EQ(AppSettings.AccountName[account], L"名前" + n);
    EXPECT_EQ(AppSettings.AccountID[account], L"id" + n);
    EXPECT_EQ(AppSettings.AccountPass[account], L"pw" + n);
  }
}

}  // namespace
