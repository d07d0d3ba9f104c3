#include "app/StartupTiming.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/SystemFunction_win32.h"

namespace {

ULONGLONG Ticks(const FILETIME& time) { return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

double MillisecondsSinceProcessCreation() {
  // The plain system time moves in 15.6 ms steps on Windows; the precise one exists from Windows 8 on.
  static const auto precise = [] {
    void(WINAPI * function)(LPFILETIME) = nullptr;
    platform::LoadFunction(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime", function);
    return function;
  }();
  FILETIME now, created, exited, kernel, user;
  if (precise) {
    precise(&now);
  } else {
    GetSystemTimeAsFileTime(&now);
  }
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  return static_cast<double>(Ticks(now) - Ticks(created)) / 10000.0;
}

class StartupLog {
 public:
  StartupLog() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"MIRUNOA_STARTUP_TIMES", path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) path_.assign(path, length);
  }
  // Written once at the end, so that the timing adds nothing to the steps it times.
  ~StartupLog() {
    if (path_.empty()) return;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(_wfopen(path_.c_str(), L"a"), &std::fclose);
    if (!file) return;
    for (const auto& [name, ms] : steps_) std::fprintf(file.get(), "%s\t%.2f\n", name, ms);
  }
  StartupLog(const StartupLog&) = delete;
  StartupLog& operator=(const StartupLog&) = delete;

  void Add(const char* name) {
    if (!path_.empty()) steps_.emplace_back(name, MillisecondsSinceProcessCreation());
  }

 private:
  std::wstring path_;
  std::vector<std::pair<const char*, double>> steps_;
};

}  // namespace

void StartupStep(const char* name) {
  static StartupLog log;
  log.Add(name);
}
