// Settings in a folder whose name the ANSI code page cannot spell ("¥", "é", Hangul and emoji have no place in 932).
// An ANSI path would be a look-alike ("\" and "e", "?"), which names another folder or none, and on a Windows
// volume that makes no 8.3 names there is no short name to fall back on (Wine makes one for every name, hashed:
// "한국" is "__~~~4ND"); the store reaches the folder by its own name, and never writes anywhere else.
#include <vector>

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "settings/OldConfig.h"
#include "settings/PasswordScrambler.h"
#include "tests/settings_records.h"
#include "tests/wine/settings_folder.h"

namespace {

class UnusualFolder : public SettingsFolderTest {
 protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    root_ = folder_;
  }
  // The folder `name` inside a fresh folder `case` of the test's folder, with the folders that its look-alike
  // spellings name beside it.
  void Enter(const std::wstring& name, const std::vector<std::wstring>& lookAlikes, int number = 0) {
    parent_ = root_ + L"\\case" + std::to_wstring(number);
    ASSERT_TRUE(std::filesystem::create_directories(parent_));
    for (const std::wstring& other : lookAlikes)
      ASSERT_TRUE(std::filesystem::create_directories(parent_ + L"\\" + other));
    folder_ = parent_ + L"\\" + name;
    ASSERT_TRUE(std::filesystem::create_directory(folder_));
    SetSettingsFolder(folder_);
  }
  void TearDown() override {
    folder_ = root_;
    SettingsFolderTest::TearDown();
  }
  // Every file of the case, the look-alikes' folders included, by its path relative to the case's folder.
  std::vector<std::wstring> Files() const {
    std::vector<std::wstring> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(parent_)) {
      if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), parent_).wstring());
    }
    return files;
  }

  std::wstring root_, parent_;
};

struct FolderCase {
  const wchar_t* name;
  std::vector<std::wstring> lookAlikes;
};
const FolderCase kFolders[] = {{L"a¥b", {L"a\\b"}}, {L"café", {L"cafe"}}, {L"한국", {}}, {L"🀄", {}}};

TEST_F(UnusualFolder, TheCodePageCannotSpellTheseNames) {
  for (const FolderCase& c : kFolders) EXPECT_NE(platform::FromAnsi(platform::ToAnsi(c.name)), c.name);
}

TEST_F(UnusualFolder, SettingsAreKeptInTheFolderItselfAndNowhereElse) {
  int number = 0;
  for (const FolderCase& c : kFolders) {
    SCOPED_TRACE(platform::ToAnsi(c.name));
    Enter(c.name, c.lookAlikes, ++number);

    // Without a file: the defaults, and the first save creates it here.
    AppSettings.AccountName[1] = L"前";
    LoadConfig();
    EXPECT_EQ(AppSettings.TimeOutSec, kTimeOutSecDefault);
    EXPECT_EQ(AppSettings.AccountName[1], L"");
    AppSettings.AccountName[1] = L"東風";
    AppSettings.AccountPass[1] = L"secret1";
    AppSettings.LastHost = 2;
    SaveConfig();
    const std::vector<std::wstring> only = {std::wstring(c.name) + L"\\config.ini"};
    EXPECT_EQ(Files(), only);

    // With a file: it is read and written again in place of itself.
    AppSettings = {};
    LoadConfig();
    EXPECT_EQ(AppSettings.AccountName[1], L"東風");
    EXPECT_EQ(AppSettings.AccountPass[1], L"secret1");
    EXPECT_EQ(AppSettings.LastHost, 2);
    AppSettings.AccountName[2] = L"二番";
    SaveConfig();
    AppSettings = {};
    LoadConfig();
    EXPECT_EQ(AppSettings.AccountName[2], L"二番");
    EXPECT_EQ(AppSettings.AccountPass[1], L"secret1");
    EXPECT_EQ(Files(), only);
    const std::string bytes = ReadBytes(L"config.ini").value_or("");
    EXPECT_NE(bytes.find(platform::ToAnsi(*EncodePassword(L"secret1"))), std::string::npos);
  }
}

// A config.ini that the user put there before the first start is read, and the close writes it in its place.
TEST_F(UnusualFolder, AFileThatIsThereIsRead) {
  int number = 0;
  for (const FolderCase& c : kFolders) {
    SCOPED_TRACE(platform::ToAnsi(c.name));
    Enter(c.name, c.lookAlikes, ++number);
    WriteBytes(L"config.ini", "[TimeOut]\r\nTimeOutSec=7\r\n[Users]\r\nName1=" + platform::ToAnsi(L"東風") + "\r\n");
    AppSettings = {};
    LoadConfig();
    EXPECT_EQ(AppSettings.TimeOutSec, 7);
    EXPECT_EQ(AppSettings.AccountName[1], L"東風");
    AppSettings.AccountName[2] = L"二番";
    EXPECT_TRUE(SaveConfig());
    AppSettings = {};
    LoadConfig();
    EXPECT_EQ(AppSettings.AccountName[2], L"二番");
    EXPECT_EQ(Files(), std::vector<std::wstring>{std::wstring(c.name) + L"\\config.ini"});
  }
}

// A folder that is not there keeps no settings: it reads as a missing file, even where its look-alike holds one,
// and nothing is written anywhere.
TEST_F(UnusualFolder, AFolderThatIsNotThereKeepsNothing) {
  parent_ = root_ + L"\\case0";
  ASSERT_TRUE(std::filesystem::create_directories(parent_ + L"\\a\\b"));
  std::ofstream(std::filesystem::path(parent_ + L"\\a\\b\\config.ini"), std::ios::binary)
      << "[TimeOut]\r\nTimeOutSec=7\r\n[Users]\r\nName1=look-alike\r\n";
  SetSettingsFolder(parent_ + L"\\a¥b");
  AppSettings.AccountName[1] = L"before";
  LoadConfig();
  EXPECT_EQ(AppSettings.TimeOutSec, kTimeOutSecDefault);
  EXPECT_EQ(AppSettings.AccountName[1], L"");
  AppSettings = SampleRecord();
  EXPECT_FALSE(SaveConfig());
  MigrateOldConfig();
  EXPECT_EQ(Files(), std::vector<std::wstring>{L"a\\b\\config.ini"});
  std::ifstream in(std::filesystem::path(parent_ + L"\\a\\b\\config.ini"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "[TimeOut]\r\nTimeOutSec=7\r\n[Users]\r\nName1=look-alike\r\n");
}

// The older settings file is converted there as anywhere, once.
TEST_F(UnusualFolder, TheOlderFileIsConvertedIntoTheFolderItself) {
  Enter(L"a¥b", {L"a\\b"});
  WriteBytes(L"kavren.ini", "Host 2\r\nTimeOut 33\r\n");
  ImportOldConfig();
  AppSettings = {};
  LoadConfig();
  EXPECT_EQ(AppSettings.LastHost, 2);
  EXPECT_EQ(AppSettings.TimeOutSec, 33);
  EXPECT_TRUE(IsFile(L"config.ini"));
  EXPECT_EQ(Files().size(), 2u);
}

}  // namespace
