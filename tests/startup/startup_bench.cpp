// Start-up time and memory of mirunoa.exe against two yardsticks under the same Wine, the smallest window
// program and a fair one that does the least the program's start-up needs: from CreateProcess to a shown window
// whose thread answers a sent message (its start-up is over), then the process's working set once it has
// settled, then the time a WM_CLOSE takes to end it. Rounds alternate between the three programs;
// MIRUNOA_STARTUP_ROUNDS sets how many (default 15). Then as many starts of the program alone with its step
// timing on give the breakdown of its start-up.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

struct Search {
  DWORD pid;
  HWND found = nullptr;
};
BOOL CALLBACK MatchShownWindow(HWND window, LPARAM data) {
  auto& s = *reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != s.pid || !IsWindowVisible(window) || !(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION)) {
    return TRUE;
  }
  s.found = window;
  return FALSE;
}

// The process's shown top-level window that answers a sent message; null until then.
HWND ReadyWindow(DWORD pid) {
  Search search{pid};
  EnumWindows(&MatchShownWindow, reinterpret_cast<LPARAM>(&search));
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

void PrintLine(const char* what, const std::vector<double>& program, const char* yardstick,
               const std::vector<double>& other, const char* unit) {
  const double a = Median(program), b = Median(other);
  std::printf("%-22s mirunoa.exe %8.1f %s (max %.1f)   %s %8.1f %s (max %.1f)   ratio %.2f\n", what, a, unit,
              *std::max_element(program.begin(), program.end()), yardstick, b, unit,
              *std::max_element(other.begin(), other.end()), b > 0 ? a / b : 0.0);
}

void PrintComparison(const Figures& program, const char* yardstick, const Figures& other) {
  PrintLine("start to ready window", program.start, yardstick, other.start, "ms");
  PrintLine("WM_CLOSE to exit", program.close, yardstick, other.close, "ms");
  PrintLine("working set", program.workingSet, yardstick, other.workingSet, "MB");
  PrintLine("peak working set", program.peak, yardstick, other.peak, "MB");
}

// The program's own start-up steps (MIRUNOA_STARTUP_TIMES), in the order they ran, with the milliseconds since
// its process was created at the end of each.
struct Steps {
  std::vector<std::string> names;
  std::map<std::string, std::vector<double>> times;

  void Read(const std::wstring& file) {
    std::ifstream in{std::filesystem::path(file)};
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::string name = line.substr(0, tab);
      if (!times.contains(name)) names.push_back(name);
      times[name].push_back(std::atof(line.c_str() + tab + 1));
    }
  }

  void Print(const std::vector<double>& ready) const {
    std::printf("start-up steps of mirunoa.exe, medians of %zu starts (ms since its process was created):\n",
                ready.size());
    double before = 0;
    for (const std::string& name : names) {
      const double at = Median(times.at(name));
      std::printf("  %-40s %8.1f   (+%.1f)\n", name.c_str(), at, at - before);
      before = at;
    }
    const double shown = Median(ready);
    std::printf("  %-40s %8.1f   (+%.1f)\n", "window shown and answering", shown, shown - before);
  }
};

}  // namespace

int main() {
  const char* asked = std::getenv("MIRUNOA_STARTUP_ROUNDS");
  const int rounds = asked ? std::max(1, std::atoi(asked)) : 15;
  const std::wstring minimal = standin_test::WindowsPath(MIRUNOA_MINIMAL_EXE);
  const std::wstring fair = standin_test::WindowsPath(MIRUNOA_FAIR_EXE);
  // A hidden window of its own keeps the desktop up between the rounds, as a user's desktop is: without one
  // Wine would start its desktop process again for each program.
  const HWND keeper = CreateWindowExW(0, L"STATIC", L"keeper", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                      nullptr);
  const std::wstring config = L"[Users]\nName1=デモ\nID1=demo01\nPassWord1=demo\n";
  Figures program, smallest, fairest;
  int failures = 0;
  // One start of each before the rounds: the first start of a program reads its image from disk.
  for (int round = -1; round < rounds; ++round) {
    program_test::ProgramFolder folder;
    folder.Write(L"config.ini", config);
    Sample a, b, c;
    const bool okA = Measure(folder.ExePath(), folder.Path(), a);
    const bool okB = Measure(minimal, folder.Path(), b);
    const bool okC = Measure(fair, folder.Path(), c);
    if (round < 0) continue;
    failures += !okA + !okB + !okC;
    if (okA) program.Add(a);
    if (okB) smallest.Add(b);
    if (okC) fairest.Add(c);
  }
  // Then the program alone with its step timing switched on, kept apart so that it weighs on no figure above.
  Steps steps;
  std::vector<double> timedReady;
  for (int round = 0; round < rounds; ++round) {
    program_test::ProgramFolder folder;
    folder.Write(L"config.ini", config);
    const std::wstring times = folder.FilePath(L"startup-times.txt");
    SetEnvironmentVariableW(L"MIRUNOA_STARTUP_TIMES", times.c_str());
    Sample sample;
    const bool ok = Measure(folder.ExePath(), folder.Path(), sample);
    SetEnvironmentVariableW(L"MIRUNOA_STARTUP_TIMES", nullptr);
    failures += !ok;
    if (!ok) continue;
    steps.Read(times);
    timedReady.push_back(sample.startMs);
  }
  DestroyWindow(keeper);
  if (program.start.empty() || smallest.start.empty() || fairest.start.empty()) {
    std::printf("start-up benchmark: no program came up (%d failures)\n", failures);
    return 1;
  }
  std::printf("start-up benchmark: %d interleaved rounds of the three programs (medians), %d failed starts\n", rounds,
              failures);
  std::printf("against the minimal window (a window of a dozen lines):\n");
  PrintComparison(program, "minimal", smallest);
  std::printf("against the fair window (controls, common controls 6, a notification-area icon):\n");
  PrintComparison(program, "fair", fairest);
  if (!timedReady.empty()) steps.Print(timedReady);
  return failures == 0 ? 0 : 1;
}
