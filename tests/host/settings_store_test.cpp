#include <gtest/gtest.h>

#include "settings/SettingsStore.h"

namespace {

TEST(TrimTrailingBlanks, CutsOnlyTheTrailingRunOfBlanksIdeographicSpacesAndNuls) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"", L""},
      {L"   ", L""},
      {L"abc", L"abc"},
      {L"  a b  ", L"  a b"},
      {L"名前\u3000", L"名前"},
      {std::wstring(L"value\0   ", 9), L"value"},
      {std::wstring(L"a \u3000\0 \0", 6), L"a"},
      {L"a\t", L"a\t"},
      {std::wstring(L"a\0b ", 4), std::wstring(L"a\0b", 3)},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(TrimTrailingBlanks(text), trimmed);
}

}  // namespace
