#include <gtest/gtest.h>

#include "platform/text/Text.h"

TEST(AnsiText, RoundTripsShiftJis) {
  const std::wstring title = L"東風荘－接続";
  const std::string bytes = platform::ToAnsi(title);
  EXPECT_EQ(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(6, 2), "\x81\x7c");  // FULLWIDTH HYPHEN-MINUS as Windows maps it
  EXPECT_EQ(platform::FromAnsi(bytes), title);
  EXPECT_EQ(platform::FromAnsi("\xb6\xc5"), L"ｶﾅ");
  EXPECT_FALSE(platform::FromAnsiStrict("\x81").has_value());
  EXPECT_EQ(platform::FromAnsi("a\x81"), L"a\u30FB");
}
