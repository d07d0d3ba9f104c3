// A save killed at any moment leaves "config.ini" as the old file or the new one, never a torn mix: the child
// process saves two different records in turn until the test kills it at a random point.
#include <windows.h>

#include <random>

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
  int rounds = 0, firsts = 0, seconds = 0;
  for (; rounds < wanted; ++rounds) {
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
    ASSERT_TRUE(now == first || now == second) << "torn after round " << rounds << ":\n" << now;
    (now == first ? firsts : seconds)++;
  }
  SetEnvironmentVariableW(kChildFolderVariable, nullptr);
  CloseHandle(saving);
  RecordProperty("kills", rounds);
  RecordProperty("old_or_new", std::to_string(firsts) + "/" + std::to_string(seconds));
  // The next save after a kill still lands, and clears what the killed one left behind.
  AppSettings = OtherRecord();
  SaveConfig();
  EXPECT_EQ(ReadBytes(L"config.ini"), second);
  EXPECT_TRUE(WorkingCopies().empty());
}

}  // namespace
