#include "settings/OldConfig.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/AsciiCase.h"
#include "platform/text/Text.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsStore.h"

namespace {

// Decimal digits with an optional sign, blanks around them ignored; anything else, an overflow included, is not
// a whole number.
std::optional<std::int32_t> WholeNumber(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(L" \t") - first + 1);
  const bool negative = text.front() == L'-';
  if (negative || text.front() == L'+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
    if (value > std::int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  value = negative ? -value : value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The value of a line: its characters from `position` (counted from 1) to the end.
std::wstring_view ValueFrom(std::wstring_view line, size_t position) {
  return line.size() >= position ? line.substr(position - 1) : std::wstring_view{};
}

bool ApplyNumberLine(std::wstring_view line, AppSettingsRecord& record) {
  struct NumberLine {
    std::wstring_view word;
    size_t position;
    void (*apply)(AppSettingsRecord&, std::int32_t);
  };
  static constexpr NumberLine kLines[] = {
      {L"Host", 6, [](AppSettingsRecord& r, std::int32_t n) { r.LastHost = n; }},
      {L"TimeOut", 9, [](AppSettingsRecord& r, std::int32_t n) { r.TimeOutSec = n; }},
      {L"TOFlag", 8, [](AppSettingsRecord& r, std::int32_t n) { r.TimeOutFlag = n == 1; }},
      {L"User", 6, [](AppSettingsRecord& r, std::int32_t n) { r.LastUser = n; }},
  };
  for (const NumberLine& known : kLines) {
    if (!ascii_case::StartsWith(line, known.word)) continue;
    if (const std::optional<std::int32_t> number = WholeNumber(ValueFrom(line, known.position))) {
      known.apply(record, *number);
    }
    return true;
  }
  return false;
}

// "ﾕｰｻﾞｰ" (half-width, one byte each in Shift_JIS), the account number and the field word; the value always
// starts at position 17, and a line of 16 characters or fewer sets nothing.
void ApplyAccountLine(std::wstring_view line, AppSettingsRecord& record) {
  constexpr size_t kValuePosition = 17;
  for (int number = 1; number <= kAccountCount; ++number) {
    const std::wstring account = L"ﾕｰｻﾞｰ" + std::to_wstring(number);
    const std::wstring_view value = ValueFrom(line, kValuePosition);
    if (ascii_case::StartsWith(line, account + L"UserName")) {
      if (!value.empty()) record.AccountName[number] = value;
      return;
    }
    if (ascii_case::StartsWith(line, account + L"UserID")) {
      if (!value.empty()) record.AccountID[number] = value;
      return;
    }
    if (ascii_case::StartsWith(line, account + L"UserPass")) {
      if (!value.empty()) record.AccountPass[number] = DecodePassword(value);
      return;
    }
  }
}

}  // namespace

void ApplyOldConfigLine(std::wstring_view line, AppSettingsRecord& record) {
  if (ascii_case::StartsWith(line, L"CurrentVer")) return;
  if (ApplyNumberLine(line, record)) return;
  ApplyAccountLine(line, record);
}

void ApplyOldConfig(std::string_view bytes, AppSettingsRecord& record) {
  // CR and LF are never the second byte of a Shift_JIS character, so the bytes can be split before conversion.
  // An empty line ends the reading, as it always has: the lines after it are not read.
  for (size_t at = 0; at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n';) {
    const size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    if (end - at <= kMaxOldConfigLineBytes) ApplyOldConfigLine(platform::FromAnsi(bytes.substr(at, end - at)), record);
    at = end + (bytes.substr(end).starts_with("\r\n") ? 2 : 1);
  }
}
