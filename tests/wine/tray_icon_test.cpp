// The notification-area icon's owner against the real shell: an icon whose add the shell refuses comes when the
// shell announces itself, a removed one never comes back, and it is removed once. The shell refuses an add
// for an icon it already holds: a test holds one of the same window and id to make the owner's add fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <tuple>
#include <vector>

#include "platform/Handle.h"
#include "platform/shell/TrayIcon_win32.h"

namespace {

constexpr unsigned kId = 7;
constexpr unsigned kCallback = WM_APP + 9;

class TrayIconTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_); }
  void TearDown() override { Shell(NIM_DELETE); }

  // The shell call for the test's own record of the same icon.
  bool Shell(DWORD command) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_.get();
    data.uID = kId;
    return Shell_NotifyIconW(command, &data) != FALSE;
  }
  // Only an icon the shell holds can be modified.
  bool Shown() const { return Shell(NIM_MODIFY); }
  HICON Image() const { return LoadIconW(nullptr, IDI_APPLICATION); }

  const platform::UniqueWindow window_{
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)};
};

TEST_F(TrayIconTest, IsThereFromTheAddUntilItsOneRemoval) {
  {
    platform::TrayIcon icon(window_.get(), kId, kCallback, L"ミルノア");
    EXPECT_TRUE(icon.Add(Image()));
    EXPECT_TRUE(Shown());
    icon.Remove();
    EXPECT_FALSE(Shown());
    // Another icon of the same window and id: neither a second removal nor the owner's end takes it away.
    ASSERT_TRUE(Shell(NIM_ADD));
    icon.Remove();
    EXPECT_TRUE(Shown());
  }
  EXPECT_TRUE(Shown());
  ASSERT_TRUE(Shell(NIM_DELETE));
  {
    platform::TrayIcon icon(window_.get(), kId, kCallback, L"ミルノア");
    ASSERT_TRUE(icon.Add(Image()));
  }
  EXPECT_FALSE(Shown()) << "removed when the owner goes";
}

// What a shell that has come up without the icon gets: the icon again, or added at last after a refused add;
// nothing before the add, or after the removal.
TEST_F(TrayIconTest, AShellThatComesUpGetsTheIconUnlessItWasNeverAddedOrRemoved) {
  enum class Before { NotAdded, AddRefused, Added, Removed };
  struct {
    const char* name;
    Before before;
    bool shownAfter;
  } const cases[] = {
      {"not added", Before::NotAdded, false},
      {"add refused", Before::AddRefused, true},
      {"added", Before::Added, true},
      {"removed", Before::Removed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TrayIcon icon(window_.get(), kId, kCallback, L"ミルノア");
    if (c.before == Before::AddRefused) {
      ASSERT_TRUE(Shell(NIM_ADD));
      EXPECT_FALSE(icon.Add(Image()));
    }
    if (c.before == Before::Added || c.before == Before::Removed) {
      ASSERT_TRUE(icon.Add(Image()));
    }
    if (c.before == Before::Removed) icon.Remove();
    Shell(NIM_DELETE);  // the shell has lost every icon
    ASSERT_FALSE(Shown());
    icon.TaskbarCreated(Image());
    EXPECT_EQ(Shown(), c.shownAfter);
    if (c.before == Before::NotAdded) {
      EXPECT_TRUE(icon.Add(Image())) << "the add is still to come";
    }
  }
}

// Wine has no UIPI, so what an elevated program lets through is shown by the calls of the message filter: the
// shell's two messages, allowed to the icon's window alone (not to the whole process), before the first add.
// A filter that refuses leaves the icon as it is.
using FilterCall = std::tuple<HWND, UINT, DWORD>;
std::vector<FilterCall> filterCalls;
BOOL filterAnswer;
BOOL WINAPI RecordFilter(HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT) {
  filterCalls.emplace_back(window, message, action);
  return filterAnswer;
}

TEST_F(TrayIconTest, LetsTheShellsMessagesThroughToItsWindowWhetherOrNotTheFilterChanges) {
  for (const BOOL answer : {TRUE, FALSE}) {
    SCOPED_TRACE(answer ? "filter changed" : "filter refused");
    filterCalls.clear();
    filterAnswer = answer;
    platform::TrayIcon icon(window_.get(), kId, kCallback, L"ミルノア", RecordFilter);
    EXPECT_THAT(filterCalls, testing::UnorderedElementsAre(
                                 FilterCall{window_.get(), RegisterWindowMessageW(L"TaskbarCreated"), MSGFLT_ALLOW},
                                 FilterCall{window_.get(), kCallback, MSGFLT_ALLOW}));
    EXPECT_TRUE(icon.Add(Image()));
    EXPECT_EQ(filterCalls.size(), 2u) << "allowed once, at the icon's making";
  }
}

}  // namespace
