// config.ini as other programs leave it while the program runs: a sync tool or a restore that puts a file there
// after the start, another program that has the file mapped, a symbolic link to the file elsewhere.
#include <memory>
#include <vector>

#include "platform/Handle_win32.h"
#include "platform/text/Text.h"
#include "settings/PasswordScrambler.h"
#include "tests/settings_records.h"
#include "tests/wine/settings_folder.h"
#include "tests/wine/unix_shell.h"

namespace {

class SettingsOutside : public SettingsFolderTest {
 protected:
  // What "config.ini" holds now, read apart from the run's own record.
  AppSettingsRecord InFile() const {
    AppSettingsRecord record;
    ReadSettings(ReadBytes(L"config.ini").value_or(""), record);
    return record;
  }
};

struct MappedView {
  void operator()(void* view) const { UnmapViewOfFile(view); }
};

std::string Sjis(std::wstring_view text) { return platform::ToAnsi(text); }
std::string Scrambled(std::wstring_view password) { return Sjis(*EncodePassword(password)); }

// Five accounts with passwords, as a sync tool brings them from another machine.
std::string SyncedFile() {
  std::string bytes = "[TimeOut]\r\nTimeOutSec=33\r\n[Users]\r\n";
  for (int n = 1; n <= kAccountCount; ++n) {
    const std::string number = std::to_string(n);
    bytes += "Name" + number + "=" + Sjis(L"同期" + std::to_wstring(n)) + "\r\nID" + number + "=sync" + number +
             "\r\nPassWord" + number + "=" + Scrambled(L"pw" + std::to_wstring(n)) + "\r\n";
  }
  return bytes;
}

TEST_F(SettingsOutside, AFileThatAppearedOrChangedSinceTheStartKeepsWhatTheRunNeverHeld) {
  struct Case {
    const char* what;
    std::optional<std::string> atStart;  // nothing: no file
  };
  const Case cases[] = {
      {"no file at the start", std::nullopt},
      {"another file at the start", "[Users]\r\nName1=old\r\nID1=old1\r\nPassWord1=" + Scrambled(L"old") + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(PathOf(L"config.ini"));
    if (c.atStart) WriteBytes(L"config.ini", *c.atStart);
    AppSettings = {};
    LoadConfig();
    // The sync tool, or a restore after a start from the Startup entry.
    WriteBytes(L"config.ini", SyncedFile());
    AppSettings.AccountName[2] = L"今回の名前";
    AppSettings.WindowX = 1440;
    ASSERT_TRUE(SaveConfig());
    const AppSettingsRecord first = InFile();
    for (int n = 1; n <= kAccountCount; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(first.AccountName[n], n == 2 ? L"今回の名前" : L"同期" + std::to_wstring(n));
      EXPECT_EQ(first.AccountID[n], L"sync" + std::to_wstring(n));
      EXPECT_EQ(first.AccountPass[n], L"pw" + std::to_wstring(n));
    }
    EXPECT_EQ(first.TimeOutSec, 33);
    EXPECT_EQ(first.WindowX, 1440);

    // What the run saved is what it holds now: a value the file changed after that save, and the run did not, stays
    // as the file has it at the next save (the second save of a close that waited for a sign-in).
    std::string saved = ReadBytes(L"config.ini").value_or("");
    const size_t x = saved.find("X=1440");
    ASSERT_NE(x, std::string::npos);
    WriteBytes(L"config.ini", saved.replace(x, 6, "X=99"));
    AppSettings.AccountName[1] = L"次";
    ASSERT_TRUE(SaveConfig());
    const AppSettingsRecord second = InFile();
    EXPECT_EQ(second.AccountName[1], L"次");
    EXPECT_EQ(second.AccountName[2], L"今回の名前");
    EXPECT_EQ(second.AccountName[3], L"同期3");
    EXPECT_EQ(second.WindowX, 99);
  }
}

// A file that the run read and nobody changed takes every value, as always: its missing keys are added.
TEST_F(SettingsOutside, AFileAsTheRunReadItTakesEveryValue) {
  WriteBytes(L"config.ini", "[Users]\r\nName1=one\r\n");
  LoadConfig();
  AppSettings.AccountName[1] = L"";
  ASSERT_TRUE(SaveConfig());
  const std::string saved = ReadBytes(L"config.ini").value_or("");
  EXPECT_EQ(saved, WriteSettings("[Users]\r\nName1=one\r\n", AppSettings));
  EXPECT_NE(saved.find("TimeOutSec=20"), std::string::npos);
}

// Another program has the file mapped into its memory and holds it without delete sharing: the copy cannot take
// its place, the file takes the write itself, and a shorter content that cannot end the mapped file stands padded.
TEST_F(SettingsOutside, AFileMappedByAnotherProgramTakesTheSave) {
  const std::string old = "[Users]\r\nName1=" + std::string(300, 'n') + "\r\n";
  WriteBytes(L"config.ini", old);
  AppSettings = {};
  AppSettings.AccountName[1] = L"short";
  {
    const platform::UniqueFile holder(CreateFileW(PathOf(L"config.ini").c_str(), GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                  nullptr));
    ASSERT_TRUE(holder);
    const platform::UniqueKernelHandle mapping(
        CreateFileMappingW(holder.get(), nullptr, PAGE_READWRITE, 0, 0, nullptr));
    ASSERT_TRUE(mapping);
    const std::unique_ptr<void, MappedView> view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(view);
    EXPECT_TRUE(SaveConfig());
  }
  const std::string saved = ReadBytes(L"config.ini").value_or("");
  const std::string content = WriteSettings(old, AppSettings);
  EXPECT_EQ(saved.substr(0, content.size()), content);
  EXPECT_EQ(saved.find_first_not_of(' ', content.size()), std::string::npos) << "blanks after the content, or none";
  AppSettingsRecord read;
  ReadSettings(saved, read);
  EXPECT_EQ(read.AccountName[1], L"short");
}

// config.ini as a symbolic link to the file in another folder (a synced one): the save goes into that file, and
// the link stays a link. Wine shows a Unix symbolic link to Windows programs as a plain file, and
// GetFinalPathNameByHandleW names the file it leads to.
TEST_F(SettingsOutside, ALinkedFileIsSavedThroughTheLink) {
  ASSERT_TRUE(std::filesystem::create_directory(PathOf(L"synced")));
  WriteBytes(L"synced\\config.ini", "[Users]\r\nName1=linked\r\n");
  const std::wstring unix = unix_shell::UnixPath(folder_);
  ASSERT_FALSE(unix.empty());
  ASSERT_TRUE(unix_shell::Run(L"ln -s synced/config.ini '" + unix + L"/config.ini'"));
  for (const ULONGLONG deadline = GetTickCount64() + 10000;
       GetFileAttributesW(PathOf(L"config.ini").c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < deadline;
       Sleep(20)) {
  }
  AppSettings = {};
  LoadConfig();
  ASSERT_EQ(AppSettings.AccountName[1], L"linked");
  AppSettings.AccountName[1] = L"saved through";
  ASSERT_TRUE(SaveConfig());
  AppSettingsRecord target;
  ReadSettings(ReadBytes(L"synced\\config.ini").value_or(""), target);
  EXPECT_EQ(target.AccountName[1], L"saved through");
  // Still a link: what the linked file holds next is what config.ini reads.
  WriteBytes(L"synced\\config.ini", "[Users]\r\nName1=later\r\n");
  EXPECT_EQ(ReadBytes(L"config.ini"), "[Users]\r\nName1=later\r\n");
  EXPECT_TRUE(WorkingCopiesIn(PathOf(L"synced")).empty());
}

}  // namespace
