#include <aclapi.h>
#include <sddl.h>

#include <gmock/gmock.h>

#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/files/Files.h"
#include "platform/Handle_win32.h"
#include "platform/text/Text.h"
#include "platform/text/Unicode.h"
#include "settings/IniFile.h"
#include "settings/PasswordScrambler.h"
#include "tests/profile_rules.h"
#include "tests/settings_records.h"
#include "tests/wine/settings_folder.h"

namespace {

using SettingsStore = SettingsFolderTest;

// The byte counts in the tests below rest on this conversion giving one byte for a Latin letter
// and two for a kanji.
std::string Sjis(const std::wstring& text) { return platform::ToAnsi(text); }

// The file's lines without their line ends, blank lines left out.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    // getline cuts at the line feed alone, so the carriage return goes first; a line holding
    // nothing else then counts as blank.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST_F(SettingsStore, MissingFileGivesTheDefaultsAndCreatesNothing) {
  AppSettings = SampleRecord();
  LoadConfig();
  AppSettingsRecord expected;
  expected.TimeOutSec = kTimeOutSecDefault;
  expected.IDKeys = L"ids";
  expected.PasswordKeys = L"pw";
  expected.AllowedKeys = L"ak";
  expected.ClientPath = L"C:\\mj\\mj.exe";
  EXPECT_EQ(AppSettings, expected);
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(SettingsStore, ReadsShiftJisValuesAndCutsTheirTrailingBlanks) {
  WriteBytes(L"config.ini", Sjis(L"[TimeOut]\r\nTimeOutSec=0\r\n"
                                 L"[LastConnect]\r\nHost=3\r\nUser=-1\r\n"
                                 L"[WindowPosition]\r\nX=1440\r\nY=abc\r\n"
                                 L"[Users]\r\nName1=東風 太郎\u3000\u3000\r\nID1=ｱｲｳ   \r\nPassWord1=&H842D&H23E\r\n"
                                 L"Name2=\"  quoted  \"\r\nPassWord2=secret\r\nPassWord3=x\r\n"
                                 L"name4=lower-case key\r\nID4=\r\n"));
  LoadConfig();
  AppSettingsRecord expected;
  expected.LastHost = 3;
  expected.LastUser = -1;
  expected.WindowX = 1440;
  expected.AccountName[1] = L"東風 太郎";
  expected.AccountID[1] = L"ｱｲｳ";
  expected.AccountPass[1] = L"あｱ";
  expected.AccountName[2] = L"  quoted";
  expected.AccountPass[2] = L"secret";  // clear text in the file is used as it stands
  expected.AccountPass[3] = L"x";       // so is a single character
  expected.AccountName[4] = L"lower-case key";
  EXPECT_EQ(AppSettings, expected);
}

TEST_F(SettingsStore, TimeOutFlagIsTrueWhenTheValueBeginsWithTrue) {
  // The value is judged as text after outer blanks and quotes are gone: TRUEish passes because
  // only its beginning counts, while the numbers 1 and -1 are both false.
  const std::pair<const char*, bool> cases[] = {
      {"TimeOutFlag=True", true},     {"TimeOutFlag=TRUE", true},
      {"TimeOutFlag=true", true},     {"timeoutflag=tRuE", true},
      {"TimeOutFlag=TRUEish", true},  {"TimeOutFlag= true ", true},
      {"TimeOutFlag=\"true\"", true}, {"TimeOutFlag=False", false},
      {"TimeOutFlag=1", false},       {"TimeOutFlag=-1", false},
      {"TimeOutFlag=", false},        {"TimeOutFlag=tru", false},
      {"TimeOutFlag=T RUE", false},   {"TimeOutFlag=\x82\x94\x82\x92\x82\x95\x82\x85", false},  // full-width
      {"Other=True", false},                                                                    // no such key
  };
  for (const auto& [line, flag] : cases) {
    SCOPED_TRACE(line);
    WriteBytes(L"config.ini", std::string("[TimeOut]\r\n") + line + "\r\n");
    // Starting from the opposite value makes a load that leaves the flag alone fail, also for the
    // missing key.
    AppSettings.TimeOutFlag = !flag;
    LoadConfig();
    EXPECT_EQ(AppSettings.TimeOutFlag, flag);
  }
}

TEST_F(SettingsStore, TimeOutSecDefaultsOnlyWhenTheKeyIsMissing) {
  // A key that is there but has no leading digits reads as 0, not as the default; 12abc gives the
  // digits before the letters, 12.
  const std::pair<const char*, int> cases[] = {
      {"TimeOutSec=0", 0},      {"TimeOutSec=45", 45}, {"TimeOutSec=-5", -5},
      {"TimeOutSec=12abc", 12}, {"TimeOutSec=abc", 0}, {"Other=1", 20},
  };
  for (const auto& [line, seconds] : cases) {
    SCOPED_TRACE(line);
    WriteBytes(L"config.ini", std::string("[TimeOut]\r\n") + line + "\r\n");
    LoadConfig();
    EXPECT_EQ(AppSettings.TimeOutSec, seconds);
  }
}

TEST_F(SettingsStore, HugeTimeOutSecLoadsAndSavesBackWhatWasRead) {
  WriteBytes(L"config.ini", "[TimeOut]\r\nTimeOutSec=99999999999999999999\r\n");
  LoadConfig();
  // The number does not fit an int, and the test does not fix what it turns into. It asks only
  // that the value read once survives a save and a second load.
  const int loaded = AppSettings.TimeOutSec;
  SaveConfig();
  AppSettings = {};
  LoadConfig();
  EXPECT_EQ(AppSettings.TimeOutSec, loaded);
}

TEST_F(SettingsStore, TextValuesArriveAsTheirFirst254Bytes) {
  // 200 kanji take 400 bytes, well over the limit. 254 bytes hold 127 of them exactly. With one
  // Latin letter in front 253 bytes remain, where 126 kanji take 252, so the last byte stays
  // unused and the text ends at 253 bytes.
  const std::wstring kanji(200, L'漢');
  WriteBytes(L"config.ini", Sjis(L"[Users]\r\nName1=" + std::wstring(300, L'a') + L"\r\nName2=" + kanji +
                                 L"\r\nName3=a" + kanji + L"\r\n"));
  LoadConfig();
  EXPECT_EQ(AppSettings.AccountName[1], std::wstring(254, L'a'));
  EXPECT_EQ(AppSettings.AccountName[2], std::wstring(127, L'漢'));
  // The cut would split a character: the character goes whole.
  EXPECT_EQ(AppSettings.AccountName[3], L"a" + std::wstring(126, L'漢'));
}

TEST_F(SettingsStore, AFreshFileHoldsTheKeysInTheirOrderAndNoKeyForAnEmptyPassword) {
  AppSettings = SampleRecord();
  AppSettings.AccountPass[2] = L"";
  AppSettings.AccountPass[3] = L"x";
  AppSettings.AccountName[4] = L"";
  AppSettings.AccountID[4] = L"";
  AppSettings.AccountPass[5] = L"";
  SaveConfig();
  const std::optional<std::string> file = ReadBytes(L"config.ini");
  ASSERT_TRUE(file.has_value());
  // Each section once, where its first key is; the passwords scrambled, an empty one without its key.
  std::vector<std::string> expected;
  std::string_view section;
  ForEachSavedKey([&](const SettingsKey& key, int account) {
    if (key.section != section) {
      section = key.section;
      expected.push_back(std::string("[").append(section).append("]"));
    }
    if (const auto value = SavedValue(AppSettings, key, account))
      expected.push_back(KeyName(key, account) + "=" + *value);
  });
  const std::vector<std::string> lines = Lines(*file);
  EXPECT_EQ(lines, expected);
  EXPECT_THAT(lines, testing::IsSupersetOf({"PassWord3=&H205", "Name4=", "ID4="}));
  EXPECT_THAT(lines, testing::Not(testing::Contains(testing::StartsWith("PassWord2="))));
  EXPECT_TRUE(WorkingCopies().empty());
}

TEST_F(SettingsStore, SaveAndLoadKeepEverySavedFieldAndTouchNoOther) {
  AppSettings = SampleRecord();
  SaveConfig();
  // A second save over the first, as an exit that waits for a sign-in makes.
  AppSettings.AccountName[5] = L"五郎";
  // The first save wrote a key for this password. The second has to remove it, or the load below
  // would bring the old password back.
  AppSettings.AccountPass[1] = L"";
  AppSettings.LastHost = 1;
  SaveConfig();
  const AppSettingsRecord saved = AppSettings;
  AppSettingsRecord expected = saved;
  // The marker text is put in both records, so a load that overwrites one of these four fields
  // shows up as a difference.
  expected.IDKeys = expected.PasswordKeys = expected.AllowedKeys = expected.ClientPath = L"other";
  AppSettings = {};
  AppSettings.IDKeys = AppSettings.PasswordKeys = AppSettings.AllowedKeys = AppSettings.ClientPath = L"other";
  LoadConfig();
  EXPECT_EQ(AppSettings, expected);
}

TEST_F(SettingsStore, SaveRemovesThePasswordKeyOfAnEmptyPasswordAndKeepsWhatItDoesNotKnow) {
  WriteBytes(L"config.ini",
             "; kept by hand\r\n[Extra]\r\nfoo=bar\r\n[Users]\r\nNote=hello\r\nName1=old\r\nPassWord1=&H1CE\r\n");
  AppSettings.AccountName[1] = L"n";
  AppSettings.AccountID[1] = L"i";
  SaveConfig();
  // A missing file becomes an empty list of lines, so the checks below fail in the ordinary way
  // instead of the test ending in an exception.
  const std::vector<std::string> lines = Lines(ReadBytes(L"config.ini").value_or(""));
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("; kept by hand"));
  EXPECT_TRUE(has("[Extra]"));
  EXPECT_TRUE(has("foo=bar"));
  EXPECT_TRUE(has("Note=hello"));
  EXPECT_TRUE(has("Name1=n"));
  EXPECT_TRUE(has("ID1=i"));
  // rfind with position 0 can match only at the start of the line, so a result of 0 means that the
  // line begins with PassWord.
  for (const std::string& line : lines) EXPECT_NE(line.rfind("PassWord", 0), 0u) << line;
  LoadConfig();
  EXPECT_EQ(AppSettings.AccountPass[1], L"");
}

TEST_F(SettingsStore, AFailedSaveLeavesTheOldFileByteForByteAndNoWorkingCopy) {
  // The odd spacing and the blank line would hardly survive a rewrite, so equal bytes show that
  // the file was not written at all.
  const std::string old = "[Users]\r\nName1=old\r\n  odd  =  spacing  \r\n\r\n[TimeOut]\r\nTimeOutSec=7\r\n";
  WriteBytes(L"config.ini", old);
  AppSettings = SampleRecord();
  {
    // Another program holds the file without letting it be replaced.
    const platform::UniqueFile holder(
        CreateFileW(PathOf(L"config.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    // Sharing for reading alone blocks both ways to save: replacing the file needs delete sharing,
    // and writing into it needs write sharing. With write sharing added, as in
    // AFileHeldWithoutDeleteSharingTakesTheSaveInPlace, the save succeeds.
    ASSERT_TRUE(holder);
    EXPECT_FALSE(SaveConfig());
  }
  EXPECT_EQ(ReadBytes(L"config.ini"), old);
  EXPECT_TRUE(WorkingCopies().empty());
}

// The longest password the dialog takes comes back whole, in every account.
TEST_F(SettingsStore, AFiftyCharacterPasswordComesBackUnchanged) {
  const std::wstring longest = L"zZ9" + std::wstring(47, L'z');
  ASSERT_EQ(longest.size(), 50u);
  // Accounts are numbered from 1, so the loop runs up to and including kAccountCount.
  for (int n = 1; n <= kAccountCount; ++n) AppSettings.AccountPass[n] = longest;
  SaveConfig();
  AppSettings = {};
  LoadConfig();
  for (int n = 1; n <= kAccountCount; ++n) EXPECT_EQ(AppSettings.AccountPass[n], longest) << n;
}

// A password longer than the dialog takes, typed into the file in clear or scrambled, loads whole and survives
// saves and loads; one that no save keeps whole is kept out, named, and leaves no key.
TEST_F(SettingsStore, PasswordsOfTheFileSurviveSavesOrAreKeptOut) {
  const std::wstring lastFits = std::wstring(252, L'p') + L"漢";
  for (const std::wstring& password : {std::wstring(51, L'a'), L"Z" + std::wstring(59, L'9'), std::wstring(254, L'p'),
                                       lastFits, std::wstring(L"V"), std::wstring(L"1")}) {
    for (const bool scrambled : {false, true}) {
      SCOPED_TRACE(testing::Message() << password.size() << (scrambled ? " scrambled" : " clear"));
      WriteBytes(L"config.ini", Sjis(L"[Users]\r\nPassWord3=" + (scrambled ? *EncodePassword(password) : password)));
      AppSettings = {};
      EXPECT_TRUE(LoadConfig().empty());
      EXPECT_EQ(AppSettings.AccountPass[3], password);
      for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(SaveConfig());
        AppSettings = {};
        LoadConfig();
        EXPECT_EQ(AppSettings.AccountPass[3], password);
      }
    }
  }
  WriteBytes(L"config.ini", Sjis(L"[Users]\r\nPassWord2=" + std::wstring(253, L'p') + L"漢\r\nPassWord4=" +
                                 *EncodePassword(std::wstring(255, L'q')) + L"\r\nPassWord5=fits\r\n"));
  EXPECT_EQ(LoadConfig(), (std::vector<int>{2, 4}));
  EXPECT_EQ(AppSettings.AccountPass[2], L"");
  EXPECT_EQ(AppSettings.AccountPass[4], L"");
  EXPECT_EQ(AppSettings.AccountPass[5], L"fits");
  ASSERT_TRUE(SaveConfig());
  const std::string saved = ReadBytes(L"config.ini").value_or("");
  EXPECT_EQ(saved.find("PassWord2"), std::string::npos);
  EXPECT_EQ(saved.find("PassWord4"), std::string::npos);
}

// An editor or a sync program that holds the file open without letting it be replaced: the save goes into the
// file itself rather than being lost, and leaves no working copy.
TEST_F(SettingsStore, AFileHeldWithoutDeleteSharingTakesTheSaveInPlace) {
  WriteBytes(L"config.ini", "[Extra]\r\nkept=1\r\n[Users]\r\nName1=old\r\n");
  AppSettings = SampleRecord();
  {
    const platform::UniqueFile holder(CreateFileW(PathOf(L"config.ini").c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                  nullptr));
    ASSERT_TRUE(holder);
    EXPECT_TRUE(SaveConfig());
    // Checked while the other handle is still open, so the save itself must have cleared its copy
    // away.
    EXPECT_TRUE(WorkingCopies().empty());
  }
  const AppSettingsRecord saved = AppSettings;
  AppSettings = {};
  // The file does not carry these four, so they are copied over for the whole-record comparison to
  // hold.
  AppSettings.IDKeys = saved.IDKeys;
  AppSettings.PasswordKeys = saved.PasswordKeys;
  AppSettings.AllowedKeys = saved.AllowedKeys;
  AppSettings.ClientPath = saved.ClientPath;
  LoadConfig();
  EXPECT_EQ(AppSettings, saved);
  EXPECT_NE(ReadBytes(L"config.ini").value_or("").find("kept=1"), std::string::npos);
}

// In place, a shorter content takes the file's whole length in one write, and the end is then set: what remains is
// exactly the new file, without the old one's tail.
TEST_F(SettingsStore, ASaveInPlaceLeavesExactlyTheNewFile) {
  const std::string old = "[Users]\r\nName1=" + std::string(300, 'n') + "\r\nPassWord1=&H1CE\r\n[Extra]\r\nkept=1\r\n";
  WriteBytes(L"config.ini", old);
  AppSettings = {};
  AppSettings.AccountName[1] = L"short";
  const platform::UniqueFile holder(CreateFileW(PathOf(L"config.ini").c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                nullptr));
  ASSERT_TRUE(holder);
  EXPECT_TRUE(SaveConfig());
  EXPECT_EQ(ReadBytes(L"config.ini"), WriteSettings(old, AppSettings));
  EXPECT_TRUE(WorkingCopies().empty());
}

// The file is read whole once: a file held without read sharing is waited for a moment, and one held longer is not
// "no settings": the run has the defaults and saves nothing over it.
TEST_F(SettingsStore, AFileHeldAtTheLoadIsWaitedForAMomentAndOtherwiseNeverWrittenOver) {
  const std::string file = "[LastConnect]\r\nHost=2\r\n[Users]\r\nName1=one\r\nName2=two\r\n";
  WriteBytes(L"config.ini", file);
  {
    platform::UniqueFile holder(
        CreateFileW(PathOf(L"config.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    // Let go well inside the retries.
    std::thread release([&] {
      Sleep(platform::kReadRetryMs * 2);
      holder.reset();
    });
    LoadConfig();
    release.join();
    EXPECT_EQ(UnreadSettingsFile(), L"");
    EXPECT_EQ(AppSettings.LastHost, 2);
    EXPECT_EQ(AppSettings.AccountName[2], L"two");
  }
  {
    const platform::UniqueFile holder(
        CreateFileW(PathOf(L"config.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    AppSettings = SampleRecord();
    EXPECT_TRUE(LoadConfig().empty());
    EXPECT_EQ(UnreadSettingsFile(), L"config.ini");
    EXPECT_EQ(AppSettings.LastHost, 0);
    EXPECT_EQ(AppSettings.TimeOutSec, kTimeOutSecDefault);
    EXPECT_EQ(AppSettings.AccountName[1], L"");
  }
  // Free again, the file still takes no save from this run.
  AppSettings.AccountName[1] = L"typed this run";
  EXPECT_FALSE(SaveConfig());
  EXPECT_EQ(ReadBytes(L"config.ini"), file);
  EXPECT_TRUE(WorkingCopies().empty());
}

// Each rule of the reading as the real functions answer it, row by row; the host pins the same rows on the
// settings reader. A file of its own for each row: Wine keeps a file it has read until its time stamp changes.
TEST_F(SettingsStore, TheProfileFunctionsAnswerByEachRuleAsTheReaderDoes) {
  int file = 0;
  const auto put = [&](const std::string& bytes) {
    const std::wstring path = PathOf(L"rule-" + std::to_wstring(++file) + L".ini");
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
    return platform::ToAnsi(path);
  };
  for (const profile_rules::StringRule& rule : profile_rules::StringRules()) {
    SCOPED_TRACE(rule.rule);
    for (const profile_rules::StringCase& c : rule.cases) {
      SCOPED_TRACE(c.what);
      std::string buffer(c.buffer, '\0');
      GetPrivateProfileStringA("S", "k", "-", buffer.data(), static_cast<DWORD>(c.buffer), put(c.file).c_str());
      EXPECT_EQ(platform::FromAnsi(buffer.c_str()), c.value);
    }
  }
  for (const profile_rules::IntRule& rule : profile_rules::IntRules()) {
    SCOPED_TRACE(rule.rule);
    for (const profile_rules::IntCase& c : rule.cases) {
      SCOPED_TRACE(c.value);
      std::string line = "[S]\r\nk=";
      line.append(c.value).append("\r\n");
      const std::string path = put(line);
      EXPECT_EQ(static_cast<std::int32_t>(GetPrivateProfileIntA("S", "k", 99, path.c_str())), c.number);
    }
  }
}

// Every form Notepad saves config.ini in with a mark is read, and a save writes it back in that form, changing only
// the lines of the keys it writes: "Unicode" (UTF-16 LE with its mark) and "Unicode big endian" as Windows reads
// and keeps them; "UTF-8 (BOM)" read as UTF-8, where Windows would take the mark for part of the first line;
// "ANSI" as ever.
TEST_F(SettingsStore, EveryFormNotepadSavesIsReadAndKeptInItsForm) {
  // A file that holds every key the save writes, so that only the changed one's line differs afterwards.
  const auto file = [](std::wstring_view name1) {
    std::wstring text =
        L"; メモ ♪ 控え\r\n[TimeOut]\r\nTimeOutSec=30\r\nTimeOutFlag=False\r\n\r\n"
        L"[LastConnect]   ; 最後に使ったサーバー\nHost=2\nUser=0\n[Users]\r\n";
    text += name1;
    text += L"\r\nID1=demo\r\n";
    for (int n = 2; n <= kAccountCount; ++n)
      text += L"Name" + std::to_wstring(n) + L"=\r\nID" + std::to_wstring(n) + L"=\r\n";
    return text + L"[WindowPosition]\r\nX=0\r\nY=0";
  };
  const std::wstring before = file(L"  Name1 = 東風"), after = file(L"  Name1 =南");
  // The ANSI file holds no ♪: its code page has none.
  const auto ansi = [](std::wstring text) { return Sjis(text.replace(text.find(L'♪'), 1, L"*")); };
  struct FormCase {
    const char* what;
    std::string before, after;
  };
  const FormCase cases[] = {
      {"UTF-16 LE", "\xFF\xFE" + platform::ToUtf16(before, false), "\xFF\xFE" + platform::ToUtf16(after, false)},
      {"UTF-16 BE", "\xFE\xFF" + platform::ToUtf16(before, true), "\xFE\xFF" + platform::ToUtf16(after, true)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + platform::ToUtf8(before), "\xEF\xBB\xBF" + platform::ToUtf8(after)},
      {"ANSI", ansi(before), ansi(after)},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetSettingsFolder(folder_);
    WriteBytes(L"config.ini", c.before);
    AppSettings = {};
    LoadConfig();
    EXPECT_EQ(UnreadSettingsFile(), L"");
    EXPECT_EQ(AppSettings.AccountName[1], L"東風");
    EXPECT_EQ(AppSettings.AccountID[1], L"demo");
    EXPECT_EQ(AppSettings.LastHost, 2);
    AppSettings.AccountName[1] = L"南";
    EXPECT_TRUE(SaveConfig());
    EXPECT_EQ(ReadBytes(L"config.ini"), c.after);
    AppSettings = {};
    LoadConfig();
    EXPECT_EQ(AppSettings.AccountName[1], L"南");
    EXPECT_EQ(AppSettings.LastHost, 2);
  }
}

// Notepad's "UTF-8" (no mark) is read in the ANSI code page as the profile functions read it, its Japanese garbled
// (the start tells the user, IsPlainUtf8); a save writes back no name the run did not change.
TEST_F(SettingsStore, APlainUtf8FileIsReadAsWindowsReadsItAndNoNameIsWrittenBackOverIt) {
  std::wstring text = L"[Users]\r\nName1=東風\r\nID1=demo\r\nName2=あ\r\nID2=\r\n";
  for (int n = 3; n <= kAccountCount; ++n)
    text += L"Name" + std::to_wstring(n) + L"=\r\nID" + std::to_wstring(n) + L"=\r\n";
  const std::string file = platform::ToUtf8(text) +
                           "[TimeOut]\r\nTimeOutSec=30\r\nTimeOutFlag=False\r\n[LastConnect]\r\nHost=0\r\nUser=0\r\n"
                           "[WindowPosition]\r\nX=0\r\nY=0\r\n";
  ASSERT_TRUE(IsPlainUtf8(file));
  WriteBytes(L"config.ini", file);
  LoadConfig();
  std::string buffer(255, '\0');
  const std::string path = Sjis(PathOf(L"config.ini"));
  for (const int n : {1, 2}) {
    const std::string key = "Name" + std::to_string(n);
    GetPrivateProfileStringA("Users", key.c_str(), "", buffer.data(), 255, path.c_str());
    EXPECT_EQ(AppSettings.AccountName[n], platform::FromAnsi(buffer.c_str())) << key;
  }
  EXPECT_EQ(AppSettings.AccountName[1], L"譚ｱ鬚ｨ");
  EXPECT_TRUE(SaveConfig());
  EXPECT_EQ(ReadBytes(L"config.ini"), file);
  AppSettings.AccountName[3] = L"南";
  EXPECT_TRUE(SaveConfig());
  std::string changed = file;
  changed.insert(changed.find("Name3=") + 6, Sjis(L"南"));
  EXPECT_EQ(ReadBytes(L"config.ini"), changed);
}

// Windows' and Wine's profile functions read a UTF-16 file as Unicode, through the ANSI functions too, and find
// what a save wrote into it.
TEST_F(SettingsStore, TheProfileFunctionsReadASavedUtf16File) {
  WriteBytes(L"config.ini", "\xFF\xFE" + platform::ToUtf16(L"[Users]\r\nName1=東風\r\n", false));
  LoadConfig();
  AppSettings.AccountName[2] = L"南 家";
  AppSettings.LastHost = 3;
  ASSERT_TRUE(SaveConfig());
  const std::string path = Sjis(PathOf(L"config.ini"));
  std::string buffer(255, '\0');
  for (const auto& [section, key, value] :
       {std::tuple{"Users", "Name1", L"東風"}, std::tuple{"Users", "Name2", L"南 家"},
        std::tuple{"LastConnect", "Host", L"3"}}) {
    SCOPED_TRACE(key);
    const DWORD length = GetPrivateProfileStringA(section, key, "-", buffer.data(), 255, path.c_str());
    EXPECT_EQ(platform::FromAnsi(std::string_view(buffer.data(), length)), value);
  }
  EXPECT_EQ(GetPrivateProfileIntA("LastConnect", "Host", 0, path.c_str()), 3u);
}

// Working copies that saves cut off left behind are removed; one that cannot be removed, and names planted where
// the working copy used to go, hold up nothing: each save writes a copy under a fresh name of its own.
TEST_F(SettingsStore, LeftoversAndPlantedNamesHoldUpNoSave) {
  WriteBytes(L"config.ini.tmp", "[Users]\r\nName1=from a version before\r\n");
  WriteBytes(L"config.ini.0123456789ABCDEF.tmp", "[Users]\r\nName1=cut off\r\nJunk=1\r\n");
  WriteBytes(L"config.ini.stuck.tmp", "[Users]\r\nName1=left over\r\n");
  ASSERT_TRUE(SetFileAttributesW(PathOf(L"config.ini.stuck.tmp").c_str(), FILE_ATTRIBUTE_READONLY));
  std::filesystem::create_directory(PathOf(L"config.ini.planted.tmp"));
  // The second save runs with whatever the first could not remove still in place, and so shows
  // that such remains do not block later saves either.
  for (const wchar_t* name : {L"first", L"second"}) {
    AppSettings.AccountName[1] = name;
    EXPECT_TRUE(SaveConfig());
    AppSettings = {};
    LoadConfig();
    EXPECT_EQ(AppSettings.AccountName[1], name);
  }
  // Junk stood only in a leftover copy; finding it here would mean that a save had built on that
  // copy instead of on a fresh one.
  EXPECT_EQ(ReadBytes(L"config.ini").value_or("").find("Junk"), std::string::npos);
  std::vector<std::wstring> left = WorkingCopies();
  std::sort(left.begin(), left.end());
  std::vector<std::wstring> expected = {L"config.ini.planted.tmp"};
  // Whether a read-only file can be deleted depends on the system, so both outcomes are accepted.
  // The planted folder must remain. "planted" sorts before "stuck", so appending keeps the
  // expected list in order.
  if (std::filesystem::exists(PathOf(L"config.ini.stuck.tmp"))) expected.push_back(L"config.ini.stuck.tmp");
  EXPECT_EQ(left, expected);
  // The read-only mark comes off again because it can keep the file from being deleted along with
  // its folder.
  SetFileAttributesW(PathOf(L"config.ini.stuck.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A working copy that another copy of the program is still writing (held open, as a save holds its copy) is not
// removed by this save's clean-up; once let go, the next save removes it.
TEST_F(SettingsStore, TheCleanUpLeavesAWorkingCopyThatASaveStillHolds) {
  WriteBytes(L"config.ini.0123456789ABCDEF.tmp", "[Users]\r\nName1=being written\r\n");
  {
    const platform::UniqueFile held(CreateFileW(PathOf(L"config.ini.0123456789ABCDEF.tmp").c_str(), GENERIC_WRITE, 0,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    AppSettings.AccountName[1] = L"mine";
    EXPECT_TRUE(SaveConfig());
    EXPECT_EQ(WorkingCopies(), std::vector<std::wstring>{L"config.ini.0123456789ABCDEF.tmp"});
  }
  EXPECT_TRUE(SaveConfig());
  EXPECT_TRUE(WorkingCopies().empty());
}

TEST_F(SettingsStore, ASaveThatCannotWriteLeavesNothingBehind) {
  // A folder in place of the file.
  std::filesystem::create_directory(PathOf(L"config.ini"));
  AppSettings = SampleRecord();
  EXPECT_FALSE(SaveConfig());
  EXPECT_TRUE(std::filesystem::is_directory(PathOf(L"config.ini")));
  EXPECT_TRUE(std::filesystem::is_empty(PathOf(L"config.ini")));
  EXPECT_TRUE(WorkingCopies().empty());
  // A folder under the file's name loads like a missing file: the defaults replace the sample
  // values set above.
  LoadConfig();
  EXPECT_EQ(AppSettings.TimeOutSec, kTimeOutSecDefault);
  EXPECT_EQ(AppSettings.AccountName[1], L"");

  // A folder that does not exist.
  SetSettingsFolder(PathOf(L"missing"));
  // A save does not create its own folder; it reports failure and leaves the disk as it was.
  EXPECT_FALSE(SaveConfig());
  EXPECT_FALSE(std::filesystem::exists(PathOf(L"missing")));
}

// Gives the S-1-... form of a SID, or an empty string when the conversion fails. Windows allocates
// the text, which LocalFree must release; the returned wstring is copied before the owner does so.
std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return {};
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(text, &LocalFree);
  return text;
}

// Returns the SID as bytes of its own, since the one in TOKEN_USER points into the local buffer
// and would dangle after the return. An empty vector means that the token could not be read.
std::vector<BYTE> CurrentUserSid() {
  platform::UniqueKernelHandle token;
  BYTE user[256];
  DWORD size = sizeof user;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()) ||
      !GetTokenInformation(token.get(), TokenUser, user, size, &size)) {
    return {};
  }
  const auto* sid = static_cast<const BYTE*>(reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
  return std::vector<BYTE>(sid, sid + GetLengthSid(const_cast<BYTE*>(sid)));
}

// A summary of a file's access list. entries counts entries of each kind, also denials and partial
// rights, while allowed_full lists only full grants. Comparing both therefore proves that no
// further entry is there.
struct AccessList {
  bool is_protected = false;
  size_t entries = 0;
  std::vector<std::wstring> allowed_full;  // who may do everything, sorted
};

std::optional<AccessList> ReadAccessList(const std::wstring& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // dacl points into the descriptor's memory, so this one release covers both and must wait until
  // the entries have been read.
  const std::unique_ptr<void, decltype(&LocalFree)> owner(descriptor, &LocalFree);
  AccessList list;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  // A null list means that Windows grants everyone full access. It is reported as a failure so
  // that nobody mistakes it for a list with no entries, which grants nothing.
  if (!dacl || !GetSecurityDescriptorControl(descriptor, &control, &revision)) return std::nullopt;
  // A protected list takes no entries from the parent folder.
  list.is_protected = (control & SE_DACL_PROTECTED) != 0;
  list.entries = dacl->AceCount;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) return std::nullopt;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // The type is tested before the mask, because the header alone is common to all entry types.
    // The mask must contain each bit of FILE_ALL_ACCESS; a partial overlap does not count.
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS) {
      // SidStart is just the first four bytes of the SID; the rest follows it within the entry, so
      // its address serves as the SID.
      list.allowed_full.push_back(SidText(&allowed->SidStart));
    }
  }
  std::sort(list.allowed_full.begin(), list.allowed_full.end());
  return list;
}

// Whether the file system keeps a protected access list as it was set. Wine's does not: it turns the list into
// Unix mode bits and reports a list made up from them.
bool KeepsAccessLists(const std::wstring& scratch) {
  // Tries it out: gives the scratch file a protected list with a single entry for the current user
  // and reads it back. A failed step counts as no. The scratch file's own list is lost, so pass a
  // file that no check depends on.
  const std::vector<BYTE> user = CurrentUserSid();
  BYTE buffer[512];
  auto* acl = reinterpret_cast<PACL>(buffer);
  if (user.empty() || !InitializeAcl(acl, sizeof buffer, ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, const_cast<BYTE*>(user.data()))) {
    return false;
  }
  // The call takes a pointer to writable text, hence the copy.
  std::wstring name = scratch;
  if (SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                            nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::optional<AccessList> list = ReadAccessList(scratch);
  return list && list->is_protected && list->entries == 1;
}

// The file holds the passwords: only the user, SYSTEM and the Administrators may open it, whatever the folder
// allows, both when a save creates it and when it replaces it.
TEST_F(SettingsStore, TheSavedFileIsOpenToTheUserSystemAndAdministratorsAlone) {
  WriteBytes(L"scratch", "");
  if (!KeepsAccessLists(PathOf(L"scratch"))) GTEST_SKIP() << "this file system keeps no access lists";
  // The temporary vector lives until SidText has returned. It is not empty here, because
  // KeepsAccessLists has already answered no if the user's SID could not be read. The two fixed
  // SIDs are SYSTEM and the Administrators.
  std::vector<std::wstring> expected = {SidText(CurrentUserSid().data()), L"S-1-5-18", L"S-1-5-32-544"};
  std::sort(expected.begin(), expected.end());
  // The order matters: the first round finds no config.ini and creates it, the second replaces
  // that file, and the third starts again from a file with the folder's own access list.
  for (const char* when : {"created", "replaced", "written in place"}) {
    SCOPED_TRACE(when);
    if (std::string_view(when) == "written in place") {
      // A file as the folder makes it, held by another program: the save goes into the file.
      std::filesystem::remove(PathOf(L"config.ini"));
      WriteBytes(L"config.ini", "[Users]\r\nName1=old\r\n");
      const platform::UniqueFile holder(CreateFileW(PathOf(L"config.ini").c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                    nullptr));
      // Writing into an existing file does not change its access list, so here the save has to set
      // the list on the file as a step of its own.
      EXPECT_TRUE(SaveConfig());
    } else {
      EXPECT_TRUE(SaveConfig());
    }
    const std::optional<AccessList> list = ReadAccessList(PathOf(L"config.ini"));
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->is_protected);
    // Three entries and three full grants together rule out a fourth entry, for example one
    // inherited from the folder.
    EXPECT_EQ(list->entries, 3u);
    EXPECT_EQ(list->allowed_full, expected);
  }
}

// Windows refuses to replace a file that is open anywhere as an access refusal, where Wine names the sharing
// violation: the error Windows gives is handed in, and the file itself tells a file held by another program
// (written in place) from one that may not be replaced (the save fails).
TEST_F(SettingsStore, AReplaceRefusedAsAnAccessIsToldByTheFileItself) {
  using platform::FileResult;
  WriteBytes(L"config.ini", "[Users]\r\nName1=old\r\n");
  const std::wstring path = PathOf(L"config.ini");
  {
    const platform::UniqueFile holder(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    // The same error code gives Shared here and Refused below; the state of the file at the time
    // of the call makes the difference, so the holder must still be open.
    EXPECT_EQ(platform::ReplaceFailure(path, ERROR_ACCESS_DENIED), FileResult::Shared);
  }
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(platform::ReplaceFailure(path, ERROR_ACCESS_DENIED), FileResult::Refused);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
  // Nobody holds the file any more, so this answer comes from the error code alone, as does the
  // one for a full disk.
  EXPECT_EQ(platform::ReplaceFailure(path, ERROR_SHARING_VIOLATION), FileResult::Shared);
  EXPECT_EQ(platform::ReplaceFailure(path, ERROR_DISK_FULL), FileResult::Failed);
}

TEST_F(SettingsStore, BadFilesLoadWithoutHarm) {
  // The cases cover broken two-byte characters, UTF-16 text, NUL bytes and lines of 1 << 20 =
  // 1048576 bytes. Those with NULs go through Bytes, because a std::string made straight from a
  // literal ends at its first NUL.
  const std::string cases[] = {
      "[Users]\r\nName1=\x81\r\nID1=\xff\xfe\x80\xa0\x81\x7f\r\nPassWord1=\x82&H1CE\r\n",
      Bytes("\xff\xfe[\0U\0s\0e\0r\0s\0]\0\r\0\n\0"),
      Bytes("[Users]\r\nName1=a\0b\r\n\0\0\0\x01\x02[TimeOut]\r\nTimeOutSec=5\r\n"),
      "[Users]\r\nName1=" + std::string(1 << 20, 'x') + "\r\nID1=after\r\n",
      std::string(1 << 20, '\x82'),
  };
  for (const std::string& bytes : cases) {
    WriteBytes(L"config.ini", bytes);
    LoadConfig();
    // The limit counts bytes in the ANSI encoding, so the text is converted back before it is
    // measured.
    EXPECT_LE(platform::ToAnsi(AppSettings.AccountName[1]).size(), 254u);
  }
  // The last case has neither a section nor a key, so the name must be empty and not left over
  // from the case before.
  EXPECT_EQ(AppSettings.AccountName[1], L"");
  // The file has to go first, as a folder cannot be created under a name that is taken.
  std::filesystem::remove(PathOf(L"config.ini"));
  std::filesystem::create_directory(PathOf(L"config.ini"));
  LoadConfig();
  EXPECT_EQ(AppSettings.TimeOutSec, kTimeOutSecDefault);
}

}  // namespace
