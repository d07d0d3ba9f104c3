// Start-up time and memory of mirunoa.exe against the smallest window program, under the same Wine: from
// CreateProcess to a shown window whose thread answers a sent message (its start-up is over), then the
// process's working set once it has settled, then the time a WM_CLOSE takes to end it. Rounds alternate between
// the two programs; MIRUNOA_STARTUP_ROUNDS sets how many (default 15).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/wine/program_process.h"

namespace {

struct Sample {
  double startMs = 0, closeMs = 0;
  double workingSetMb = 0, peakMb = 0;
};

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The process's shown top-level window that answers a sent message; null until then.
HWND ReadyWindow(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found = nullptr;
  } search{pid};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s.pid || !IsWindowVisible(window) || !(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION)) {
          return TRUE;
        }
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found && standin_test::Send(search.found, WM_NULL, 0, 0) ? search.found : nullptr;
}

// One start, measure and close of `exe` in `folder`; false when it did not come up or go down in time.
bool Measure(const std::wstring& exe, const std::wstring& folder, Sample& sample) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + exe + L"\"";
  LARGE_INTEGER started, ready, ended;
  QueryPerformanceCounter(&started);
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &info)) {
    return false;
  }
  const platform::UniqueKernelHandle process(info.hProcess), thread(info.hThread);
  HWND window = nullptr;
  const ULONGLONG deadline = GetTickCount64() + standin_test::kWaitMs;
  while (!(window = ReadyWindow(info.dwProcessId)) && GetTickCount64() < deadline) Sleep(1);
  QueryPerformanceCounter(&ready);
  if (!window) {
    TerminateProcess(process.get(), 1);
    return false;
  }
  sample.startMs = Milliseconds(started, ready);
  Sleep(500);  // what it allocates on its first messages counts too
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(process.get(), &memory, sizeof memory);
  sample.workingSetMb = static_cast<double>(memory.WorkingSetSize) / (1 << 20);
  sample.peakMb = static_cast<double>(memory.PeakWorkingSetSize) / (1 << 20);
  QueryPerformanceCounter(&started);
  PostMessageW(window, WM_CLOSE, 0, 0);
  const bool closed = WaitForSingleObject(process.get(), standin_test::kWaitMs) == WAIT_OBJECT_0;
  QueryPerformanceCounter(&ended);
  sample.closeMs = Milliseconds(started, ended);
  if (!closed) TerminateProcess(process.get(), 1);
  return closed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct Figures {
  std::vector<double> start, close, workingSet, peak;
  void Add(const Sample& s) {
    start.push_back(s.startMs);
    close.push_back(s.closeMs);
    workingSet.push_back(s.workingSetMb);
    peak.push_back(s.peakMb);
  }
};

void PrintLine(const char* what, const std::vector<double>& program, const std::vector<double>& minimal,
               const char* unit) {
  const double a = Median(program), b = Median(minimal);
  std::printf("%-22s mirunoa.exe %8.1f %s (max %.1f)   minimal window %8.1f %s (max %.1f)   ratio %.2f\n", what, a,
              unit, *std::max_element(program.begin(), program.end()), b, unit,
              *std::max_element(minimal.begin(), minimal.end()), b > 0 ? a / b : 0.0);
}

}  // namespace

int main() {
  const char* asked = std::getenv("MIRUNOA_STARTUP_ROUNDS");
  const int rounds = asked ? std::max(1, std::atoi(asked)) : 15;
  const std::wstring minimal = standin_test::WindowsPath(MIRUNOA_MINIMAL_EXE);
  // A hidden window of its own keeps the desktop up between the rounds, as a user's desktop is: without one
  // Wine would start its desktop process again for each program.
  const HWND keeper = CreateWindowExW(0, L"STATIC", L"keeper", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  Figures program, smallest;
  int failures = 0;
  // One start of each before the rounds: the first start of a program reads its image from disk.
  for (int round = -1; round < rounds; ++round) {
    program_test::ProgramFolder folder;
    folder.Write(L"config.ini", L"[Users]\nName1=デモ\nID1=demo01\nPassWord1=demo\n");
    Sample a, b;
    const bool okA = Measure(folder.ExePath(), folder.Path(), a);
    const bool okB = Measure(minimal, folder.Path(), b);
    if (round < 0) continue;
    failures += !okA + !okB;
    if (okA) program.Add(a);
    if (okB) smallest.Add(b);
  }
  if (program.start.empty() || smallest.start.empty()) {
    std::printf("start-up benchmark: no program came up (%d failures)\n", failures);
    return 1;
  }
  std::printf("start-up benchmark: %d rounds each (medians), %d failed starts\n", rounds, failures);
  PrintLine("start to ready window", program.start, smallest.start, "ms");
  PrintLine("WM_CLOSE to exit", program.close, smallest.close, "ms");
  PrintLine("working set", program.workingSet, smallest.workingSet, "MB");
  PrintLine("peak working set", program.peak, smallest.peak, "MB");
  DestroyWindow(keeper);
  return failures == 0 ? 0 : 1;
}
