#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "settings/OldConfig.h"
#include "tests/settings_records.h"

namespace {

// The fixed key and the account number, padded to the 16 characters before a value.
std::wstring Account(const wchar_t* field, int number) {
  std::wstring line = L"ﾕｰｻﾞｰ" + std::to_wstring(number) + field;
  line.resize(16, L'=');
  return line;
}

TEST(ApplyOldConfigLine, SetsOneFieldPerKnownLine) {
  using Effect = std::function<void(AppSettingsRecord&)>;
  const Effect none = [](AppSettingsRecord&) {};
  struct Case {
    std::wstring line;
    Effect effect;
  };
  const Case cases[] = {
      {L"CurrentVer=1.2", none},
      {L"CurrentVersion 3", none},
      {L"Host=2", [](auto& r) { r.LastHost = 2; }},
      {L"HOST=3", [](auto& r) { r.LastHost = 3; }},
      {L"host=0", [](auto& r) { r.LastHost = 0; }},
      {L"Host:1", [](auto& r) { r.LastHost = 1; }},  // whatever stands between key word and value
      {L"Hostx1", [](auto& r) { r.LastHost = 1; }},
      {L"Host=  -1  ", [](auto& r) { r.LastHost = -1; }},
      {L"Host=+2", [](auto& r) { r.LastHost = 2; }},
      {L"Host=2147483647", [](auto& r) { r.LastHost = 2147483647; }},
      {L"Host=-2147483648", [](auto& r) { r.LastHost = -2147483647 - 1; }},
      {L"Host", none},  // no value at all: nothing to read, so the field stays
      {L"Host=", none},
      {L"Host=abc", none},
      {L"Host=1.5", none},
      {L"Host=&H10", none},
      {L"Host=0x10", none},
      {L"Host=2147483648", none},  // too large for the field
      {L"Host=99999999999999999999", none},
      {L"Host=+-1", none},
      {L"Host=-", none},            // a sign without digits
      {L"Host=-2147483649", none},  // one below the field's range
      {L"TimeOut=19", [](auto& r) { r.TimeOutSec = 19; }},
      {L"Host=1 2", none},
      {L"Host=\uFF12", none},  // a full-width digit
      {L"Hostname=3", none},   // reads "ame=3"
      {L"ＨＯＳＴ=2", none},   // full-width letters are no key word
      {L"TimeOut=30", [](auto& r) { r.TimeOutSec = 30; }},
      {L"timeout=0", [](auto& r) { r.TimeOutSec = 0; }},
      {L"TimeOutFlag=1", none},  // a "TimeOut" line whose value "lag=1" is no number
      {L"TOFlag=1", [](auto& r) { r.TimeOutFlag = true; }},
      {L"TOFlag=0", [](auto& r) { r.TimeOutFlag = false; }},
      {L"TOFlag=2", [](auto& r) { r.TimeOutFlag = false; }},
      {L"TOFlag=-1", [](auto& r) { r.TimeOutFlag = false; }},
      {L"TOFlag=True", none},
      {L"User=4", [](auto& r) { r.LastUser = 4; }},
      {L"UserName=3", none},  // a "User" line: "ame=3"
      {Account(L"UserName", 1) + L"太郎", [](auto& r) { r.AccountName[1] = L"太郎"; }},
      {Account(L"UserName", 5) + L" 花子  ", [](auto& r) { r.AccountName[5] = L" 花子  "; }},  // kept whole
      {Account(L"UserID", 3) + L"x", [](auto& r) { r.AccountID[3] = L"x"; }},
      {Account(L"UserID", 3), none},  // 16 characters: no value
      {Account(L"USERID", 2) + L"abc", [](auto& r) { r.AccountID[2] = L"abc"; }},
      {L"ﾕｰｻﾞｰ4UserID:?*!v", [](auto& r) { r.AccountID[4] = L"v"; }},
      {Account(L"UserPass", 2) + L"&H1CE&H1CF", [](auto& r) { r.AccountPass[2] = L"AB"; }},
      {Account(L"UserPass", 2) + L"secret", [](auto& r) { r.AccountPass[2] = L"secret"; }},
      {Account(L"UserPass", 4) + L"&H1CE&H", [](auto& r) { r.AccountPass[4] = L"&H1CE&H"; }},
      {Account(L"UserPass", 1) + L"V", [](auto& r) { r.AccountPass[1] = L"V"; }},  // one character: clear text
      {Account(L"UserPass", 3) + L"1 ", [](auto& r) { r.AccountPass[3] = L"1 "; }},
      {Account(L"UserName", 6) + L"x", none},
      {Account(L"UserName", 0) + L"x", none},
      {L"ﾕｰｻﾞｰUserName1 x", none},
      {L"ユーザー1UserName= x", none},  // full-width katakana
      {L"", none},
      {L"; a comment", none},
      {L"[Section]", none},
      {std::wstring(L"Host=1\0"
                    L"2",
                    8),
       none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    // From the initial values of start-up, and from a record where "unchanged" and "reset" tell apart.
    for (const AppSettingsRecord& before : {AppSettingsRecord{}, SampleRecord()}) {
      AppSettingsRecord expected = before;
      c.effect(expected);
      AppSettingsRecord actual = before;
      ApplyOldConfigLine(c.line, actual);
      EXPECT_EQ(actual, expected);
    }
  }
}

// The file's lines as the older version read them: any line end, an empty line ends the reading, a line longer
// than the older version ever wrote is passed over.
TEST(ApplyOldConfig, ReadsTheLinesUpToTheFirstEmptyOne) {
  const std::pair<std::string, std::int32_t> cases[] = {
      // the file, then the LastHost it leaves (from 9)
      {"Host=1\r\nUser=2\r\n", 1},
      {"User=2\nHost=1", 1},
      {"User=2\rHost=1\r", 1},
      {"User=2\r\n\r\nHost=1\r\n", 9},
      {"\r\nHost=1\r\n", 9},
      {"User=2\n\rHost=1", 9},  // LF, then a line end at the start of a line
      {"Host=1" + std::string(kMaxOldConfigLineBytes - 6, ' ') + "\r\n", 1},        // the longest line read
      {"Host=1" + std::string(kMaxOldConfigLineBytes - 5, ' ') + "\r\nUser=2", 9},  // one byte more
      {"", 9},
  };
  for (const auto& [file, host] : cases) {
    SCOPED_TRACE(testing::PrintToString(file.substr(0, 40)));
    AppSettingsRecord record;
    record.LastHost = 9;
    ApplyOldConfig(file, record);
    EXPECT_EQ(record.LastHost, host);
  }
}

}  // namespace
