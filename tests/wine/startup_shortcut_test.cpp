// The Startup folder's shortcut as the platform makes it, with the folder moved to one of the test.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/Handle_win32.h"
#include "platform/shell/StartupShortcut.h"
#include "tests/wine/startup_folder.h"

namespace {

using startup_test::kShortcutName;
using startup_test::StartupFolder;

// Two copies of the program choosing the entry at the same moment each write their own working file, so both
// makes succeed and the folder ends with the shortcut alone.
TEST(StartupShortcutMake, TwoMakesAtOnceBothSucceed) {
  const StartupFolder folder;
  ASSERT_TRUE(folder.Ok());
  constexpr int kMakers = 2, kMakesEach = 30;
  std::atomic<int> failed = 0;
  std::vector<std::thread> makers;
  for (int maker = 0; maker < kMakers; ++maker) {
    makers.emplace_back([&failed] {
      for (int make = 0; make < kMakesEach; ++make) {
        if (!platform::MakeStartupShortcut(kShortcutName, L"/connect")) ++failed;
      }
    });
  }
  for (std::thread& maker : makers) maker.join();
  EXPECT_EQ(failed, 0) << "of " << kMakers * kMakesEach << " makes";
  EXPECT_EQ(platform::FindStartupShortcut(kShortcutName), platform::StartupShortcut::ThisProgram);
  EXPECT_EQ(folder.Entries(), 1u);
}

// A file `name` in `folder` last written `secondsAgo` before now.
void WriteFileAged(const std::wstring& folder, const std::wstring& name, int secondsAgo) {
  const platform::UniqueFile file(
      CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(file) << testing::PrintToString(name);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
  time.QuadPart -= static_cast<ULONGLONG>(secondsAgo) * 10'000'000;
  const FILETIME written{time.LowPart, time.HighPart};
  ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
}

// The Startup folder opens every file it holds at sign-in: a make removes the working copies that makes cut off
// left there, and leaves one that another copy may be writing at this moment.
TEST(StartupShortcutMake, RemovesLeftWorkingCopiesButNotOneBeingWritten) {
  const StartupFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::wstring shortcut = kShortcutName;
  WriteFileAged(folder.Path(), shortcut + L".0123456789ABCDEF.tmp", 90);
  WriteFileAged(folder.Path(), shortcut + L".tmp", 3600);                 // the name of the versions before
  WriteFileAged(folder.Path(), shortcut + L".FEDCBA9876543210.tmp", 30);  // another copy's make under way
  WriteFileAged(folder.Path(), L"other.lnk.0123456789ABCDEF.tmp", 3600);  // not ours
  ASSERT_TRUE(platform::MakeStartupShortcut(kShortcutName, L"/connect"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + L"\\" + shortcut + L".0123456789ABCDEF.tmp"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + L"\\" + shortcut + L".tmp"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + L"\\" + shortcut + L".FEDCBA9876543210.tmp"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + L"\\other.lnk.0123456789ABCDEF.tmp"));
  EXPECT_EQ(folder.Entries(), 3u);
}

}  // namespace
