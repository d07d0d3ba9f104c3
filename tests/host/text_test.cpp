#include <gtest/gtest.h>

#include <vector>

#include "platform/text/AnsiCode.h"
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
