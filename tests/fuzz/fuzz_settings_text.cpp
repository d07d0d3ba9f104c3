// A text value of "config.ini" through the settings reader: cut to whole Shift_JIS characters of 254 bytes at most
// and trimmed, as the profile functions answer it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/Text.h"
#include "settings/SettingsStore.h"

namespace {

std::wstring NameOf(std::string_view value) {
  AppSettingsRecord record;
  ReadSettings("[Users]\r\nName1=" + std::string(value) + "\r\n", record);
  return record.AccountName[1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view value(reinterpret_cast<const char*>(data), size);
  // A value ends at the line's end, and the profile functions' strings at a NUL.
  value = value.substr(0, value.find_first_of(std::string_view("\0\r\n", 3)));
  const std::wstring text = NameOf(value);

  if (platform::ToAnsi(text).size() > kTextValueBytes - 1) std::abort();
  if (!text.empty() && std::wstring_view(L" \u3000\0", 3).find(text.back()) != std::wstring_view::npos) std::abort();
  // A text once saved reads back as it is, so the settings do not drift from start to start; only a text in quotes
  // loses them, and one that begins or ends with a blank or a control character of the blank kind (left by quotes
  // in the file) loses those, as the profile functions read and write them.
  const auto blank = [](wchar_t c) { return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == L' '; };
  const bool quoted = text.size() > 1 && (text[0] == L'"' || text[0] == L'\'') && text.back() == text[0];
  const bool kept = text.empty() || (!quoted && !blank(text.front()) && !blank(text.back()));
  AppSettingsRecord record;
  record.AccountName[1] = text;
  AppSettingsRecord back;
  ReadSettings(WriteSettings("", record), back);
  if (kept && back.AccountName[1] != text) std::abort();
  return 0;
}
