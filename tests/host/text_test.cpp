#include <gtest/gtest.h>

#include <vector>

#include "platform/text/AnsiCode.h"
#include "platform/text/Text.h"
#include "platform/text/Unicode.h"

TEST(AnsiText, RoundTripsShiftJis) {
  const std::wstring title = L"東風荘－接続";
  const std::string bytes = platform::ToAnsi(title);
  // Six characters of two bytes each.
  EXPECT_EQ(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(6, 2), "\x81\x7c");  // FULLWIDTH HYPHEN-MINUS as Windows maps it
  EXPECT_EQ(platform::FromAnsi(bytes), title);
  EXPECT_EQ(platform::FromAnsi("\xb6\xc5"), L"ｶﾅ");
  EXPECT_FALSE(platform::FromAnsiStrict("\x81").has_value());
  EXPECT_EQ(platform::FromAnsi("a\x81"), L"a\u30FB");
}

// Each form of UTF-8 and UTF-16 as it lies in a file, and the text it stands for.
TEST(UnicodeText, ConvertsEveryLengthOfSequenceBothWays) {
  const std::pair<std::string, std::wstring> utf8[] = {
      {"a", L"a"},
      {"\x7F", L"\x7F"},
      {"\xC2\x80", L"\u0080"},
      {"\xDF\xBF", L"\u07FF"},
      {"\xE0\xA0\x80", L"\u0800"},
      {"\xE6\x9D\xB1", L"東"},
      {"\xEF\xBF\xBF", L"\uFFFF"},
      {"\xF0\x9F\x80\x84", L"🀄"},
      {"\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
      {std::string("\0", 1), std::wstring(L"\0", 1)},
  };
  for (const auto& [bytes, text] : utf8) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(platform::FromUtf8Strict(bytes), text);
    EXPECT_EQ(platform::ToUtf8(text), bytes);
  }
  const std::pair<std::string, std::wstring> utf16[] = {
      {std::string("a\0", 2), L"a"},
      {"\x71\x67", L"東"},
      {"\x3C\xD8\x04\xDC", L"🀄"},
      {"\xFF\xDB\xFF\xDF", L"\U0010FFFF"},
  };
  for (const auto& [le, text] : utf16) {
    SCOPED_TRACE(testing::PrintToString(le));
    std::string be = le;
    for (size_t at = 0; at + 1 < be.size(); at += 2) std::swap(be[at], be[at + 1]);
    EXPECT_EQ(platform::FromUtf16(le, false), text);
    EXPECT_EQ(platform::FromUtf16(be, true), text);
    EXPECT_EQ(platform::ToUtf16(text, false), le);
    EXPECT_EQ(platform::ToUtf16(text, true), be);
  }
}

TEST(UnicodeText, RefusesOrReplacesWhatIsNoUtf8) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"\x80", L"\uFFFD"},                      // a continuation alone
      {"\xC1\xBF", L"\uFFFD\uFFFD"},            // overlong
      {"\xE0\x9F\xBF", L"\uFFFD\uFFFD\uFFFD"},  // overlong for three bytes
      {"\xF0\x8F\xBF\xBF", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF5\x80", L"\uFFFD\uFFFD"},
      {"\xE6\x9D", L"\uFFFD\uFFFD"},  // cut
      {"\xE6=", L"\uFFFD="},          // a lead before an ASCII byte takes nothing of it
  };
  for (const auto& [bytes, replaced] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_FALSE(platform::FromUtf8Strict(bytes).has_value());
    EXPECT_EQ(platform::FromUtf8(bytes), replaced);
  }
  // A UTF-16 surrogate without its pair, on the host's 32-bit text.
  EXPECT_EQ(platform::FromUtf16(std::string("\x3C\xD8"
                                            "a\0",
                                            4),
                                false),
            L"\uFFFDa");
  EXPECT_EQ(platform::FromUtf16("a", false), L"");  // half a unit
}

// What Shift_JIS cannot hold, each character once and whole; what it holds (half-width kana, "♪", the ideographic
// space, the NEC row's "①", "?" itself) is not named.
TEST(CharactersAnsiLacks, NamesEachCharacterShiftJisCannotHold) {
  const std::pair<std::wstring, std::vector<std::wstring>> cases[] = {
      {L"", {}},        {L"東風 太郎", {}},  {L"ﾊﾝｶｸ♪\u3000①?", {}},
      {L"한", {L"한"}}, {L"🀄麻雀🀄", {L"🀄"}}, {L"a한b🀄é한", {L"한", L"🀄", L"é"}},
  };
  for (const auto& [text, lacking] : cases) {
    EXPECT_EQ(platform::CharactersAnsiLacks(text), lacking) << platform::ToAnsi(text);
  }
}

// On Windows text is UTF-16: a character beyond 16 bits is a high surrogate (D800-DBFF) and a low one (DC00-DFFF),
// named together; a surrogate without its partner is a character of its own ("\uE000" is in the code page's
// user-defined area, "\uD7FF" is not in the code page).
TEST(CharactersAnsiLacks, TakesASurrogatePairAsOneCharacter) {
  using Units = std::wstring;
  const std::pair<Units, std::vector<Units>> cases[] = {
      {{wchar_t(0xD800), wchar_t(0xDC00)}, {{wchar_t(0xD800), wchar_t(0xDC00)}}},
      {{wchar_t(0xD800), wchar_t(0xDC00), L'a'}, {{wchar_t(0xD800), wchar_t(0xDC00)}}},
      {{wchar_t(0xDBFF), wchar_t(0xDFFF)}, {{wchar_t(0xDBFF), wchar_t(0xDFFF)}}},
      {{wchar_t(0xD7FF), wchar_t(0xDC00)}, {{wchar_t(0xD7FF)}, {wchar_t(0xDC00)}}},
      {{wchar_t(0xDC00), wchar_t(0xDC00)}, {{wchar_t(0xDC00)}}},
      {{wchar_t(0xD800), wchar_t(0xDBFF)}, {{wchar_t(0xD800)}, {wchar_t(0xDBFF)}}},
      {{wchar_t(0xD800), wchar_t(0xE000)}, {{wchar_t(0xD800)}}},
      {{L'a', wchar_t(0xD800)}, {{wchar_t(0xD800)}}},
  };
  for (const auto& [text, lacking] : cases) {
    EXPECT_EQ(platform::CharactersAnsiLacks(text), lacking)
        << std::hex << static_cast<unsigned>(text[0]) << " " << static_cast<unsigned>(text[1]);
  }
}
