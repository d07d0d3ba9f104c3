// The look-up of the system-information viewer against the real registry, and its start, with the stand-in
// client in the viewer's place (it notes in its log that it started).
#include <atomic>

#include "dialogs/SysInfo.h"
#include "tests/wine/dialogs_rig.h"

namespace {

using namespace dialogs_test;
using standin_test::StandinFolder;

TEST(GetKeyValue, ReadsTextAndNumberValuesOfAtMost1024Bytes) {
  const std::wstring key = L"SOFTWARE\\Mirunoa-test-" + std::to_wstring(GetCurrentProcessId());
  RegistryValue value(key, L"PATH");
  struct Case {
    const char* what;
    DWORD type;
    std::string bytes;  // nothing: no such value
    bool read;
    std::wstring expected;
  };
  const std::string sjis = platform::ToAnsi(L"東風荘");
  const Case cases[] = {
      {"text with its NUL", REG_SZ, std::string("C:\\Tools\\viewer.exe", 20), true, L"C:\\Tools\\viewer.exe"},
      {"text without a final NUL is taken whole", REG_SZ, "abc", true, L"abc"},
      {"Shift_JIS text", REG_SZ, sjis + '\0', true, L"東風荘"},
      {"1024 bytes with the NUL", REG_SZ, std::string(1023, 'x') + '\0', true, std::wstring(1023, L'x')},
      {"1024 bytes without a NUL", REG_SZ, std::string(1024, 'y'), true, std::wstring(1024, L'y')},
      {"1025 bytes are too long", REG_SZ, std::string(1024, 'z') + '\0', false, L""},
      {"a number", REG_DWORD, std::string("\x00\x28\x6b\xee", 4), true, L"4000000000"},
      {"another type leaves the text as it came", REG_BINARY, "\x01\x02", true, L"as it came"},
      {"no such value", REG_NONE, "", false, L""},
  };
  for (const Case& c : cases) {
    if (c.type == REG_NONE) {
      value.Remove();
    } else {
      value.Set(c.type, c.bytes);
    }
    std::wstring read = L"as it came";
    EXPECT_EQ(GetKeyValue(HKEY_LOCAL_MACHINE, key, L"PATH", read), c.read) << c.what;
    EXPECT_EQ(read, c.expected) << c.what;
  }
  std::wstring read = L"as it came";
  EXPECT_FALSE(GetKeyValue(HKEY_LOCAL_MACHINE, key + L"\\missing", L"PATH", read)) << "no such key";
  EXPECT_EQ(read, L"");
}

class StartSysInfoTest : public testing::Test {
 protected:
  // Runs StartSysInfo and returns the texts of the messages it showed, each answered with OK from a second thread.
  static std::vector<std::wstring> Run() {
    std::atomic<bool> returned{false};
    std::vector<std::wstring> texts;
    std::thread user([&] {
      while (!returned) {
        if (const HWND box = FindDialog(GetCurrentProcessId(), kProductTitle)) {
          texts.push_back(Text(GetDlgItem(box, 0xFFFF)));
          PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
          if (!standin_test::WaitUntilGone(box)) PostMessageW(box, WM_CLOSE, 0, 0);
        }
        Sleep(10);
      }
    });
    StartSysInfo();
    returned = true;
    user.join();
    return texts;
  }
  static bool Started(const StandinFolder& folder) { return folder.WaitForLog("started", 3000); }

  RegistryValue path_{L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", L"PATH"};
  RegistryValue location_{L"SOFTWARE\\Microsoft\\Shared Tools Location", L"MSINFO"};
  const std::vector<std::wstring> unavailable_{kNoSysInfo};
};

TEST_F(StartSysInfoTest, WithoutEitherEntryTheMessageIsShown) {
  path_.Remove();
  location_.Remove();
  EXPECT_EQ(Run(), unavailable_);
}

// The first entry names the viewer's file, whole or quoted with arguments after it. Anything else, read as a
// command line, could start another program: the first words of a path with blanks, or a file of the current
// folder.
TEST_F(StartSysInfoTest, TheFirstEntryStartsOnlyAnExistingFileNamedByAnAbsolutePath) {
  location_.Remove();
  const StandinFolder viewer("");
  ASSERT_TRUE(viewer.Ok());
  const std::wstring file = viewer.ExePath();
  const std::wstring started[] = {file, L"\"" + file + L"\"", L"\"" + file + L"\" /report"};
  for (const std::wstring& text : started) {
    SCOPED_TRACE(testing::PrintToString(text));
    path_.SetText(text);
    EXPECT_TRUE(Run().empty());
    EXPECT_TRUE(viewer.WaitForLog("started", 3000, viewer.CountInLog("started") + 1));
  }

  // "<folder>\My viewer\msinfo32.exe" is missing; "<folder>\My.exe" is a program.
  const StandinFolder firstWords("", L"My.exe");
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  SetCurrentDirectoryW(viewer.Path().c_str());
  const std::wstring refused[] = {firstWords.Path() + L"\\My viewer\\msinfo32.exe", file + L" /report", L"\"" + file,
                                  L"mj.exe", L".\\mj.exe"};
  for (const std::wstring& text : refused) {
    SCOPED_TRACE(testing::PrintToString(text));
    path_.SetText(text);
    EXPECT_EQ(Run(), unavailable_);
  }
  SetCurrentDirectoryW(current);
  Sleep(1000);
  EXPECT_EQ(viewer.CountInLog("started"), 3u);
  EXPECT_TRUE(firstWords.Log().empty());
}

TEST_F(StartSysInfoTest, AFirstEntryThatCannotStartEndsInTheMessageWithoutTheSecond) {
  const StandinFolder second("", L"MSINFO32.EXE");
  ASSERT_TRUE(second.Ok());
  location_.SetText(second.Path());
  path_.SetText(L"C:\\no such folder\\msinfo32.exe");
  EXPECT_EQ(Run(), unavailable_);
  path_.Set(REG_BINARY, "\x01\x02");  // read as the empty text
  EXPECT_EQ(Run(), unavailable_);
  EXPECT_FALSE(Started(second));
}

TEST_F(StartSysInfoTest, TheSecondEntryNamesTheViewersFolder) {
  path_.Remove();
  const StandinFolder viewer("", L"MSINFO32.EXE");
  ASSERT_TRUE(viewer.Ok());
  location_.SetText(viewer.Path());
  EXPECT_TRUE(Run().empty());
  EXPECT_TRUE(Started(viewer));

  const StandinFolder empty("", L"other.exe");
  location_.SetText(empty.Path());
  EXPECT_EQ(Run(), unavailable_);
}

}  // namespace
