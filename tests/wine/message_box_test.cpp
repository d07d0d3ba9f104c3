// The program's message box: its icon, and a box told to close by itself after a while.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "platform/forms/MessageBox.h"

namespace {

constexpr wchar_t kTitle[] = L"ミルノア";

struct Seen {
  HICON icon = nullptr;
  bool stillOpenAt600Ms = false;
};

// Watches from a second thread for the box, notes its icon and whether it is still there 600 ms later, then
// closes it if it is.
Seen WatchBox(const std::atomic<bool>& done) {
  Seen seen;
  HWND box = nullptr;
  for (const ULONGLONG deadline = GetTickCount64() + 5000; !box && !done && GetTickCount64() < deadline; Sleep(10)) {
    box = FindWindowW(L"#32770", kTitle);
  }
  if (!box) return seen;
  seen.icon = reinterpret_cast<HICON>(SendDlgItemMessageW(box, 1088, STM_GETICON, 0, 0));
  Sleep(600);
  seen.stillOpenAt600Ms = IsWindow(box) && IsWindowVisible(box);
  if (seen.stillOpenAt600Ms) PostMessageW(box, WM_COMMAND, IDOK, 0);
  return seen;
}

TEST(ProgramMessage, ShowsItsIconAndClosesByItselfOnlyWhenTold) {
  struct Case {
    platform::MessageIcon icon;
    const wchar_t* systemIcon;  // null: none
    unsigned closeAfterMs;
  };
  const Case cases[] = {
      {platform::MessageIcon::None, nullptr, 0},
      {platform::MessageIcon::Error, IDI_ERROR, 0},
      {platform::MessageIcon::Warning, IDI_WARNING, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.icon));
    std::atomic<bool> done{false};
    Seen seen;
    std::thread watcher([&] { seen = WatchBox(done); });
    const ULONGLONG start = GetTickCount64();
    platform::ShowMessage(L"text", kTitle, c.icon, platform::MessageScope::Program, c.closeAfterMs);
    const ULONGLONG took = GetTickCount64() - start;
    done = true;
    watcher.join();
    EXPECT_EQ(seen.icon, c.systemIcon ? LoadIconW(nullptr, c.systemIcon) : nullptr);
    EXPECT_EQ(seen.stillOpenAt600Ms, c.closeAfterMs == 0);
    EXPECT_GE(took, c.closeAfterMs);
    EXPECT_LT(took, 5000u);
  }
}

}  // namespace
