/*
 * Parses the seconds text by hand, stopping at the first non-digit, so "12ab" gives 12.
 */
#include "dialogs/TimeOutSeconds.h"

#include <algorithm>
#include <limits>

#include "settings/AppSettings.h"

std::int32_t TimeOutSecondsOf(std::wstring_view text) {
  if (text.empty()) return kTimeOutSecEmptyBox;
  size_t at = 0;
  const bool negative = text[0] == L'-';
  if (negative || text[0] == L'+') ++at;
  std::int64_t value = 0;
  // One past the largest 32-bit value, so that -2147483648 stays reachable; capping at each digit
  // keeps the 64-bit product from overflowing.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
    value = std::min(value * 10 + (text[at] - L'0'), kLimit);
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}
