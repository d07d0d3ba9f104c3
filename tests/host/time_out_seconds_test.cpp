#include <gtest/gtest.h>

#include <limits>

#include "dialogs/TimeOutSeconds.h"
#include "settings/AppSettings.h"

namespace {

TEST(TimeOutSecondsOf, TheEmptyBoxHasItsOwnValueOtherwiseTheLeadingWholeNumber) {
  const struct {
    std::wstring_view text;
    std::int32_t seconds;
  } cases[] = {
      {L"", kTimeOutSecEmptyBox},
      {L"45", 45},
      {L"0", 0},
      {L"00", 0},
      {L"07", 7},
      {L"-5", -5},  // a value from the settings file, shown as it was
      {L"+3", 3},
      {L"12abc", 12},
      {L"abc", 0},
      {L"-", 0},
      {std::wstring_view(L"123", 2), 12},  // a box's text ends where its view ends
      {L"2147483647", std::numeric_limits<std::int32_t>::max()},
      {L"99999999999", std::numeric_limits<std::int32_t>::max()},
      {L"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {L"-99999999999", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeOutSecondsOf(c.text), c.seconds) << testing::PrintToString(std::wstring(c.text));
}

}  // namespace
