// The Startup folder's shortcut as the platform makes it, with the folder moved to one of the test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/StartupShortcut.h"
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

}  // namespace
