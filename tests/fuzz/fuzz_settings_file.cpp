// Any "config.ini" through the settings reader and writer: a save of a record reads back as that record whatever
// the file held, a second save of it changes nothing, and a file no write changed keeps its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

namespace {

// Values of every kind a save writes, Shift_JIS among them; no text a save would change.
AppSettingsRecord Saved() {
  AppSettingsRecord r;
  r.LastHost = 3;
  r.TimeOutSec = -45;
  r.TimeOutFlag = true;
  r.LastUser = 2;
  for (int n = 1; n <= kAccountCount; ++n) {
    r.AccountName[n] = n == 2 ? L"" : L"東風 ｱ" + std::to_wstring(n);
    r.AccountID[n] = L"id" + std::to_wstring(n);
    r.AccountPass[n] = n == 4 ? L"" : L"pass東" + std::to_wstring(n);
  }
  r.WindowX = -1440;
  r.WindowY = 2147483647;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  if (IniFile(file).Bytes() != file) std::abort();
  static const AppSettingsRecord saved = Saved();
  const std::string once = WriteSettings(file, saved);
  AppSettingsRecord back;
  ReadSettings(once, back);
  if (back != saved) std::abort();
  if (WriteSettings(once, saved) != once) std::abort();
  return 0;
}
