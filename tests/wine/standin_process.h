#pragma once
// The stand-in client as a separate process, in a fresh folder of its own with its scenario and log, and the
// bounded calls a test uses to operate another program's windows. Every wait has a deadline; whatever was
// started from a folder is ended and the folder removed when its owner goes.
#include <windows.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Handle_win32.h"
#include "platform/Program_win32.h"
#include "platform/text/Text.h"

namespace standin_test {

// Long enough for a cold Wine start (about 3 s); a working rig answers in well under a second.
constexpr DWORD kWaitMs = 10000;
constexpr DWORD kSendMs = 5000;

// The client's window texts, as the client shows them.
inline constexpr wchar_t kConnectTitle[] = L"東風荘－接続";
inline constexpr wchar_t kErrorTitle[] = L"エラー";
inline constexpr char kMainClass[] = "MjTonpusoDefEx";

// A path of the build (a Unix path under Wine, Z: being the Unix root) as Windows spells it.
inline std::wstring WindowsPath(std::string_view path) {
  std::wstring out = path.starts_with('/') ? L"Z:" : L"";
  for (const char c : path) out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return out;
}

// Polls `done` every 10 ms until it holds or `timeoutMs` has passed; returns its last value.
template <typename Condition>
bool WaitUntil(Condition done, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(10);
  }
}

// SendMessageTimeoutA that gives up on a hung receiver; false when the call did not go through in time.
inline bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr,
                 DWORD timeoutMs = kSendMs) {
  DWORD_PTR answer = 0;
  const bool sent = SendMessageTimeoutA(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &answer) != 0;
  if (result) *result = static_cast<LRESULT>(answer);
  return sent;
}

// The text of a window of another process by a bounded WM_GETTEXT of at most `bufferBytes` bytes, NUL included.
inline std::wstring ReadText(HWND hwnd, int bufferBytes = 250) {
  std::string buffer(static_cast<size_t>(bufferBytes), '\0');
  LRESULT copied = 0;
  if (!Send(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), &copied)) return {};
  buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
  return platform::FromAnsi(buffer);
}

// The press the engine makes: button down and up at the control's point 0,0, sent. False when it timed out.
inline bool Press(HWND control, DWORD timeoutMs = kSendMs) {
  return Send(control, WM_LBUTTONDOWN, 0, 0, nullptr, timeoutMs) &&
         Send(control, WM_LBUTTONUP, 0, 0, nullptr, timeoutMs);
}

// One key as the engine types it: WM_KEYDOWN then WM_KEYUP with lParam 0.
inline bool SendKey(HWND control, WPARAM key) {
  return Send(control, WM_KEYDOWN, key, 0) && Send(control, WM_KEYUP, key, 0);
}

// The topmost top-level window of process `pid` (any process when 0) with this class and/or title (null:
// any), found as the engine finds windows, through the ANSI title.
inline HWND FindTopLevel(DWORD pid, const char* className, const wchar_t* title) {
  const std::string ansiTitle = title ? platform::ToAnsi(title) : std::string();
  HWND hwnd = nullptr;
  while ((hwnd = FindWindowExA(nullptr, hwnd, className, title ? ansiTitle.c_str() : nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (pid == 0 || owner == pid) return hwnd;
  }
  return nullptr;
}

// The test process's job: when the test process ends, even killed by ctest at its time limit, Wine ends every
// process in it and theirs, so that no copy of the program or the stand-in outlives its test and holds the
// single-instance mark or the output pipe of the next one. Held until the process ends: its close is what ends
// the job's processes.
inline HANDLE TestJob() {
  static const platform::UniqueKernelHandle job = [] {
    platform::UniqueKernelHandle made(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (made) SetInformationJobObject(made.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return made;
  }();
  return job.get();
}

// Starts `exe` (empty: the program the command line's first words name) in `directory` inside the test process's
// job.
inline std::optional<platform::StartedProcess> StartProcessInTestJob(const std::wstring& exe, std::wstring commandLine,
                                                                     const std::wstring& directory) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Under the load of a parallel run Wine now and then fails a process creation that succeeds a moment later
  // (seen once in a few hundred starts): a failed start is tried once more, and its error told.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(exe.empty() ? nullptr : exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       CREATE_SUSPENDED, nullptr, directory.c_str(), &startup, &info)) {
      break;
    }
    const DWORD error = GetLastError();
    std::fprintf(stderr, "CreateProcessW failed with error %lu (attempt %d)\n", error, attempt);
    if (attempt == 2 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    Sleep(200);
  }
  const platform::UniqueKernelHandle thread(info.hThread);
  if (TestJob()) AssignProcessToJobObject(TestJob(), info.hProcess);
  ResumeThread(thread.get());
  return platform::StartedProcess{platform::UniqueKernelHandle(info.hProcess), info.dwProcessId};
}

// A path in %TEMP% that names nothing, for a folder of a test: "mirunoa-<kind>-<process>-<count>".
inline std::wstring FreshTempPath(std::wstring_view kind) {
  static unsigned counter = 0;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"mirunoa-" + std::wstring(kind) + L"-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
  std::error_code error;
  std::filesystem::remove_all(path, error);
  return path;
}

// Removes a test's folder; a process that has just ended may hold its image open for a moment.
inline void RemoveFolder(const std::wstring& path) {
  WaitUntil(
      [&path] {
        std::error_code error;
        std::filesystem::remove_all(path, error);
        return !error;
      },
      2000);
}

inline bool WaitUntilGone(HWND hwnd, DWORD timeoutMs = kWaitMs) {
  return WaitUntil([hwnd] { return !IsWindow(hwnd); }, timeoutMs);
}

// A build of the stand-in. The client most users have is a 32-bit program: on x64 the tests that operate the
// client run against both builds, so that every message they and the engine send crosses the 32/64-bit boundary
// into the x86 one as it does on the users' systems.
struct StandinBuild {
  const char* name;  // "x64" or "x86"
  const char* exe;   // its mj.exe, a path of the build
};
// The build's own stand-in first; the x64 test programs have the x86 one as well (not the benchmark, nor the
// drivers of the pictures).
inline constexpr StandinBuild kStandinBuilds[] = {
#ifdef _WIN64
    {"x64", MIRUNOA_STANDIN_EXE},
#else
    {"x86", MIRUNOA_STANDIN_EXE},
#endif
#ifdef MIRUNOA_STANDIN_X86_EXE
    {"x86", MIRUNOA_STANDIN_X86_EXE},
#endif
};
// The x86 build: the one most like the users' client.
inline constexpr const StandinBuild& kX86Standin = kStandinBuilds[std::size(kStandinBuilds) - 1];
// gtest prints a test's row by its name.
inline void PrintTo(const StandinBuild& build, std::ostream* out) { *out << build.name; }
// The test's row of the table, for gtest's names.
struct StandinBuildName {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return info.param.name;
  }
};

// The build a StandinFolder copies: the test's own architecture, or, while a UseStandinBuild lives (a test run
// once per build), that build.
inline const StandinBuild*& StandinBuildInUse() {
  static const StandinBuild* build = &kStandinBuilds[0];
  return build;
}
class UseStandinBuild {
 public:
  explicit UseStandinBuild(const StandinBuild& build) : previous_(StandinBuildInUse()) { StandinBuildInUse() = &build; }
  ~UseStandinBuild() { StandinBuildInUse() = previous_; }
  UseStandinBuild(const UseStandinBuild&) = delete;
  UseStandinBuild& operator=(const UseStandinBuild&) = delete;

 private:
  const StandinBuild* previous_;
};

// A fresh folder in %TEMP% with a copy of the stand-in (the build in use) named `exeName` and `scenario` (UTF-8)
// beside it as "mj-scenario.txt", where the stand-in writes "mj-log.txt". Whoever starts the copy (the test, or
// the program under test), the owner ends every stand-in process that logged its start there, then removes it.
class StandinFolder {
 public:
  explicit StandinFolder(std::string_view scenario, std::wstring_view exeName = L"mj.exe") : exeName_(exeName) {
    path_ = FreshTempPath(L"standin");
    std::error_code error;
    ok_ = std::filesystem::create_directories(path_, error) &&
          std::filesystem::copy_file(WindowsPath(StandinBuildInUse()->exe), ExePath(), error);
    std::ofstream(std::filesystem::path(ScenarioPath()), std::ios::binary) << scenario;
  }
  ~StandinFolder() {
    EndStartedProcesses();
    RemoveFolder(path_);
  }
  StandinFolder(const StandinFolder&) = delete;
  StandinFolder& operator=(const StandinFolder&) = delete;

  bool Ok() const { return ok_; }
  const std::wstring& Path() const { return path_; }
  std::wstring ExePath() const { return path_ + L"\\" + exeName_; }
  std::wstring ScenarioPath() const { return path_ + L"\\mj-scenario.txt"; }
  std::wstring LogPath() const { return path_ + L"\\mj-log.txt"; }

  // The log's lines so far, UTF-8, without line ends.
  std::vector<std::string> Log() const {
    std::ifstream in(std::filesystem::path(LogPath()), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // How many lines of the log contain `text`.
  size_t CountInLog(std::string_view text) const {
    size_t count = 0;
    for (const std::string& line : Log()) count += line.find(text) != std::string::npos;
    return count;
  }
  // Waits until at least `count` lines contain `text`.
  bool WaitForLog(std::string_view text, DWORD timeoutMs = kWaitMs, size_t count = 1) const {
    return WaitUntil([&] { return CountInLog(text) >= count; }, timeoutMs);
  }

  // Ends every process that logged "started pid=<n>" here and still runs this folder's image.
  void EndStartedProcesses() const {
    constexpr std::string_view kStarted = "started pid=";
    for (const std::string& line : Log()) {
      if (!line.starts_with(kStarted)) continue;
      const DWORD pid = static_cast<DWORD>(std::strtoul(line.c_str() + kStarted.size(), nullptr, 10));
      const platform::UniqueKernelHandle process(
          OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
      if (!process || !RunsImage(process.get(), ExePath())) continue;
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), kWaitMs);
    }
  }

  static bool RunsImage(HANDLE process, const std::wstring& image) {
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    return QueryFullProcessImageNameW(process, 0, path, &size) && lstrcmpiW(path, image.c_str()) == 0;
  }

 private:
  std::wstring exeName_;
  std::wstring path_;
  bool ok_ = false;
};

// The stand-in started by the test itself from a StandinFolder.
class StandinProcess {
 public:
  // Null when the folder could not be made or the process not started.
  static std::unique_ptr<StandinProcess> Start(std::string_view scenario, std::wstring_view exeName = L"mj.exe") {
    auto standin = std::unique_ptr<StandinProcess>(new StandinProcess(scenario, exeName));
    if (!standin->folder_.Ok()) return nullptr;
    std::optional<platform::StartedProcess> started = StartProcessInTestJob(
        standin->folder_.ExePath(), L"\"" + standin->folder_.ExePath() + L"\"", standin->folder_.Path());
    if (!started) return nullptr;
    standin->process_ = std::move(started->process);
    standin->pid_ = started->id;
    return standin;
  }
  ~StandinProcess() { Kill(); }

  const StandinFolder& Folder() const { return folder_; }
  DWORD Pid() const { return pid_; }
  HANDLE Handle() const { return process_.get(); }
  std::vector<std::string> Log() const { return folder_.Log(); }
  bool WaitForLog(std::string_view text, DWORD timeoutMs = kWaitMs, size_t count = 1) const {
    return folder_.WaitForLog(text, timeoutMs, count);
  }

  // The process's top-level window with this class and/or title once it is there, and, when `control` is
  // given, once that control of it exists (a window can be found before its controls are made).
  HWND WaitForWindow(const char* className, const wchar_t* title, int control = 0, DWORD timeoutMs = kWaitMs) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          found = FindTopLevel(pid_, className, title);
          return found && (control == 0 || GetDlgItem(found, control));
        },
        timeoutMs);
    return found && (control == 0 || GetDlgItem(found, control)) ? found : nullptr;
  }
  HWND MainWindow(DWORD timeoutMs = kWaitMs) const { return WaitForWindow(kMainClass, nullptr, 0, timeoutMs); }
  HWND ConnectDialog(DWORD timeoutMs = kWaitMs) const {
    return WaitForWindow(nullptr, kConnectTitle, 2, timeoutMs);  // button 2 is the dialog's last control
  }
  HWND ErrorBox(int control = 0xFFFF, DWORD timeoutMs = kWaitMs) const {
    return WaitForWindow(nullptr, kErrorTitle, control, timeoutMs);
  }
  // Waits until the main window's thread has handled a sent message: the start-up is over.
  bool WaitForIdle() const { return Send(MainWindow(), WM_NULL, 0, 0); }

  // The exit code once the process has ended within `timeoutMs`; STILL_ACTIVE otherwise.
  DWORD WaitForExit(DWORD timeoutMs = kWaitMs) const {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(process_.get(), &code);
    return code;
  }
  void Kill() {
    if (!process_) return;
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), kWaitMs);
    process_.reset();
  }

 private:
  StandinProcess(std::string_view scenario, std::wstring_view exeName) : folder_(scenario, exeName) {}

  StandinFolder folder_;
  platform::UniqueKernelHandle process_;
  DWORD pid_ = 0;
};

}  // namespace standin_test
