#include <gtest/gtest.h>

#include "platform/text/Text.h"
#include "settings/PasswordScrambler.h"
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

// A save into no file lays every key out in its section, in the order of kSettingsKeys, the account keys account
// by account; an empty password has no key.
TEST(WriteSettings, LaysOutANewFileWithEveryKeyOfEveryAccount) {
  AppSettingsRecord record = SampleRecord();
  record.AccountPass[2] = L"";
  record.AccountPass[5] = L"x";
  const auto scrambled = [&](int n) { return platform::ToAnsi(*EncodePassword(record.AccountPass[n])); };
  std::string expected =
      "[TimeOut]\r\nTimeOutSec=45\r\nTimeOutFlag=True\r\n[LastConnect]\r\nHost=3\r\nUser=2\r\n[Users]\r\n";
  for (int n = 1; n <= kAccountCount; ++n) {
    const std::string number = std::to_string(n);
    expected += "Name" + number + "=" + platform::ToAnsi(record.AccountName[n]) + "\r\nID" + number + "=id" + number +
                "\r\n";
    if (n != 2) expected += "PassWord" + number + "=" + scrambled(n) + "\r\n";
  }
  expected += "[WindowPosition]\r\nX=-1440\r\nY=2880\r\n";
  EXPECT_EQ(WriteSettings("", record), expected);
}

// The flag is true when its value begins with "TRUE" in any case, read as into a buffer of six bytes: one pair of
// quotes goes, and with exact room the value's last character goes in the closing quote's place.
TEST(ReadSettings, TakesTheFlagForTrueWhenItsValueBeginsWithTrue) {
  const std::pair<const char*, bool> cases[] = {
      {"TimeOutFlag=True", true},     {"TimeOutFlag=TRUEish", true}, {"TimeOutFlag=  true  ", true},
      {"TimeOutFlag=\"TRUE\"", true}, {"TimeOutFlag='true'", true},  {"TimeOutFlag=\"TRUEx\"", true},
      {"TimeOutFlag=\"TRUE", false},  {"TimeOutFlag=TRU", false},    {"TimeOutFlag=False", false},
      {"TimeOutFlag=", false},        {"TimeOutFlag", false},        {"", false},
  };
  for (const auto& [line, flag] : cases) {
    AppSettingsRecord read;
    read.TimeOutFlag = !flag;
    ReadSettings(std::string("[TimeOut]\r\n") + line + "\r\n", read);
    EXPECT_EQ(read.TimeOutFlag, flag) << line;
  }
}

// The longest scrambled password a save writes is read back as the password; one byte longer stays as it is, too
// long to be a password the save wrote.
TEST(ReadSettings, DecodesAPasswordOfTheLongestFormASaveWrites) {
  const std::wstring longest(kTextValueBytes - 1, L'~');
  const std::string scrambled = platform::ToAnsi(*EncodePassword(longest));
  ASSERT_EQ(scrambled.size(), kMaxScrambledPasswordBytes);
  AppSettingsRecord read;
  ReadSettings("[Users]\r\nPassWord1=" + scrambled + "\r\nPassWord2=" + scrambled + "1\r\n", read);
  EXPECT_EQ(read.AccountPass[1], longest);
  EXPECT_EQ(read.AccountPass[2], platform::FromAnsi(scrambled + "1"));
}

// Each account is read from its own keys, the last as much as the first.
TEST(ReadSettings, ReadsEachAccountFromItsOwnKeys) {
  for (int n = 1; n <= kAccountCount; ++n) {
    SCOPED_TRACE(n);
    const std::string number = std::to_string(n);
    const std::string file = "[Users]\r\nName" + number + "=\x93\x8c\r\nID" + number + "=i\r\nPassWord" + number + "=" +
                             platform::ToAnsi(*EncodePassword(L"pw")) + "\r\n";
    AppSettingsRecord read;
    ReadSettings(file, read);
    AppSettingsRecord expected;
    ReadSettings("", expected);
    expected.AccountName[n] = L"東";
    expected.AccountID[n] = L"i";
    expected.AccountPass[n] = L"pw";
    EXPECT_EQ(read, expected);
  }
}

// Whatever the file held, a save of a record reads back as that record, and a second save changes nothing.
TEST(WriteSettings, ASaveReadsBackAsItsRecordWhateverTheFileHeld) {
  const std::pair<const char*, std::string> cases[] = {
      // The end of a file a power cut left: the key after the NUL bytes is found.
      {"a last line ending in NUL bytes", std::string("[Users]\nPassWord4\v\0", 19)},
      {"a key without = where the file ends", "[Users]\r\nName5"},
      {"a key of the same name but for a blank before a NUL", std::string("[Users]\r\nName1 \0\r\nID1\v\0", 23)},
      {"duplicate keys: an emptied password leaves none", "[Users]\r\nPassWord4=&H1CE\r\nPASSWORD4=&H1CF\r\n"},
      {"duplicate sections", "[Users]\r\nName1=a\r\n[USERS]\r\nName1=b\r\nPassWord4=&H1CE\r\n"},
      {"a [] header before the section", "[]\r\nName1=x\r\n[Users]\r\n"},
      {"UTF-16", std::string("\xFF\xFE[\0U\0s\0e\0r\0s\0]\0\n\0P\0a\0s\0s\0W\0o\0r\0d\0004\0=\0x\0", 40)},
      {"UTF-8 without a mark", "; \xE3\x83\xA1\xE3\x83\xA2\n[Users]\nName1=\xE6\x9D\xB1\n"},
  };
  AppSettingsRecord record = SampleRecord();
  record.AccountPass[4] = L"";
  // Only the saved fields.
  record.IDKeys = record.PasswordKeys = record.AllowedKeys = record.ClientPath = L"";
  for (const auto& [what, file] : cases) {
    SCOPED_TRACE(what);
    const std::string once = WriteSettings(file, record);
    AppSettingsRecord back;
    ReadSettings(once, back);
    EXPECT_EQ(back, record);
    EXPECT_EQ(WriteSettings(once, record), once);
  }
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

// The values of which `chosen` holds, given the key and the account number (0 for a key of no account).
template <typename Chosen>
SettingsSelection Selected(Chosen chosen) {
  SettingsSelection selection;
  for (const Value& v : EveryValue()) {
    if (chosen(*v.key, v.number)) selection.Add(*v.key, v.number);
  }
  return selection;
}

// A save may write only some keys (what the run read or changed); every other line stays as the file has it.
TEST(WriteSettings, WritesOnlyTheKeysItIsGiven) {
  const std::string file = "[TimeOut]\r\nTimeOutSec=1\r\n[Users]\r\nName1=old\r\nName3=old\r\nPassWord3=&H205\r\n";
  AppSettingsRecord record;
  ReadSettings("", record);
  record.TimeOutSec = 7;
  record.AccountName[1] = L"a";
  record.AccountName[3] = L"c";
  struct SelectionCase {
    const char* what;
    SettingsSelection writes;
    std::string written;
  };
  const SelectionCase cases[] = {
      {"no key", SettingsSelection{}, file},
      {"the time-out alone", Selected([](const SettingsKey& key, int) { return key.key == "TimeOutSec"; }),
       "[TimeOut]\r\nTimeOutSec=7\r\n[Users]\r\nName1=old\r\nName3=old\r\nPassWord3=&H205\r\n"},
      {"the first account's name alone",
       Selected([](const SettingsKey& key, int account) { return key.key == "Name" && account == 1; }),
       "[TimeOut]\r\nTimeOutSec=1\r\n[Users]\r\nName1=a\r\nName3=old\r\nPassWord3=&H205\r\n"},
      {"the third account: its empty password removes its key",
       Selected([](const SettingsKey&, int account) { return account == 3; }),
       "[TimeOut]\r\nTimeOutSec=1\r\n[Users]\r\nName1=old\r\nName3=c\r\nID3=\r\n"},
      {"the shared keys alone", Selected([](const SettingsKey&, int account) { return account == 0; }),
       "[TimeOut]\r\nTimeOutSec=7\r\nTimeOutFlag=False\r\n[Users]\r\nName1=old\r\nName3=old\r\nPassWord3=&H205\r\n"
       "[LastConnect]\r\nHost=0\r\nUser=0\r\n[WindowPosition]\r\nX=0\r\nY=0\r\n"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WriteSettings(file, record, c.writes), c.written);
  }
  // Given no selection, a save writes every value.
  EXPECT_EQ(WriteSettings(file, record),
            WriteSettings(file, record, Selected([](const SettingsKey&, int) { return true; })));
}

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
