// The unattended demo of scripts/run: starts the program of the demo folder, presses 接続 as the user would,
// and reports each step as it happens, read from the stand-in client's log and from the program's windows,
// with a picture of the whole (virtual) desktop at each step. Ends within a bounded time.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "tests/wine/program_process.h"
#include "tests/wine/screenshots/screen_capture.h"

namespace {

using namespace program_test;

constexpr DWORD kStepMs = 30000;

// The stand-in's log and this driver's report are UTF-8.
std::wstring FromUtf8(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  out.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                                     static_cast<int>(out.size()))));
  return out;
}
std::string ToUtf8(const std::wstring& text) {
  std::string out(text.size() * 3, '\0');
  out.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                                     static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

class Demo {
 public:
  Demo(std::wstring folder, std::wstring shots) : folder_(std::move(folder)), shots_(std::move(shots)) {}

  bool Run() {
    program_ = ProgramProcess::Start(folder_ + L"\\mirunoa.exe", folder_);
    if (!program_) return Fail("mirunoa.exe did not start");
    const HWND main = program_->MainWindow(kStepMs);
    if (!main) return Fail("the main window did not show");
    Step(L"1-window", L"ミルノア started: server " + ListText(HostList(main), ListIndex(HostList(main))) +
                          L", account " + ListText(UserList(main), ListIndex(UserList(main))));

    Click(Control(main, L"Button", L"接続"));
    Report(L"接続 pressed");
    const std::string started = AwaitLog("started pid=");
    if (started.empty()) return Fail("the client was not started");
    Report(L"client started from its uninstall entry (" + FromUtf8(started) + L")");
    if (AwaitLog("dialog shown").empty()) return Fail("the client's connect dialog did not show");
    if (AwaitLog("click 1").empty()) return Fail("connect was not pressed in the client");
    Report(L"the client's connect dialog filled in (server, ID, password) and its 接続 pressed");
    const std::string error = AwaitLog("errorbox shown");
    if (error.empty()) return Fail("the client showed no error box");
    Step(L"2-client-error", L"the client answered: " + FromUtf8(error.substr(error.find("shown") + 6)));
    if (AwaitLog("errorbox closed").empty()) return Fail("the error box was not closed");
    Report(L"error read, classified as a retry, and its box closed");
    if (AwaitLog("attempt given-up").empty()) return Fail("the pending attempt was not given up");
    HWND count = nullptr;
    WaitUntil([&] { return (count = Control(main, L"Static", L"試行回数 1")) && IsWindowVisible(count); }, kStepMs);
    Step(L"3-retry", L"pending attempt given up and connect pressed again: the window shows 「" +
                         ProgramProcess::WindowText(count) + L"」");
    if (AwaitLog("signed-in").empty()) return Fail("the client did not sign in");
    Report(L"signed in: the client's connect dialog has closed");
    const DWORD code = program_->WaitForExit(kStepMs);
    if (code != 0) return Fail("the program did not close itself after the sign-in");
    Step(L"4-signed-in", L"ミルノア closed itself (exit code 0); the client stays signed in");
    Report(L"settings saved in config.ini: " + SavedSettings());
    CloseClient();
    return true;
  }

 private:
  // Waits for the next log line (after those already seen) that contains `text`; "" when none came in time.
  std::string AwaitLog(const std::string& text) {
    std::string found;
    WaitUntil(
        [&] {
          std::ifstream in(std::filesystem::path(folder_ + L"\\client\\mj-log.txt"), std::ios::binary);
          std::vector<std::string> lines;
          for (std::string line; std::getline(in, line);) lines.push_back(line);
          for (; seen_ < lines.size(); ++seen_) {
            if (lines[seen_].find(text) != std::string::npos) {
              found = lines[seen_++];
              return true;
            }
          }
          return false;
        },
        kStepMs);
    return found;
  }

  std::wstring SavedSettings() const {
    const std::string config = platform::ToAnsi(folder_ + L"\\config.ini");
    std::wstring out;
    for (const auto& [section, key] : {std::pair{"LastConnect", "Host"},
                                       {"LastConnect", "User"},
                                       {"TimeOut", "TimeOutSec"},
                                       {"Users", "ID1"},
                                       {"WindowPosition", "X"}}) {
      char value[256] = {};
      GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, config.c_str());
      out += (out.empty() ? L"" : L", ") + platform::FromAnsi(key) + L"=" + platform::FromAnsi(value);
    }
    return out;
  }

  void CloseClient() const {
    if (const HWND client = standin_test::FindTopLevel(0, standin_test::kMainClass, nullptr)) {
      PostMessageA(client, WM_CLOSE, 0, 0);
      standin_test::WaitUntilGone(client);
    }
  }

  void Step(const wchar_t* picture, const std::wstring& what) {
    Sleep(150);  // the windows have painted their new state
    const std::wstring file = shots_ + L"\\" + picture + L".bmp";
    Report(what + (screen_capture::SaveScreen(file) ? L"  [" + std::wstring(picture) + L".png]" : L""));
  }

  void Report(const std::wstring& what) const {
    const ULONGLONG ms = GetTickCount64() - start_;
    std::printf("demo %3llu.%01llus  %s\n", ms / 1000, ms % 1000 / 100, ToUtf8(what).c_str());
    std::fflush(stdout);
  }

  bool Fail(const char* what) const {
    Report(L"FAILED: " + FromUtf8(what));
    CloseClient();
    return false;
  }

  std::wstring folder_, shots_;
  std::unique_ptr<ProgramProcess> program_;
  size_t seen_ = 0;
  ULONGLONG start_ = GetTickCount64();
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: demo_run <demo folder> <folder for the BMP files>\n");
    return 2;
  }
  screen_capture::UseRealPixels();
  return Demo(argv[1], argv[2]).Run() ? 0 : 1;
}
