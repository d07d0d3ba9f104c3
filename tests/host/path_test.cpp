// Which spellings of a path name one file wherever the program runs from (the client's path, the system
// information viewer's): Windows' absolute forms and nothing else.
#include <gtest/gtest.h>

#include "platform/files/Path.h"

namespace {

TEST(Path, OnlyADriveRootOrANetworkOrDevicePathIsAbsolute) {
  struct Case {
    std::wstring_view path;
    bool absolute;
  };
  const Case cases[] = {
      {L"C:\\mj\\mj.exe", true},
      {L"C:/mj/mj.exe", true},
      {L"C:\\", true},
      {L"\\\\server\\share\\mj.exe", true},
      {L"//server/share", true},
      {L"\\\\?\\C:\\mj.exe", true},
      {L"\\\\", true},
      {L"\\/", true},
      // The drive letters' edges: A to Z in either case, and the characters just outside them.
      {L"A:\\", true},
      {L"Z:\\", true},
      {L"a:\\", true},
      {L"z:\\", true},
      {L"@:\\", false},
      {L"[:\\", false},
      {L"`:\\", false},
      {L"{:\\", false},
      {L"1:\\", false},
      // Relative to whatever the current folder or drive is.
      {L"C:", false},
      {L"C:mj.exe", false},
      {L"C;\\", false},
      {L"\\mj\\mj.exe", false},
      {L"/mj", false},
      {L"\\", false},
      {L"mj\\mj.exe", false},
      {L"", false},
      // A path cut out of a longer text: what follows the cut is no part of it.
      {std::wstring_view(L"\\\\server", 1), false},
      {std::wstring_view(L"C:\\mj", 2), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsAbsolutePath(c.path), c.absolute) << testing::PrintToString(std::wstring(c.path));
  }
}

}  // namespace
