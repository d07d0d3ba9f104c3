// How long the start's settings read (LoadConfig) and the close's save (SaveConfig) take on a file of five
// accounts, under the real file system. Prints the median and the slowest of each; not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "tests/bench/bench_clock.h"

namespace {

AppSettingsRecord FiveAccounts(int round) {
  AppSettingsRecord r;
  r.LastHost = round % 4;
  r.TimeOutSec = 20 + round % 2;
  r.TimeOutFlag = true;
  r.LastUser = 2;
  for (int n = 1; n <= kAccountCount; ++n) {
    r.AccountName[n] = L"東風 太郎" + std::to_wstring(n);
    r.AccountID[n] = L"id" + std::to_wstring(n);
    r.AccountPass[n] = L"password" + std::to_wstring(n);
  }
  r.WindowX = 1440;
  r.WindowY = 2880 + round;
  return r;
}

void Report(const char* name, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%s: median %.2f ms, slowest %.2f ms (%zu runs)\n", name, times[times.size() / 2], times.back(),
              times.size());
}

}  // namespace

int main() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"mirunoa-settings-bench-" + std::to_wstring(GetCurrentProcessId());
  std::filesystem::create_directories(folder);
  SetSettingsFolder(folder);
  constexpr int kRuns = 40;
  std::vector<double> loads, saves;
  for (int round = 0; round < kRuns; ++round) {
    AppSettings = FiveAccounts(round);
    double start = NowMs();
    SaveConfig();
    saves.push_back(NowMs() - start);
    AppSettings = {};
    start = NowMs();
    LoadConfig();
    loads.push_back(NowMs() - start);
  }
  Report("start's settings read (LoadConfig)", loads);
  Report("close's save (SaveConfig)", saves);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
