#include <gtest/gtest.h>

#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "tests/settings_records.h"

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

// A file that opens with a byte-order mark is read as Unicode by the profile functions; the settings never are.
TEST(HoldsAnsiSettings, IsFalseForAFileThatOpensWithAByteOrderMark) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},           {"[Users]", true},      {"\xEF\xBB\xBF[Users]", false},
      {"\xFF\xFE[", false}, {"\xFE\xFF\0[", false}, {"\xEF\xBB[", true},
      {"\xFF[", true},      {"x\xFF\xFE", true},
  };
  for (const auto& [bytes, ansi] : cases) EXPECT_EQ(HoldsAnsiSettings(bytes), ansi) << testing::PrintToString(bytes);
}

// One saved value: a row of the key table, and for an account key the account number (0 for the others).
struct Value {
  const SettingsKey* key;
  int number;
};
std::vector<Value> EveryValue() {
  std::vector<Value> values;
  for (const SettingsKey& key : kSettingsKeys) {
    if (!key.PerAccount()) values.push_back({&key, 0});
    for (int n = 1; key.PerAccount() && n <= kAccountCount; ++n) values.push_back({&key, n});
  }
  return values;
}
std::string Name(const Value& v) { return std::string(v.key->key) + (v.number ? std::to_string(v.number) : ""); }

// `record` with the one value `v` made other than it was, in the way `how` (1 or 2) says.
AppSettingsRecord Altered(AppSettingsRecord record, const Value& v, int how) {
  switch (v.key->type) {
    case SettingsValue::Number:
      record.*v.key->number += how;
      break;
    case SettingsValue::Flag:
      record.*v.key->flag = !(record.*v.key->flag);
      break;
    case SettingsValue::Text:
    case SettingsValue::Password:
      (record.*v.key->texts)[v.number] += how == 1 ? L"改" : L"別";
      break;
  }
  return record;
}

// A save over a file that another program changed since the run read it (a sync tool, a restore) writes what the
// run changed and what the file still holds as read; what changed only in the file stays as the file has it.
TEST(ValuesToWrite, LeavesEachValueThatOnlyTheFileChanged) {
  const AppSettingsRecord loaded = SampleRecord();
  for (const Value& v : EveryValue()) {
    for (const bool runChanged : {false, true}) {
      for (const bool fileChanged : {false, true}) {
        SCOPED_TRACE(Name(v) + (runChanged ? " run changed" : "") + (fileChanged ? " file changed" : ""));
        const AppSettingsRecord run = runChanged ? Altered(loaded, v, 1) : loaded;
        const AppSettingsRecord file = fileChanged ? Altered(loaded, v, 2) : loaded;
        const SettingsSelection chosen = ValuesToWrite(loaded, run, file);
        for (const Value& other : EveryValue()) {
          const bool left = other.key == v.key && other.number == v.number && fileChanged && !runChanged;
          EXPECT_EQ(chosen.Has(*other.key, other.number), !left) << Name(other);
        }
      }
    }
  }
}

// A save writes the values it is given and no other; every other value keeps what the file holds.
TEST(WriteSettings, WritesOnlyTheChosenValues) {
  const AppSettingsRecord inFile = SampleRecord();
  const std::string bytes = WriteSettings("", inFile);
  for (const Value& v : EveryValue()) {
    SCOPED_TRACE(Name(v));
    AppSettingsRecord other = inFile;
    for (const Value& each : EveryValue()) other = Altered(other, each, 1);
    SettingsSelection one;
    one.Add(*v.key, v.number);
    AppSettingsRecord read;
    ReadSettings(WriteSettings(bytes, other, one), read);
    AppSettingsRecord expected = Altered(inFile, v, 1);
    EXPECT_TRUE(SameSavedValues(read, expected)) << testing::PrintToString(read);
  }
  AppSettingsRecord read;
  ReadSettings(WriteSettings(bytes, AppSettingsRecord{}, SettingsSelection{}), read);
  EXPECT_TRUE(SameSavedValues(read, inFile));
}

// The saved fields alone count: the key filter's sets and the client's path are no settings of the file.
TEST(SameSavedValues, ComparesTheSavedFieldsOnly) {
  const AppSettingsRecord sample = SampleRecord();
  AppSettingsRecord unsaved = sample;
  unsaved.IDKeys = unsaved.PasswordKeys = unsaved.AllowedKeys = unsaved.ClientPath = L"other";
  EXPECT_TRUE(SameSavedValues(sample, unsaved));
  for (const Value& v : EveryValue()) EXPECT_FALSE(SameSavedValues(sample, Altered(sample, v, 1))) << Name(v);
}

}  // namespace
