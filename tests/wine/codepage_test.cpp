#include <gtest/gtest.h>
#include <windows.h>

#include "platform/text/Text.h"

// Every exchange with the client and the settings files is Shift_JIS; a rig running under another code page
// would test something else, so it says so loudly.
TEST(WineRig, AnsiCodePageIs932) {
  ASSERT_EQ(platform::AnsiCodePage(), 932u)
      << "Wine is not running with code page 932: set LANG and LC_ALL to ja_JP.UTF-8 and generate that locale";
}

TEST(WineRig, ShiftJisConversionMatchesTheHost) {
  const std::string bytes = platform::ToAnsi(L"東風荘－接続");
  EXPECT_EQ(bytes, "\x93\x8c\x95\x97\x91\x91\x81\x7c\x90\xda\x91\xb1");
  EXPECT_EQ(platform::FromAnsi(bytes), L"東風荘－接続");
  EXPECT_FALSE(platform::FromAnsiStrict("\x81").has_value());
}

// The x86 build's tests run as a 32-bit process beside the 64-bit ones (WOW64), as on 64-bit Windows.
TEST(WineRig, TestsRunAsAProcessOfTheirBuild) {
  BOOL wow64 = FALSE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_EQ(wow64 != FALSE, sizeof(void*) == 4);
}
