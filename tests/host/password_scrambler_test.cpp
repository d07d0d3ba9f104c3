#include <gtest/gtest.h>

#include <cwctype>

#include "settings/PasswordScrambler.h"

namespace {

// The pieces of an encoded form, split before each "&H".
std::vector<std::wstring> Pieces(const std::wstring& encoded) {
  std::vector<std::wstring> pieces;
  for (size_t at = 0; at < encoded.size();) {
    const size_t next = encoded.find(L"&H", at + 1);
    pieces.push_back(encoded.substr(at, next - at));
    at = next == std::wstring::npos ? encoded.size() : next;
  }
  return pieces;
}

TEST(PasswordScrambler, RoundTripsEveryKindOfCharacterInTheWrittenForm) {
  const std::wstring passwords[] = {
      L"abcXYZ0189", L"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", L"ｱｲｳｴｵｶﾞﾊﾟ｡｢｣､･ｰ", L"東風荘パスワード①～－", L"mixｶﾅ漢字9",
      L"&H1CE",  // a password that looks like a scrambled form itself
  };
  for (const std::wstring& password : passwords) {
    SCOPED_TRACE(testing::PrintToString(password));
    const std::optional<std::wstring> encoded = EncodePassword(password);
    ASSERT_TRUE(encoded.has_value());
    const std::vector<std::wstring> pieces = Pieces(*encoded);
    ASSERT_EQ(pieces.size(), password.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::wstring& piece = pieces[i];
      ASSERT_EQ(piece.substr(0, 2), L"&H");
      const std::wstring digits = piece.substr(2);
      ASSERT_GE(digits.size(), 1u);
      ASSERT_LE(digits.size(), 4u);
      for (const wchar_t d : digits) EXPECT_TRUE((d >= L'0' && d <= L'9') || (d >= L'A' && d <= L'F')) << piece;
      EXPECT_NE(digits[0], L'0') << piece;
      // Every Shift_JIS double-byte character has a negative code, written as four digits.
      if (password[i] > 0x7F && (password[i] < 0xFF61 || password[i] > 0xFF9F)) EXPECT_EQ(digits.size(), 4u) << piece;
    }
    EXPECT_EQ(DecodePassword(*encoded), password);
  }
}

// The form is what existing files hold, so it is pinned, not only round-tripped.
TEST(PasswordScrambler, WritesTheFormThatExistingFilesHold) {
  EXPECT_EQ(EncodePassword(L"AB"), L"&H1CE&H1CF");
  EXPECT_EQ(EncodePassword(L"ｱ"), L"&H23E");
  EXPECT_EQ(EncodePassword(L"あ"), L"&H842D");
  EXPECT_EQ(EncodePassword(L"東風"), L"&H9519&H9724");
  EXPECT_EQ(EncodePassword(L""), std::nullopt);
  // A character outside the code page goes as the conversion's "?", so it does not come back.
  EXPECT_EQ(EncodePassword(L"€"), L"&H1CC");
}

TEST(PasswordScrambler, DecodesOrFallsBackToTheArgumentAsAWhole) {
  struct Case {
    const wchar_t* stored;
    const wchar_t* decoded;  // nullptr: the stored value itself
  };
  const Case cases[] = {
      {L"", L""},
      {L" ", L""},
      {L"x", nullptr},  // one character is no piece but a password typed by hand
      {L"1", nullptr},
      {L"&", nullptr},
      {L" V ", nullptr},  // one character once its blanks are gone
      {L"V\r\n", nullptr},
      {L"ab", nullptr},
      {L"&H1CE&H1CF", L"AB"},
      {L"&h1ce&H1cF", L"AB"},
      {L" &H1 CE &H1CF ", L"AB"},      // blanks anywhere, also inside a piece
      {L"&H1CE\r\n&H1CF\r\n", L"AB"},  // CR LF pairs go
      {L"&H842D&H23E", L"あｱ"},
      {L"&H1CE\r&H1CF", nullptr},  // a lone CR stays and spoils its piece
      {L"&H1CE\n&H1CF", nullptr},
      {L"&H1CE\u3000&H1CF", nullptr},  // the ideographic space is no blank here
      {L"password", nullptr},          // typed into the file in clear text
      {L"pass&H1CE", nullptr},         // characters before the first piece
      {L"123&H1CE", nullptr},          // a plain decimal number is not read as a piece
      {L"500", nullptr},
      {L"&H1CE&H", nullptr},  // ends in "&H" without digits
      {L"&H", nullptr},
      {L"&&H1CE", nullptr},
      {L"xx1CE", nullptr},  // the digits of a piece without its "&H"
      {L"&X1CE", nullptr},
      {L"xH1CE", nullptr},
      {L"&H1CG", nullptr},  // no hexadecimal number
      {L"&H-1CE", nullptr},
      {L"&H01CE", L"A"},         // four digits with a leading zero
      {L"&H001CE", nullptr},     // five digits are never written
      {L"&HFFFFFFFF", nullptr},  // a huge number
      {L"&H99999999999999999999999", nullptr},
      {L"&H18C", nullptr},       // code -1, that is 0xFFFF: no character of the code page
      {L"&H0", nullptr},         // code 0xFE73
      {L"&H20E", nullptr},       // 0x81 alone, a lead byte without its trail byte
      {L"&H42CF", nullptr},      // 0x4142 is "AB", two characters and not one double-byte character
      {L"&H28D", nullptr},       // 0x100 is the bytes 01 00, two characters as well
      {L"&H1CE&H20E", nullptr},  // one bad piece spoils the whole value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored)));
    EXPECT_EQ(DecodePassword(c.stored), c.decoded ? c.decoded : c.stored);
  }
}

// Each digit at the edges of its range, in both cases, as the last digit of a piece: 0x1C0 to 0x1CF stand for
// the characters 0x33 to 0x42.
TEST(PasswordScrambler, ReadsHexDigitsOfEitherCaseAndNothingBesideThem) {
  struct Case {
    const wchar_t* stored;
    const wchar_t* decoded;  // nullptr: the stored value itself
  };
  const Case cases[] = {
      {L"&H1C0", L"3"},    {L"&H1C9", L"<"},    {L"&H1CA", L"="},    {L"&H1CF", L"B"},    {L"&H1Ca", L"="},
      {L"&H1Cf", L"B"},    {L"&h1cb", L">"},    {L"&H1C/", nullptr}, {L"&H1C:", nullptr}, {L"&H1C@", nullptr},
      {L"&H1CG", nullptr}, {L"&H1C`", nullptr}, {L"&H1Cg", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored)));
    EXPECT_EQ(DecodePassword(c.stored), c.decoded ? c.decoded : c.stored);
  }
}

// Long passwords are built in reserved room; the decoded text is whole whatever its length.
TEST(PasswordScrambler, DecodesLongPasswords) {
  for (const size_t length : {size_t{15}, size_t{16}, size_t{50}, size_t{200}}) {
    std::wstring password;
    for (size_t i = 0; i < length; ++i) password += static_cast<wchar_t>(i % 2 ? L'東' : L'a' + i % 26);
    EXPECT_EQ(DecodePassword(*EncodePassword(password)), password) << length;
  }
}

TEST(PasswordScrambler, RemovesOnlyCrLfPairsAndAsciiBlanks) {
  EXPECT_EQ(RemoveLineBreaks(L"a\r\nb\rc\nd\n\re\r\r\n\n"), L"ab\rc\nd\n\re\r\n");
  EXPECT_EQ(RemoveSpaces(L" a b\u3000c\t "), L"ab\u3000c\t");
}

}  // namespace
