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

// A save keeps every password of up to 254 bytes, the longest a value of the file ever delivered, whatever its
// characters; one byte more of single-byte characters, or a double-byte character more, and it would come back cut.
TEST(PasswordFitsSettings, HoldsEveryPasswordOfUpTo254Bytes) {
  const std::pair<std::wstring, bool> cases[] = {
      {L"", true},
      {std::wstring(60, L'a'), true},
      {std::wstring(254, L'~'), true},
      {std::wstring(255, L'a'), false},
      {std::wstring(211, L'漢'), true},  // six bytes each: 1266
      {std::wstring(212, L'漢'), false},
      {std::wstring(254, L'ｱ'), true},
      {std::wstring(252, L'a') + L'漢', true},  // 254 bytes: 1260 + 6
      {std::wstring(253, L'a') + L'漢', false},
  };
  for (const auto& [password, fits] : cases) {
    EXPECT_EQ(PasswordFitsSettings(password), fits) << password.size() << " " << static_cast<int>(password.back());
  }
}

TEST(KeepOutLongPasswords, EmptiesOnlyThePasswordsASaveWouldCutAndNamesTheirAccounts) {
  AppSettingsRecord record;
  for (int n = 1; n <= kAccountCount; ++n) record.AccountPass[n] = std::wstring(254, L'p');
  // The first and the last account too: every account is looked at.
  for (const int n : {1, 2, 5}) record.AccountPass[n] += L'x';
  record.AccountPass[4] = std::wstring(1000, L'q');
  AppSettingsRecord expected = record;
  expected.AccountPass[1] = expected.AccountPass[2] = expected.AccountPass[4] = expected.AccountPass[5] = L"";
  EXPECT_EQ(KeepOutLongPasswords(record), (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(record, expected);
  EXPECT_EQ(PasswordsKeptOutMessage({2, 4}),
            L"ユーザー 2、4 のパスワードは長すぎるため、読み込めませんでした。\nﾕｰｻﾞｰ情報管理で設定し直してください。");
  EXPECT_EQ(PasswordsKeptOutMessage({5}),
            L"ユーザー 5 のパスワードは長すぎるため、読み込めませんでした。\nﾕｰｻﾞｰ情報管理で設定し直してください。");
}

}  // namespace
