// A save killed at any moment leaves "config.ini" as the old file or the new one, never a torn mix: the child
// process saves two different records in turn until the test kills it at a random point, both where the save
// replaces the file and where it writes into the file held by another program. And two copies of the program
// saving into one folder at once leave a whole file every time.
#include <windows.h>

#include <random>

#include "platform/Handle_win32.h"
#include "settings/SettingsStore.h"
#include "tests/settings_records.h"
#include "tests/wine/settings_folder.h"

namespace {

constexpr wchar_t kChildFolderVariable[] = L"MIRUNOA_SAVE_LOOP_FOLDER";
// The child sets it once it is saving, so that each kill lands inside the loop and not in its start-up.
constexpr wchar_t kSavingEvent[] = L"Local\\mirunoa-save-loop-saving";

AppSettingsRecord OtherRecord() {
  AppSettingsRecord r = SampleRecord();
  r.LastHost = 1;
  r.TimeOutFlag = false;
  r.AccountName[1] = L"別の名前";
  r.AccountPass[4] = L"another-password";
  r.WindowY = 15;
  return r;
}

std::wstring ChildFolder() {
  wchar_t value[MAX_PATH] = {};
  return GetEnvironmentVariableW(kChildFolderVariable, value, MAX_PATH) ? value : L"";
}

// Runs only as the child that the test below starts and kills; on its own it has nothing to do.
TEST(SettingsKill, ChildSavesUntilKilled) {
  const std::wstring folder = ChildFolder();
  if (folder.empty()) GTEST_SKIP() << "the child of SettingsKill.SaveKilledAtRandomPointsIsNeverTorn";
  SetSettingsFolder(folder);
  const AppSettingsRecord records[] = {SampleRecord(), OtherRecord()};
  const HANDLE saving = OpenEventW(EVENT_MODIFY_STATE, FALSE, kSavingEvent);
  const ULONGLONG deadline = GetTickCount64() + 30000;  // the parent kills it long before
  for (unsigned i = 0; GetTickCount64() < deadline; ++i) {
    AppSettings = records[i % 2];
    SaveConfig();
    if (i == 1 && saving) SetEvent(saving);
  }
}

using SettingsKillTest = SettingsFolderTest;

TEST_F(SettingsKillTest, SaveKilledAtRandomPointsIsNeverTorn) {
  // The exact bytes of each record's file; a save over the other record's file gives the same bytes again.
  AppSettings = SampleRecord();
  SaveConfig();
  const std::string first = ReadBytes(L"config.ini").value_or("");
  AppSettings = OtherRecord();
  SaveConfig();
  const std::string second = ReadBytes(L"config.ini").value_or("");
  AppSettings = SampleRecord();
  SaveConfig();
  ASSERT_EQ(ReadBytes(L"config.ini"), first);
  ASSERT_NE(first, second);

  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=SettingsKill.ChildSavesUntilKilled";
  ASSERT_TRUE(SetEnvironmentVariableW(kChildFolderVariable, folder_.c_str()));
  std::mt19937 random(20261220);
  std::uniform_int_distribution<DWORD> delay(0, 60);
  const HANDLE saving = CreateEventW(nullptr, TRUE, FALSE, kSavingEvent);
  ASSERT_NE(saving, nullptr);
  // A few rounds in the everyday suite; a robustness run asks for many through MIRUNOA_KILL_ROUNDS.
  wchar_t asked[16] = {};
  const int wanted = GetEnvironmentVariableW(L"MIRUNOA_KILL_ROUNDS", asked, 16) ? _wtoi(asked) : 6;
  AppSettingsRecord firstRecord, secondRecord;
  ReadSettings(first, firstRecord);
  ReadSettings(second, secondRecord);
  int rounds = 0, firsts = 0, seconds = 0, inPlaceFirsts = 0, inPlaceSeconds = 0;
  for (; rounds < 2 * wanted; ++rounds) {
    // The second half with the file held by another program with read and write sharing: the saves go into it.
    const bool inPlace = rounds >= wanted;
    const platform::UniqueFile holder(inPlace ? CreateFileW(PathOf(L"config.ini").c_str(), GENERIC_READ,
                                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                            0, nullptr)
                                              : INVALID_HANDLE_VALUE);
    ASSERT_EQ(static_cast<bool>(holder), inPlace);
    ResetEvent(saving);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &child));
    EXPECT_EQ(WaitForSingleObject(saving, 20000), WAIT_OBJECT_0) << "the child never began saving";
    Sleep(delay(random));
    TerminateProcess(child.hProcess, 9);
    WaitForSingleObject(child.hProcess, 10000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    const std::string now = ReadBytes(L"config.ini").value_or("<missing>");
    if (!inPlace) {
      ASSERT_TRUE(now == first || now == second) << "torn after round " << rounds << ":\n" << now;
      (now == first ? firsts : seconds)++;
      continue;
    }
    // In place the file holds the new content and, where it is shorter, blanks up to the old length until its end
    // is set: it reads as one record or the other.
    AppSettingsRecord read;
    ReadSettings(now, read);
    ASSERT_TRUE(read == firstRecord || read == secondRecord) << "torn in place after round " << rounds << ":\n" << now;
    (read == firstRecord ? inPlaceFirsts : inPlaceSeconds)++;
  }
  SetEnvironmentVariableW(kChildFolderVariable, nullptr);
  CloseHandle(saving);
  RecordProperty("kills", rounds);
  RecordProperty("old_or_new", std::to_string(firsts) + "/" + std::to_string(seconds));
  RecordProperty("in_place_old_or_new", std::to_string(inPlaceFirsts) + "/" + std::to_string(inPlaceSeconds));
  // The next save after a kill still lands, and clears what the killed one left behind.
  AppSettings = OtherRecord();
  SaveConfig();
  EXPECT_EQ(ReadBytes(L"config.ini"), second);
  EXPECT_TRUE(WorkingCopies().empty());
}

constexpr wchar_t kRoundsFolderVariable[] = L"MIRUNOA_SAVE_ROUNDS_FOLDER";
constexpr wchar_t kRoundsRecordVariable[] = L"MIRUNOA_SAVE_ROUNDS_RECORD";  // "0" or "1"
constexpr int kSavingRounds = 30;

// Runs only as one of the two children of the test below: saves its own record, then reads the file back whole,
// round after round; its exit code is the number of rounds whose file was neither record whole.
TEST(SettingsKill, ChildSavesRoundsBesideAnother) {
  wchar_t value[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(kRoundsFolderVariable, value, MAX_PATH)) {
    GTEST_SKIP() << "a child of SettingsKillTest.TwoCopiesSavingAtOnceLeaveAWholeFileEveryRound";
  }
  SetSettingsFolder(value);
  const AppSettingsRecord records[] = {SampleRecord(), OtherRecord()};
  wchar_t which[4] = {};
  GetEnvironmentVariableW(kRoundsRecordVariable, which, 4);
  const AppSettingsRecord& mine = records[which[0] == L'1' ? 1 : 0];
  int torn = 0;
  for (int round = 0; round < kSavingRounds; ++round) {
    AppSettings = mine;
    SaveConfig();
    AppSettings = {};
    LoadConfig();
    AppSettings.IDKeys = AppSettings.PasswordKeys = AppSettings.AllowedKeys = L"";
    AppSettingsRecord saved[] = {records[0], records[1]};
    bool whole = false;
    for (AppSettingsRecord& r : saved) {
      r.IDKeys = r.PasswordKeys = r.AllowedKeys = r.ClientPath = L"";
      whole = whole || AppSettings == r;
    }
    torn += whole ? 0 : 1;
  }
  std::exit(torn);
}

TEST_F(SettingsKillTest, TwoCopiesSavingAtOnceLeaveAWholeFileEveryRound) {
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=SettingsKill.ChildSavesRoundsBesideAnother";
  ASSERT_TRUE(SetEnvironmentVariableW(kRoundsFolderVariable, folder_.c_str()));
  PROCESS_INFORMATION children[2] = {};
  for (PROCESS_INFORMATION& child : children) {
    ASSERT_TRUE(SetEnvironmentVariableW(kRoundsRecordVariable, &child == children ? L"0" : L"1"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &child));
  }
  SetEnvironmentVariableW(kRoundsFolderVariable, nullptr);
  SetEnvironmentVariableW(kRoundsRecordVariable, nullptr);
  for (PROCESS_INFORMATION& child : children) {
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    DWORD torn = 1;
    GetExitCodeProcess(child.hProcess, &torn);
    EXPECT_EQ(torn, 0u) << "rounds whose file was not one record whole";
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  AppSettings = {};
  LoadConfig();
  EXPECT_TRUE(AppSettings.AccountName[1] == SampleRecord().AccountName[1] ||
              AppSettings.AccountName[1] == OtherRecord().AccountName[1]);
  EXPECT_TRUE(WorkingCopies().empty());
  RecordProperty("rounds", 2 * kSavingRounds);
}

}  // namespace
