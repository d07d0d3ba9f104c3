// The settings file numbers its accounts 1 to 5 (Name1 to Name5): each number has a text of its own, read alike
// through a record that may change and one that may not.
#include <gtest/gtest.h>

#include "settings/AppSettings.h"

namespace {

TEST(AccountTexts, EachNumberFromOneToFiveHoldsItsOwnText) {
  AccountTexts texts;
  for (int number = 1; number <= 5; ++number) texts[number] = L"text" + std::to_wstring(number);
  const AccountTexts& read = texts;
  for (int number = 1; number <= 5; ++number) {
    EXPECT_EQ(texts[number], L"text" + std::to_wstring(number));
    EXPECT_EQ(read[number], L"text" + std::to_wstring(number));
  }
}

}  // namespace
