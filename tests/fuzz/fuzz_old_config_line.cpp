// One line of the older settings file, as the reader hands it over, applied to a filled record: at most one
// field changes, and an account text that changes holds the line from position 17 on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/Text.h"
#include "settings/OldConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader hands over no longer line.
  if (size > kMaxOldConfigLineBytes) return 0;
  const std::wstring line = platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(data), size));
  static const AppSettingsRecord before = [] {
    AppSettingsRecord filled;
    filled.LastHost = filled.TimeOutSec = filled.LastUser = 12345;
    filled.TimeOutFlag = true;
    for (int n = 1; n <= kAccountCount; ++n) {
      filled.AccountName[n] = filled.AccountID[n] = filled.AccountPass[n] = L"\x1";
    }
    return filled;
  }();
  AppSettingsRecord after = before;
  ApplyOldConfigLine(line, after);

  int changed = (after.LastHost != before.LastHost) + (after.TimeOutSec != before.TimeOutSec) +
                (after.TimeOutFlag != before.TimeOutFlag) + (after.LastUser != before.LastUser);
  for (int n = 1; n <= kAccountCount; ++n) {
    for (const auto field : {&AppSettingsRecord::AccountName, &AppSettingsRecord::AccountID}) {
      if ((after.*field)[n] == (before.*field)[n]) continue;
      ++changed;
      if (line.size() <= 16 || (after.*field)[n] != line.substr(16)) std::abort();
    }
    if (after.AccountPass[n] != before.AccountPass[n]) ++changed;
  }
  if (changed > 1 || after.WindowX != 0 || after.WindowY != 0 || !after.ClientPath.empty()) std::abort();
  return 0;
}
