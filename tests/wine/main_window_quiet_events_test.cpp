// What the real program's main window leaves alone and what it mends by itself, driven from outside: a time-limit
// retry shows no more than the retry's count, and a mouse-button release over the window pulls it back onto the
// screen as its paint does.
#include <gtest/gtest.h>

#include <vector>

#include "app/MainWindowRules.h"
#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;
using standin_test::StandinProcess;

RECT Frame(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return frame;
}

// Every control of the main window as it shows: class, text, visible, enabled.
struct Shown {
  HWND control;
  std::wstring text;
  bool visible, enabled;
  bool operator==(const Shown&) const = default;
};
std::vector<Shown> Screen(HWND main) {
  std::vector<Shown> shown;
  for (HWND control = GetWindow(main, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    shown.push_back({control, ProgramProcess::WindowText(control), IsWindowVisible(control) != FALSE,
                     IsWindowEnabled(control) != FALSE});
  }
  return shown;
}

class MainWindowQuiet : public ProgramTest {};

// The engine raises LoginTimeout and then LoginAgain: only the second moves the count, so a run of time-limit
// retries shows 試行回数 1 before 試行回数 2, and everything else on the window stays as the run began.
TEST_F(MainWindowQuiet, ATimeLimitRetryCountsOnceAndChangesNothingElse) {
  const auto standin = StandinProcess::Start("start dialog\n");  // every press stays pending
  ASSERT_TRUE(standin && standin->ConnectDialog());
  ASSERT_NO_FATAL_FAILURE(
      Start(L"[TimeOut]\nTimeOutSec=2\nTimeOutFlag=True\n[LastConnect]\nHost=0\nUser=0\n"
            L"[Users]\nID1=demo01\nPassWord1=" +
            EncodePassword(L"pass01").value() + L"\n[WindowPosition]\nX=1500\nY=3000\n"));
  Click(Button(L"接続"));
  ASSERT_TRUE(WaitUntil([this] { return Button(L"中断") != nullptr; }, kWaitMs));
  const auto shows = [this](const wchar_t* text) {
    return WaitUntil(
        [&] {
          const HWND count = Control(main_, L"Static", text);
          return count && IsWindowVisible(count);
        },
        kWaitMs);
  };
  // The run as it waits for the client's answer to connect, which the status line says.
  ASSERT_TRUE(shows(std::wstring(WaitingFor(LoginWait::Answer).status).c_str()));
  const std::vector<Shown> running = Screen(main_);
  ASSERT_TRUE(shows(L"試行回数 1"));
  std::vector<Shown> retried = Screen(main_);
  const HWND count = Control(main_, L"Static", L"試行回数 1");
  std::erase_if(retried, [&](const Shown& each) { return each.control == count; });
  std::vector<Shown> expected = running;
  std::erase_if(expected, [&](const Shown& each) { return each.control == count; });
  EXPECT_EQ(retried, expected);
  EXPECT_TRUE(shows(L"試行回数 2"));
  Click(Button(L"中断"));
  ASSERT_TRUE(WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs));
  CloseByCancel();
}

// Any button, with or without a shift key: the window dragged past the right and bottom edges comes back; one
// dragged past the left edge stays.
TEST_F(MainWindowQuiet, AMouseButtonReleasePullsTheWindowBackOntoTheScreen) {
  ASSERT_NO_FATAL_FAILURE(Start(L"[WindowPosition]\nX=1500\nY=3000\n"));
  const RECT frame = Frame(main_);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN), screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
  const std::pair<UINT, WPARAM> releases[] = {{WM_LBUTTONUP, 0}, {WM_RBUTTONUP, MK_SHIFT}, {WM_MBUTTONUP, MK_CONTROL}};
  for (const auto& [message, keys] : releases) {
    SCOPED_TRACE(message);
    SetWindowPos(main_, nullptr, -40, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(main_, message, keys, MAKELPARAM(10, 10));
    Settle(main_);
    EXPECT_EQ(Frame(main_).left, -40);
    // Moved without a paint: only the release can bring it back.
    SetWindowPos(main_, nullptr, screenWidth - width + 30, screenHeight - height + 50, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    Settle(main_);
    ASSERT_EQ(Frame(main_).left, screenWidth - width + 30) << "no paint came between";
    PostMessageW(main_, message, keys, MAKELPARAM(10, 10));
    EXPECT_TRUE(WaitUntil([&] { return Frame(main_).left == screenWidth - width; }, kWaitMs));
    EXPECT_EQ(Frame(main_).top, screenHeight - height + GetSystemMetrics(SM_CYCAPTION));
  }
  CloseByCancel();
}

}  // namespace
