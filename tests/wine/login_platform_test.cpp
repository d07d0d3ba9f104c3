// The engine's view of Windows, over the real Win32: the client's windows with their program, bounded sends,
// starting a program and the registry views.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login/LoginPace.h"
#include "login_wine_rig.h"
#include "platform/client/LoginPlatform.h"
#include "platform/text/Text.h"
#include "standin_process.h"
#include "uninstall_entry.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

using platform::Delivery;
using platform::WindowHandle;
using standin_test::kWaitMs;
using standin_test::StandinProcess;
using standin_test::UninstallEntry;
using standin_test::WaitUntil;

// Run once against each build of the stand-in: every window and process query and every send below also goes
// from this 64-bit program into a 32-bit client.
class LoginPlatform : public testing::TestWithParam<standin_test::StandinBuild> {
  standin_test::UseStandinBuild build_{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Client, LoginPlatform, testing::ValuesIn(standin_test::kStandinBuilds),
                         standin_test::StandinBuildName());

WindowHandle Handle(HWND hwnd) { return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(hwnd)); }

// The default abandon callback never asks for a stop, so tests that omit it see how a send ends by
// itself: answered, no window, or given up after the bound.
platform::SendResult Send(
    WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam,
    const std::function<bool()>& abandon = [] { return false; }) {
  return platform::SystemLoginPlatform().Send(window, message, wParam, lParam, abandon);
}

// Without a backslash, find_last_of gives npos and adding 1 wraps to 0, so the whole string comes
// back: "notmj.exe" stays as it is and "C:\x\mj.exe" becomes "mj.exe".
std::wstring FileName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

TEST_P(LoginPlatform, FindsTopWindowsWithTheProgramEachBelongsTo) {
  const auto client = StandinProcess::Start("");
  const auto lookAlike = StandinProcess::Start("", L"notmj.exe");
  ASSERT_TRUE(client && lookAlike);
  ASSERT_TRUE(client->ConnectDialog() && lookAlike->ConnectDialog());
  platform::LoginPlatform& windows = platform::SystemLoginPlatform();

  const auto of = [](const std::vector<platform::TopWindow>& found, DWORD process) {
    const auto window = std::find_if(found.begin(), found.end(), [&](const auto& w) { return w.process == process; });
    return window == found.end() ? platform::TopWindow{} : *window;
  };
  const std::vector<platform::TopWindow> dialogs = windows.FindTopWindows({}, L"東風荘－接続");
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(of(dialogs, client->Pid()).image, client->Folder().ExePath());
  EXPECT_EQ(of(dialogs, client->Pid()).window, Handle(client->ConnectDialog()));
  EXPECT_EQ(FileName(of(dialogs, lookAlike->Pid()).image), L"notmj.exe");

  const std::vector<platform::TopWindow> mains = windows.FindTopWindows(L"MjTonpusoDefEx", {});
  EXPECT_EQ(mains.size(), 2u);
  EXPECT_EQ(of(mains, lookAlike->Pid()).window, Handle(lookAlike->MainWindow()));
  EXPECT_TRUE(windows.FindTopWindows(L"MjTonpusoDefEx", L"東風荘－接続").empty());

  const WindowHandle dialog = of(dialogs, client->Pid()).window;
  EXPECT_TRUE(standin_test::WaitUntil([&] { return windows.IsVisible(dialog); }, standin_test::kWaitMs));
  EXPECT_EQ(windows.DialogItem(dialog, 1026), Handle(GetDlgItem(client->ConnectDialog(), 1026)));
  EXPECT_EQ(windows.DialogItem(dialog, 4242), WindowHandle::None);
  EXPECT_EQ(windows.DialogItem(WindowHandle::None, 1026), WindowHandle::None);
}

// Windows hides the dialog of a minimized client (the stand-in does it itself, as Wine does not); the platform
// tells that hidden dialog from one on its way out by its owner.
TEST_P(LoginPlatform, TellsTheHiddenDialogOfAMinimizedClient) {
  const auto client = StandinProcess::Start("minimize 0\n");
  ASSERT_TRUE(client && client->ConnectDialog() && client->WaitForLog("minimized"));
  platform::LoginPlatform& windows = platform::SystemLoginPlatform();
  const WindowHandle dialog = Handle(client->ConnectDialog());
  EXPECT_FALSE(windows.IsVisible(dialog));
  EXPECT_TRUE(windows.OwnerHidden(dialog));

  ShowWindowAsync(client->MainWindow(), SW_RESTORE);
  ASSERT_TRUE(client->WaitForLog("restored"));
  EXPECT_TRUE(standin_test::WaitUntil([&] { return windows.IsVisible(dialog); }, standin_test::kWaitMs));
  EXPECT_FALSE(windows.OwnerHidden(dialog));
  EXPECT_FALSE(windows.OwnerHidden(Handle(client->MainWindow()))) << "a window without an owner";
}

// A client going to the notification area hides its main window and its dialog: the platform tells that hidden
// dialog from one on its way out by its hidden owner.
TEST(LoginPlatform, TellsTheHiddenDialogOfAClientInTheNotificationArea) {
  const auto client = StandinProcess::Start("tray 0\n");
  ASSERT_TRUE(client && client->ConnectDialog() && client->WaitForLog("hidden to tray"));
  platform::LoginPlatform& windows = platform::SystemLoginPlatform();
  const WindowHandle dialog = Handle(client->ConnectDialog());
  EXPECT_FALSE(windows.IsVisible(dialog));
  EXPECT_FALSE(windows.IsVisible(Handle(client->MainWindow())));
  EXPECT_TRUE(windows.OwnerHidden(dialog));
}

TEST_P(LoginPlatform, SendsAreBoundedAndSayWhetherTheyArrived) {
  const auto client = StandinProcess::Start("press hang 8\n");
  ASSERT_TRUE(client);
  const HWND dialog = client->ConnectDialog();
  ASSERT_TRUE(dialog);
  const WindowHandle idBox = Handle(GetDlgItem(dialog, 100));

  const std::string text = platform::ToAnsi(L"東風荘");
  EXPECT_EQ(Send(idBox, EM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(text.c_str())).delivery, Delivery::Delivered);
  char buffer[250] = {};
  const platform::SendResult read = Send(idBox, WM_GETTEXT, sizeof(buffer), reinterpret_cast<std::intptr_t>(buffer));
  EXPECT_EQ(read.delivery, Delivery::Delivered);
  EXPECT_EQ(read.value, 6);
  EXPECT_EQ(std::string(buffer), text);

  EXPECT_EQ(Send(WindowHandle::None, WM_NULL, 0, 0).delivery, Delivery::NoWindow);
  const WindowHandle connect = Handle(GetDlgItem(dialog, 1));
  ASSERT_EQ(Send(connect, WM_LBUTTONDOWN, 0, 0).delivery, Delivery::Delivered);
  // The client hangs in its handler for 8 s; the send gives up after its bound, here 2 s.
  const ULONGLONG before = GetTickCount64();
  EXPECT_EQ(
      platform::SystemLoginPlatformWithSendBound(2.0).Send(connect, WM_LBUTTONUP, 0, 0, [] { return false; }).delivery,
      Delivery::Lost);
  EXPECT_GE(GetTickCount64() - before, 1900u);
  EXPECT_LT(GetTickCount64() - before, 4000u);
  client->Kill();
  EXPECT_EQ(Send(idBox, WM_NULL, 0, 0).delivery, Delivery::NoWindow) << "a vanished window";
}

int postedTaken = 0;
LRESULT CALLBACK CountPosted(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) ++postedTaken;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// While the client hangs in its handler the program's thread goes on taking its posted messages, and a stop
// ends the wait; the send given up later changes nothing here, and the link takes the next send.
TEST_P(LoginPlatform, WaitForAHungClientTakesPostedInputAndEndsOnAStop) {
  const auto client = StandinProcess::Start("press hang 4\n");
  ASSERT_TRUE(client);
  const HWND dialog = client->ConnectDialog();
  ASSERT_TRUE(dialog);
  const WindowHandle connect = Handle(GetDlgItem(dialog, 1));
  ASSERT_EQ(Send(connect, WM_LBUTTONDOWN, 0, 0).delivery, Delivery::Delivered);

  // A window of this thread that counts the posted messages it is handed.
  postedTaken = 0;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &CountPosted;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"MirunoaProbe";
  RegisterClassW(&windowClass);
  const HWND probe = CreateWindowW(L"MirunoaProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(probe);
  std::atomic<bool> posting{true};
  std::thread poster([&] {
    while (posting) {
      PostMessageW(probe, WM_APP, 0, 0);
      Sleep(10);
    }
  });
  const ULONGLONG before = GetTickCount64();
  const platform::SendResult up = Send(connect, WM_LBUTTONUP, 0, 0, [&] { return GetTickCount64() - before >= 1000; });
  posting = false;
  poster.join();
  EXPECT_EQ(up.delivery, Delivery::Abandoned);
  EXPECT_LT(GetTickCount64() - before, 3000u) << "the stop ended the wait, not the send's bound";
  EXPECT_GT(postedTaken, 20) << "posted messages were handled during the wait";
  DestroyWindow(probe);

  ASSERT_TRUE(client->Folder().WaitForLog("hang over", 10000));
  EXPECT_EQ(Send(Handle(GetDlgItem(dialog, 100)), WM_NULL, 0, 0).delivery, Delivery::Delivered);
}

// A message goes out only to a client that answers the probe before it: given up while the client hangs, it never
// reaches the client, and the link is idle at once; one the client had taken keeps the link busy until the client
// has handled it.
TEST(LoginPlatform, AStopLeavesNothingQueuedInAHungClient) {
  const auto client = StandinProcess::Start("press hang 3\npress hang 3\n");
  ASSERT_TRUE(client);
  const HWND dialog = client->ConnectDialog();
  ASSERT_TRUE(dialog);
  const WindowHandle connect = Handle(GetDlgItem(dialog, 1));
  ASSERT_EQ(Send(connect, WM_LBUTTONDOWN, 0, 0).delivery, Delivery::Delivered);
  ULONGLONG before = GetTickCount64();
  const platform::SendResult up = Send(connect, WM_LBUTTONUP, 0, 0, [&] { return GetTickCount64() - before >= 500; });
  EXPECT_EQ(up.delivery, Delivery::Abandoned);
  EXPECT_TRUE(up.sent) << "the client took the button-up and hangs in its handler";
  EXPECT_TRUE(platform::SystemLoginPlatform().LinkBusy());

  const WindowHandle list = Handle(GetDlgItem(dialog, 1026));
  before = GetTickCount64();
  const platform::SendResult key = Send(list, WM_KEYDOWN, VK_UP, 0, [&] { return GetTickCount64() - before >= 300; });
  EXPECT_EQ(key.delivery, Delivery::Abandoned);
  EXPECT_FALSE(key.sent) << "a request given up behind a busy link never went out";

  ASSERT_TRUE(client->Folder().WaitForLog("hang over", 10000));
  ASSERT_TRUE(WaitUntil([] { return !platform::SystemLoginPlatform().LinkBusy(); }, 2000));
  // The client answers again: a key now goes out, and the first one never arrived.
  EXPECT_EQ(Send(list, WM_KEYDOWN, VK_DOWN, 0).delivery, Delivery::Delivered);
  Sleep(300);
  EXPECT_EQ(client->Folder().CountInLog("key 1026 down VK_UP"), 0u);
  EXPECT_EQ(client->Folder().CountInLog("key 1026 down VK_DOWN"), 1u);

  // Hung before the message: the probes go unanswered, the key stays on this side, and the link is idle soon after.
  const HWND button = GetDlgItem(dialog, 1);
  PostMessageW(button, WM_LBUTTONDOWN, 0, 0);
  PostMessageW(button, WM_LBUTTONUP, 0, 0);
  ASSERT_TRUE(client->Folder().WaitForLog("answer hang", kWaitMs, 2));
  before = GetTickCount64();
  const platform::SendResult hung = Send(list, WM_KEYDOWN, VK_UP, 0, [&] { return GetTickCount64() - before >= 300; });
  EXPECT_EQ(hung.delivery, Delivery::Abandoned);
  EXPECT_FALSE(hung.sent);
  EXPECT_TRUE(WaitUntil([] { return !platform::SystemLoginPlatform().LinkBusy(); }, 500)) << "within a probe's bound";
  ASSERT_TRUE(client->Folder().WaitForLog("hang over", 10000, 2));
  Sleep(300);
  EXPECT_EQ(client->Folder().CountInLog("key 1026 down VK_UP"), 0u) << "the key given up never reached the client";
}

// A message still waiting for the client to answer its probe is given up as soon as a stop is seen: a client that
// comes back within the grace a taken message gets does not receive it. The client here is a window of a thread
// of this program, blocked until 30 ms after the stop was seen.
TEST(LoginPlatform, AMessageNotYetOutIsGivenUpAtTheStop) {
  const HANDLE seen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(seen);
  std::atomic<HWND> window{nullptr};
  std::atomic<int> received{-1};
  std::thread client([&] {
    const HWND edit = CreateWindowW(L"EDIT", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    window = edit;
    WaitForSingleObject(seen, 5000);
    Sleep(30);
    MSG msg;
    const ULONGLONG until = GetTickCount64() + 500;
    while (GetTickCount64() < until) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(5);
    }
    received = GetWindowTextLengthW(edit);
    DestroyWindow(edit);
  });
  ASSERT_TRUE(WaitUntil([&] { return window.load() != nullptr; }, kWaitMs));
  static const char kText[] = "x";
  const platform::SendResult result = Send(Handle(window), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(kText), [&] {
    SetEvent(seen);
    return true;
  });
  SetEvent(seen);
  client.join();
  CloseHandle(seen);
  EXPECT_EQ(result.delivery, Delivery::Abandoned);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(received, 0) << "the message never reached the client";
}

// A client that has not handled a message for seconds counts as hung by the system's measure, yet a send to it
// is waited for: it may be busy with its network connect and answer in time.
TEST_P(LoginPlatform, ClientBusyForSecondsBeforeASendIsWaitedFor) {
  const auto client = StandinProcess::Start("press hang 7\n");
  ASSERT_TRUE(client);
  const HWND connect = GetDlgItem(client->ConnectDialog(), 1);
  ASSERT_TRUE(connect);
  PostMessageW(connect, WM_LBUTTONDOWN, 0, 0);
  PostMessageW(connect, WM_LBUTTONUP, 0, 0);
  ASSERT_TRUE(client->Folder().WaitForLog("answer hang"));
  Sleep(5500);
  const ULONGLONG before = GetTickCount64();
  EXPECT_EQ(Send(Handle(GetDlgItem(client->ConnectDialog(), 100)), WM_NULL, 0, 0).delivery, Delivery::Delivered);
  EXPECT_GE(GetTickCount64() - before, 500u) << "it waited for the client to come back";
}

// The run's client: the same user's process is neither of higher rights nor sandboxed, and it is held while it
// runs.
TEST_P(LoginPlatform, ClientOfTheSameUserIsOfTheProgramsIntegrityAndCanBeHeld) {
  const auto client = StandinProcess::Start("");
  ASSERT_TRUE(client && client->ConnectDialog());
  platform::LoginPlatform& windows = platform::SystemLoginPlatform();
  EXPECT_FALSE(windows.RunsWithHigherRights(client->Pid()));
  EXPECT_EQ(windows.Standing(client->Pid()), platform::ProcessStanding::User);
  EXPECT_EQ(windows.WindowProcess(Handle(client->ConnectDialog())), client->Pid());
  EXPECT_EQ(windows.WindowProcess(Handle(GetDlgItem(client->ConnectDialog(), 101))), client->Pid());
  {
    const std::unique_ptr<platform::HeldProcess> held = windows.HoldProcess(client->Pid());
    EXPECT_NE(held, nullptr);
    const DWORD pid = client->Pid();
    const HWND dialog = client->ConnectDialog();
    client->Kill();
    EXPECT_EQ(windows.HoldProcess(pid), nullptr) << "an ended process cannot be held, even while a handle is open";
    EXPECT_EQ(windows.Standing(pid), platform::ProcessStanding::Gone) << "nor taken for a client to examine";
    EXPECT_EQ(windows.WindowProcess(Handle(dialog)), 0u);
  }
  EXPECT_EQ(windows.WindowProcess(WindowHandle::None), 0u);
}

TEST_P(LoginPlatform, StartsAProgramAndTellsWhetherItRuns) {
  platform::LoginPlatform& windows = platform::SystemLoginPlatform();
  EXPECT_EQ(windows.StartProgram(L"C:\\nowhere\\mj.exe"), nullptr);
  // No program starts from a name this long; the system is not even asked.
  for (const size_t folderLength : {size_t{260}, size_t{2000}, size_t{8000}, size_t{40000}}) {
    EXPECT_EQ(windows.StartProgram(L"C:\\" + std::wstring(folderLength, L'a') + L"\\mj.exe"), nullptr);
  }

  standin_test::StandinFolder folder("start busy 500\n");
  ASSERT_TRUE(folder.Ok());
  const std::unique_ptr<platform::StartedProgram> program = windows.StartProgram(folder.ExePath());
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(standin_test::WaitUntil([&] { return program->InputIdle(); }, 10000));
  ASSERT_TRUE(folder.WaitForLog("dialog shown"));
  const std::vector<platform::TopWindow> dialogs = windows.FindTopWindows({}, L"東風荘－接続");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].image, folder.ExePath());
  EXPECT_NE(windows.HoldProcess(dialogs[0].process), nullptr);
  // The age of a process just started: well under a client's start-up time, growing, and gone with it.
  const std::optional<double> age = windows.ProcessAge(dialogs[0].process);
  ASSERT_TRUE(age);
  EXPECT_GE(*age, 0.0);
  EXPECT_LT(*age, pace::kClientReadySeconds / 2);
  Sleep(50);
  EXPECT_GT(windows.ProcessAge(dialogs[0].process).value_or(0.0), *age);
  folder.EndStartedProcesses();
  EXPECT_EQ(windows.HoldProcess(dialogs[0].process), nullptr);
}

std::optional<std::string> ReadUninstallString() {
  const std::optional<platform::RegistryData> data = platform::SystemLoginPlatform().QueryRegistryValue(
      platform::RegistryRoot::LocalMachine, standin_test::kUninstallKey, L"UninstallString");
  if (!data) return std::nullopt;
  EXPECT_EQ(data->type, static_cast<std::uint32_t>(REG_SZ));
  const std::string bytes(data->bytes.begin(), data->bytes.end());
  return bytes.substr(0, bytes.find('\0'));
}

TEST_P(LoginPlatform, RegistryIsReadFromThe32BitViewFirstThenThe64BitView) {
  const std::wstring narrow = L"D:\\東風荘\\Setup.exe", wide = L"C:\\64\\Setup.exe";
  const UninstallEntry::Data none;
  const struct {
    UninstallEntry::Data view32, view64;
    std::optional<std::string> read;
  } cases[] = {
      {none, none, std::nullopt},
      {none, UninstallEntry::Utf16Bytes(wide), platform::ToAnsi(wide)},
      {UninstallEntry::Utf16Bytes(narrow), none, platform::ToAnsi(narrow)},
      {UninstallEntry::Utf16Bytes(narrow), UninstallEntry::Utf16Bytes(wide), platform::ToAnsi(narrow)},
  };
  for (const auto& c : cases) {
    const UninstallEntry entry(REG_SZ, c.view32, c.view64);
    ASSERT_TRUE(entry.Ok());
    EXPECT_EQ(ReadUninstallString(), c.read)
        << "in the 32-bit view: " << c.view32.has_value() << ", in the 64-bit view: " << c.view64.has_value();
  }
}

}  // namespace
