#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Handle_win32.h"
#include "platform/text/Text.h"
#include "settings/PasswordScrambler.h"
#include "settings/OldConfig.h"
#include "tests/settings_records.h"
#include "tests/wine/read_only_folder.h"
#include "tests/wine/settings_folder.h"

namespace {

using OldConfigConversion = SettingsFolderTest;

// Watches from a second thread for the box titled "ミルノア", notes its text and closes it, for as long as it
// runs (at most 30 s).
class MessageBoxCloser {
 public:
  MessageBoxCloser() : thread_([this] { Watch(); }) {}
  ~MessageBoxCloser() { Stop(); }
  // The texts of the boxes it closed.
  std::vector<std::wstring> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return texts_;
  }

 private:
  void Watch() {
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (!stop_ && GetTickCount64() < deadline) {
      const HWND box = FindWindowW(L"#32770", L"ミルノア");
      if (box && IsWindowVisible(box)) {
        wchar_t text[512] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 512);
        texts_.push_back(text);
        PostMessageW(box, WM_CLOSE, 0, 0);
        while (IsWindow(box) && GetTickCount64() < deadline) Sleep(10);
      }
      Sleep(20);
    }
  }

  std::atomic<bool> stop_{false};
  std::vector<std::wstring> texts_;
  std::thread thread_;
};

const std::wstring kNotice = L"旧バージョンの設定ファイルが見つかりました\"config.ini\"へ設定を移行します...";
const std::string kUser = "\xd5\xb0\xbb\xde\xb0";  // "ﾕｰｻﾞｰ" in Shift_JIS

// An account line: the key padded to the 16 characters before the value.
std::string Account(int number, const std::string& field, const std::string& value) {
  std::string line = kUser + std::to_string(number) + field;
  line.resize(16, ' ');
  return line + value;
}

// The older file's lines, each ended by `end`: every line the conversion knows.
std::string EveryLine(const char* end) {
  const std::string lines[] = {"CurrentVer=1.5",
                               "Host=2",
                               "TimeOut=30",
                               "TOFlag=1",
                               "User=1",
                               Account(1, "UserName", "\x93\x8c\x95\x97 \x91\xbe\x98\x59"),
                               Account(1, "UserID", "taro01"),
                               Account(1, "UserPass", "&H842D&H23E"),
                               Account(5, "UserName", "\xb6\xc5")};
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

// What the conversion reads from the file, line ends and bad bytes of every kind.
TEST_F(OldConfigConversion, ConvertsTheOlderFileLineByLine) {
  using Effect = std::function<void(AppSettingsRecord&)>;
  const auto every = [](AppSettingsRecord& r) {
    r.LastHost = 2;
    r.TimeOutSec = 30;
    r.TimeOutFlag = true;
    r.LastUser = 1;
    r.AccountName[1] = L"東風 太郎";
    r.AccountID[1] = L"taro01";
    r.AccountPass[1] = L"あｱ";
    r.AccountName[5] = L"ｶﾅ";
  };
  struct Case {
    const char* what;
    std::string bytes;
    Effect effect;
  };
  const Case cases[] = {
      {"CR LF line ends", EveryLine("\r\n"), every},
      {"LF line ends", EveryLine("\n"), every},
      {"CR line ends", EveryLine("\r"), every},
      {"no line end after the last line", "TOFlag=0\r\nHost=3", [](auto& r) { r.LastHost = 3; }},
      {"an empty line ends the reading", "Host=2\r\n\r\nTimeOut=30\r\n", [](auto& r) { r.LastHost = 2; }},
      {"an empty first line reads nothing", "\r\nHost=2\r\n", [](auto&) {}},
      {"an empty file", "", [](auto&) {}},
      {"key words in any case", "host=1\r\nTOFLAG=1\r\n" + Account(2, "USERID", "x"),
       [](auto& r) {
         r.LastHost = 1;
         r.TimeOutFlag = true;
         r.AccountID[2] = L"x";
       }},
      {"account values are taken whole", Account(3, "UserName", " abc  \x81\x40"),
       [](auto& r) { r.AccountName[3] = L" abc  \u3000"; }},
      {"a line as long as a line may be", Account(1, "UserName", std::string(kMaxOldConfigLineBytes - 16, 'x')),
       [](auto& r) { r.AccountName[1] = std::wstring(kMaxOldConfigLineBytes - 16, L'x'); }},
      {"a longer line is passed over",
       Account(1, "UserName", std::string(kMaxOldConfigLineBytes - 15, 'x')) + "\r\nHost=3\r\n",
       [](auto& r) { r.LastHost = 3; }},
      {"lines across the reading's pieces",
       [] {
         std::string lines;
         while (lines.size() < 100 * 1024) lines += std::string(4000, '\x82') + "\r\n";
         return lines + "User=4\r\n";
       }(),
       [](auto& r) { r.LastUser = 4; }},
      {"a file as long as it may be",
       [] {
         std::string bytes = "Host=3\r\n";
         while (bytes.size() < kMaxOldConfigBytes) bytes += std::string(1000, 'z') + "\r\n";
         bytes.resize(kMaxOldConfigBytes - 8);
         return bytes + "\r\nUser=4";
       }(),
       [](auto& r) {
         r.LastHost = 3;
         r.LastUser = 4;
       }},
      {"binary bytes and invalid Shift_JIS",
       Bytes("\x81\xff\x00\x01\x7f\x80junk\r\nHost=\x82\xa0\r\nHo\0st=1\r\nUser=4\r\n"),
       [](auto& r) { r.LastUser = 4; }},
      {"numbers that do not read leave their fields", "Host=x\r\nTimeOut=\r\nTOFlag=yes\r\nUser=1.5\r\n", [](auto&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(PathOf(L"config.ini"));
    WriteBytes(L"kavren.ini", c.bytes);
    AppSettings = {};
    ImportOldConfig();
    EXPECT_EQ(ReadBytes(L"kavren.ini"), c.bytes);
    EXPECT_TRUE(IsFile(L"config.ini"));
    AppSettingsRecord expected;
    c.effect(expected);
    EXPECT_EQ(AppSettings, expected);
  }
}

// Without a "TimeOut" line the new file says 0 seconds, and the 20 seconds of a missing key no longer apply;
// trailing blanks of an account value go when the new file is read.
TEST_F(OldConfigConversion, TheNewFileLoadsBackWhatWasConverted) {
  WriteBytes(L"kavren.ini", "Host=3\r\nTOFlag=1\r\n" + Account(2, "UserName", "abc  \x81\x40") + "\r\n" +
                                Account(2, "UserPass", "&H1CE") + "\r\n");
  ImportOldConfig();
  AppSettingsRecord expected = AppSettings;
  expected.AccountName[2] = L"abc";
  AppSettings = {};
  LoadConfig();
  EXPECT_EQ(AppSettings, expected);
  EXPECT_EQ(AppSettings.TimeOutSec, 0);
  EXPECT_EQ(AppSettings.AccountPass[2], L"A");
}

TEST_F(OldConfigConversion, TellsTheUserOnceAndConvertsOnce) {
  const std::string old = "Host=2\r\n" + Account(1, "UserID", "id") + "\r\n";
  WriteBytes(L"kavren.ini", old);
  {
    MessageBoxCloser closer;
    EXPECT_EQ(MigrateOldConfig(), Conversion::Saved);
    EXPECT_EQ(closer.Stop(), std::vector<std::wstring>{kNotice});
  }
  EXPECT_TRUE(IsFile(L"config.ini"));
  EXPECT_EQ(AppSettings.LastHost, 2);
  EXPECT_EQ(AppSettings.AccountID[1], L"id");
  EXPECT_EQ(ReadBytes(L"kavren.ini"), old);

  const std::optional<std::string> converted = ReadBytes(L"config.ini");
  MessageBoxCloser closer;
  EXPECT_EQ(MigrateOldConfig(), Conversion::None);
  EXPECT_TRUE(closer.Stop().empty());
  EXPECT_EQ(ReadBytes(L"config.ini"), converted);
}

TEST_F(OldConfigConversion, NoMessageAndNoConversionWithoutAReadableOlderFileAlone) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"both files",
       [&] {
         WriteBytes(L"kavren.ini", "Host=2\r\n");
         WriteBytes(L"config.ini", "[x]\r\n");
       }},
      {"neither file", [] {}},
      {"a folder named kavren.ini", [&] { std::filesystem::create_directory(PathOf(L"kavren.ini")); }},
      {"a folder named config.ini does not hide a missing older file",
       [&] { std::filesystem::create_directory(PathOf(L"config.ini")); }},
      {"an older file longer than it may be",
       [&] { WriteBytes(L"kavren.ini", "Host=2\r\n" + std::string(kMaxOldConfigBytes - 7, 'z')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(PathOf(L"kavren.ini"));
    std::filesystem::remove_all(PathOf(L"config.ini"));
    c.arrange();
    const std::optional<std::string> before = ReadBytes(L"config.ini");
    MessageBoxCloser closer;
    EXPECT_EQ(MigrateOldConfig(), Conversion::None);
    EXPECT_TRUE(closer.Stop().empty());
    EXPECT_EQ(ReadBytes(L"config.ini"), before);
    EXPECT_EQ(AppSettings, AppSettingsRecord{});
  }
}

// An older file that another program holds (a backup or a virus scan at the first start) is not "no older file":
// the run keeps the defaults and writes no "config.ini", so that the next start converts it.
TEST_F(OldConfigConversion, AnOlderFileThatCannotBeReadKeepsTheRunOutOfConfigIni) {
  WriteBytes(L"kavren.ini", "Host=2\r\n");
  {
    // Another program holds it and lets nobody read it.
    const platform::UniqueFile holder(
        CreateFileW(PathOf(L"kavren.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    MessageBoxCloser closer;
    EXPECT_EQ(MigrateOldConfig(), Conversion::Unreadable);
    EXPECT_TRUE(closer.Stop().empty());
    EXPECT_EQ(UnreadSettingsFile(), L"kavren.ini");
    EXPECT_EQ(AppSettings.TimeOutSec, kTimeOutSecDefault);
    // A read that fails after the notice does the same.
    EXPECT_EQ(ImportOldConfig(), Conversion::Unreadable);
    AppSettings.AccountName[1] = L"typed this run";
    EXPECT_FALSE(SaveConfig());
    EXPECT_FALSE(std::filesystem::exists(PathOf(L"config.ini")));
  }
  // The next start converts it.
  SetSettingsFolder(folder_);
  AppSettings = {};
  MessageBoxCloser closer;
  EXPECT_EQ(MigrateOldConfig(), Conversion::Saved);
  EXPECT_EQ(closer.Stop(), std::vector<std::wstring>{kNotice});
  EXPECT_EQ(UnreadSettingsFile(), L"");
  AppSettings = {};
  LoadConfig();
  EXPECT_EQ(AppSettings.LastHost, 2);
}

// A password of the older file longer than the dialog takes or of one character, clear or scrambled, reaches
// "config.ini" and comes back whole; one that no save keeps whole is kept out of it and named.
TEST_F(OldConfigConversion, PasswordsOfTheOlderFileSurviveTheConversionOrAreKeptOut) {
  const std::wstring keptOut =
      L"ユーザー 2 のパスワードは長すぎるため、読み込めませんでした。\nﾕｰｻﾞｰ情報管理で設定し直してください。";
  for (const std::wstring& password : {std::wstring(51, L'a'), L"Z" + std::wstring(59, L'9'), std::wstring(L"V")}) {
    for (const bool scrambled : {false, true}) {
      SCOPED_TRACE(testing::Message() << password.size() << (scrambled ? " scrambled" : " clear"));
      std::filesystem::remove(PathOf(L"config.ini"));
      const std::wstring stored = scrambled ? *EncodePassword(password) : password;
      WriteBytes(L"kavren.ini", Account(1, "UserPass", platform::ToAnsi(stored)) + "\r\n" +
                                    Account(2, "UserPass", std::string(255, 'x')) + "\r\n");
      AppSettings = {};
      MessageBoxCloser closer;
      EXPECT_EQ(MigrateOldConfig(), Conversion::Saved);
      EXPECT_EQ(closer.Stop(), (std::vector<std::wstring>{kNotice, keptOut}));
      AppSettings = {};
      EXPECT_TRUE(LoadConfig().empty());
      EXPECT_EQ(AppSettings.AccountPass[1], password);
      EXPECT_EQ(AppSettings.AccountPass[2], L"");
    }
  }
}

// A file planted to fill the memory at every start is passed over without being read.
TEST_F(OldConfigConversion, APlantedFileOfGigabytesIsPassedOver) {
  {
    const platform::UniqueFile file(CreateFileW(PathOf(L"kavren.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.get(), "Host=2\r\n", 8, &written, nullptr));
    LARGE_INTEGER size;
    size.QuadPart = 5LL << 30;
    ASSERT_TRUE(SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(file.get()));
  }
  MessageBoxCloser closer;
  EXPECT_EQ(MigrateOldConfig(), Conversion::None);
  EXPECT_TRUE(closer.Stop().empty());
  EXPECT_EQ(ImportOldConfig(), Conversion::None);
  EXPECT_EQ(AppSettings, AppSettingsRecord{});
  EXPECT_FALSE(IsFile(L"config.ini"));
}

// In a folder that takes no writes the converted record stays in memory, for the start-up not to read the defaults
// of the missing "config.ini" over it.
TEST_F(OldConfigConversion, AConversionThatCannotBeSavedKeepsItsRecord) {
  WriteBytes(L"kavren.ini", "Host=2\r\n" + Account(1, "UserID", "id") + "\r\n");
  const ReadOnlyFolder readOnly(folder_);
  if (!readOnly.Ok()) GTEST_SKIP() << readOnly.Reason();
  MessageBoxCloser closer;
  EXPECT_EQ(MigrateOldConfig(), Conversion::KeptInMemory);
  EXPECT_EQ(closer.Stop(), std::vector<std::wstring>{kNotice});
  EXPECT_EQ(AppSettings.LastHost, 2);
  EXPECT_EQ(AppSettings.AccountID[1], L"id");
  EXPECT_FALSE(IsFile(L"config.ini"));
  EXPECT_TRUE(WorkingCopies().empty());
}

}  // namespace
