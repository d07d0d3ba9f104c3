// The answers of the settings file's reader and writer; that they are the profile functions' own answers is shown
// under Wine against the real functions (tests/wine/settings_sameness_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text/Text.h"
#include "settings/IniFile.h"
#include "tests/profile_rules.h"

namespace {

using namespace std::literals;

struct ReadCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  std::wstring value;  // read into a 255-byte buffer with the default "-"
};

TEST(IniFile, ReadsValuesAsTheProfileFunctionsDo) {
  const ReadCase cases[] = {
      {"names without regard to case", "[users]\r\nNAME1=a\r\n", "Users", "Name1", L"a"},
      {"the first of duplicate keys", "[Users]\r\nName1=a\r\nName1=b\r\n", "Users", "Name1", L"a"},
      {"the first of duplicate sections only", "[Users]\r\nID1=x\r\n[Users]\r\nName1=b\r\n", "Users", "Name1", L"-"},
      {"blanks around names and values", "  [Users]  \r\n \t Name1 \t=  a b  \r\n", "Users", "Name1", L"a b"},
      {"a comment after a value is part of it", "[Users]\r\nName1=a ; b\r\n", "Users", "Name1", L"a ; b"},
      {"k= is empty, not the default", "[Users]\r\nName1=\r\n", "Users", "Name1", L""},
      {"a line without = is no value", "[Users]\r\nName1\r\n", "Users", "Name1", L"-"},
      {"a missing key", "[Users]\r\nName2=a\r\n", "Users", "Name1", L"-"},
      {"blanks inside the brackets are no part of the name", "[ Users ]\r\nName1=a\r\n", "Users", "Name1", L"a"},
      {"a header without ] is a key of the section before", "[Users]\r\n[Other\r\nName1=a\r\n", "Users", "Name1", L"a"},
      {"text after ] is ignored", "[Users] x\r\nName1=a\r\n", "Users", "Name1", L"a"},
      {"the last ] ends the name", "[Us]ers]\r\nName1=a\r\n", "Us]ers", "Name1", L"a"},
      {"a ] inside a double-byte character is no ]", "[\x83\x5d]\r\nName1=a\r\n", "\x83\x5d", "Name1", L"a"},
      {"a lead byte that ends the file stands alone", "[Users]\r\nName1=a\x83", "Users", "Name1", L"a\u30fb"},
      {"blanks alone where the file ends are an empty value", "[Users]\r\nName1=  ", "Users", "Name1", L""},
      {"LF alone ends a line", "[Users]\nName1=a\nID1=b", "Users", "ID1", L"b"},
      {"no final line end", "[Users]\r\nName1=a", "Users", "Name1", L"a"},
      {"a lone CR ends a line", "[Users]\nName1=a\rID1=b\n", "Users", "ID1", L"b"},
      {"a NUL ends a value", std::string("[Users]\r\nName1=a\0b\r\n", 19), "Users", "Name1", L"a"},
      {"an empty file", "", "Users", "Name1", L"-"},
      {"keys before any section belong to none", "Name1=a\r\n[Users]\r\n", "Users", "Name1", L"-"},
      {"Shift_JIS values", "[Users]\r\nName1=\x93\x8c\x95\x97\r\n", "Users", "Name1", L"東風"},
      {"a value of 300 bytes arrives as 254", "[Users]\r\nName1=" + std::string(300, 'a'), "Users", "Name1",
       std::wstring(254, L'a')},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IniFile(c.file).ReadString(c.section, c.key, "-", 255), c.value);
  }
}

TEST(IniFile, CutsAtTheBufferAsTheProfileFunctionsDo) {
  std::string kanji;
  for (int i = 0; i < 200; ++i) kanji += "\x8a\xbf";  // 漢
  EXPECT_EQ(IniFile("[U]\r\nk=" + kanji).ReadString("U", "k", "", 255), std::wstring(127, L'漢'));
  EXPECT_EQ(IniFile("[U]\r\nk=a" + kanji).ReadString("U", "k", "", 255), L"a" + std::wstring(126, L'漢'));
  // A 6-byte buffer takes five bytes of the value, and of the default.
  EXPECT_EQ(IniFile("[U]\r\nk=TRUEish").ReadString("U", "k", "FALSE", 6), L"TRUEi");
  EXPECT_EQ(IniFile("").ReadString("U", "k", "FALSE", 6), L"FALSE");
  EXPECT_EQ(IniFile("").ReadString("U", "k", "FALSE", 5), L"FALS");
}

// Each rule of the profile functions' reading, as the real functions answer it under Wine.
TEST(IniFile, AnswersByEachRuleOfTheProfileFunctions) {
  for (const profile_rules::StringRule& rule : profile_rules::StringRules()) {
    SCOPED_TRACE(rule.rule);
    for (const profile_rules::StringCase& c : rule.cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(IniFile(c.file).ReadString("S", "k", "-", c.buffer), c.value);
    }
  }
  for (const profile_rules::IntRule& rule : profile_rules::IntRules()) {
    SCOPED_TRACE(rule.rule);
    for (const profile_rules::IntCase& c : rule.cases) {
      SCOPED_TRACE(c.value);
      EXPECT_EQ(IniFile("[S]\r\nk=" + c.value + "\r\n").ReadInt("s", "K", 99), c.number);
    }
  }
}

TEST(IniFile, ReadsTheDefaultNumberForAKeyWithoutAValue) {
  for (const char* file : {"[S]\r\nk\r\n", "[S]\r\nother=1\r\n", "[T]\r\nk=1\r\n", ""}) {
    EXPECT_EQ(IniFile(file).ReadInt("S", "k", 99), 99) << file;
  }
}

// Windows' WritePrivateProfileString changes only the line of the key it writes and keeps every other byte of the
// file (Wine rewrites the whole file instead, which is not the rule). Each row is one kind of line the user may have
// written, and what a write of [Users] Name1 leaves of it.
struct WriteCase {
  const char* what;
  std::string file;
  std::optional<std::string> value;  // for [Users] Name1
  std::string written;
};

TEST(IniFile, AWriteChangesOnlyTheLinesOfItsKey) {
  const WriteCase cases[] = {
      {"a new file", "", "a", "[Users]\r\nName1=a\r\n"},
      // The key's own line: only what stands after its "=".
      {"the key's spelling and what stands before = stay", "[Users]\r\n \tNAME1 \t=old\r\n", "a",
       "[Users]\r\n \tNAME1 \t=a\r\n"},
      {"the blanks after = go with the old value", "[users]\r\nName1 =  old  \r\nID1=i\r\n", "a",
       "[users]\r\nName1 =a\r\nID1=i\r\n"},
      {"a quoted value and a comment after it are the value", "[Users]\r\nName1=\"old\" ; note\r\n", "a",
       "[Users]\r\nName1=a\r\n"},
      {"a key line without = gets one", "[Users]\r\nName1\r\nID1=i\r\n", "a", "[Users]\r\nName1=a\r\nID1=i\r\n"},
      {"a NUL before the = stays", std::string("[Users]\r\nName1\0x=old\0y\r\n", 23), "a",
       std::string("[Users]\r\nName1\0x=a\r\n", 19)},
      {"the same value changes nothing, bytes and all", "\n[Users]\n Name1 = a \n\n", "a",
       "\n[Users]\n Name1 = a \n\n"},
      {"a value's leading blanks go", "[Users]\r\nName1=x\r\n", " \t a b", "[Users]\r\nName1=a b\r\n"},
      {"a value is cut at a NUL", "[Users]\r\nName1=x\r\n", std::string("a\0b", 3), "[Users]\r\nName1=a\r\n"},
      // Every other line, byte for byte.
      {"LF-only ends stay, and a new line ends as the file's first line does", "[Users]\nID1=i\n", "a",
       "[Users]\nID1=i\nName1=a\n"},
      {"lone CR ends stay", "[Users]\rID1=i\r", "a", "[Users]\rID1=i\rName1=a\r"},
      {"mixed ends stay, and a new line takes the first line's", "[Users]\nID1=i\r\n", "a",
       "[Users]\nID1=i\r\nName1=a\n"},
      {"a last line without an end gets the file's end before a new line", "[Users]\r\nID1=i", "a",
       "[Users]\r\nID1=i\r\nName1=a\r\n"},
      {"text after a section's ] stays", "[Users]   ; the accounts\r\nName1=old\r\n", "a",
       "[Users]   ; the accounts\r\nName1=a\r\n"},
      {"a bracketed memo line stays", "[Users]\r\nName1=old\r\n[\x83\x81\x83\x82] memo\r\n", "a",
       "[Users]\r\nName1=a\r\n[\x83\x81\x83\x82] memo\r\n"},
      {"a [] header and its keys stay where they are", "[Users]\r\nID1=i\r\n[]\r\nName1=other\r\n", "a",
       "[Users]\r\nID1=i\r\nName1=a\r\n[]\r\nName1=other\r\n"},
      {"lines beginning with = stay, a second one too", "[Users]\r\n=a\r\n=b\r\nName1=old\r\n", "x",
       "[Users]\r\n=a\r\n=b\r\nName1=x\r\n"},
      {"what stands after a NUL stays", std::string("[Users]\r\nk\0j=v\0w\r\nName1=old\r\n", 29), "x",
       std::string("[Users]\r\nk\0j=v\0w\r\nName1=x\r\n", 27)},
      {"blank lines, indentation and blanks around = stay", "\r\n  [X]\r\n\r\n  y  =  1  \r\n[Users]\r\nName1=old\r\n",
       "a", "\r\n  [X]\r\n\r\n  y  =  1  \r\n[Users]\r\nName1=a\r\n"},
      {"Shift_JIS bytes stay as they are", "[\x83\x5d]\r\nk=\x81\x40\x82\xa0\r\n[Users]", "\x93\x8c",
       "[\x83\x5d]\r\nk=\x81\x40\x82\xa0\r\n[Users]\r\nName1=\x93\x8c\r\n"},
      {"a value that reads as the file's own leaves the file's bytes", "[Users]\r\nName1=\x81\r\n", "\x81\x45",
       "[Users]\r\nName1=\x81\r\n"},
      {"bytes the code page lacks stay", "[Users]\r\nNote=\xFF\xFE\x80\xA0\r\nName1=old\r\n", "a",
       "[Users]\r\nNote=\xFF\xFE\x80\xA0\r\nName1=a\r\n"},
      // Where a new key goes.
      {"a new key goes after the last line of its section, before the blank lines",
       "[Users]\r\nID1=i\r\n; note\r\n\r\n[X]\r\ny=1\r\n", "a",
       "[Users]\r\nID1=i\r\n; note\r\nName1=a\r\n\r\n[X]\r\ny=1\r\n"},
      {"a section with no key takes it after its header", "[Users] x\r\n\r\n[X]\r\n", "a",
       "[Users] x\r\nName1=a\r\n\r\n[X]\r\n"},
      {"into the first of duplicate sections", "[Users]\r\nID1=i\r\n[USERS]\r\nID2=j\r\n", "a",
       "[Users]\r\nID1=i\r\nName1=a\r\n[USERS]\r\nID2=j\r\n"},
      {"a new section goes to the end", "; top\r\n[X]\r\ny=1\r\n\r\n", "a",
       "; top\r\n[X]\r\ny=1\r\n\r\n[Users]\r\nName1=a\r\n"},
      {"after a last line without an end", "; top\n[X]\ny=1", "a", "; top\n[X]\ny=1\n[Users]\nName1=a\n"},
      {"keys before any section are none of a section's", "Name1=top\r\n", "a", "Name1=top\r\n[Users]\r\nName1=a\r\n"},
      {"a [] header is none of a section's", "[]\r\nName1=x\r\n", "a", "[]\r\nName1=x\r\n[Users]\r\nName1=a\r\n"},
      {"a header without ] is a line of the section before", "[Users]\r\n[Other\r\n", "a",
       "[Users]\r\n[Other\r\nName1=a\r\n"},
      {"a ] that ends the file inside a double-byte character ends no header", "[Users]\r\n[\x83\x5d", "a",
       "[Users]\r\n[\x83\x5d\r\nName1=a\r\n"},
      // A key removed: its line, end and all, and only it.
      {"no value removes the key's line", "[Users]\r\n\r\n Name1 = a \r\nID1=i\r\n", std::nullopt,
       "[Users]\r\n\r\nID1=i\r\n"},
      {"a last line without an end", "[Users]\nID1=i\nName1=a", std::nullopt, "[Users]\nID1=i\n"},
      {"every duplicate, so that none answers the next read", "[Users]\r\nName1=a\r\nID1=i\r\nNAME1=b\r\n",
       std::nullopt, "[Users]\r\nID1=i\r\n"},
      {"only in the first section of that name, the one reads answer from",
       "[Users]\r\nID1=i\r\n[USERS]\r\nName1=a\r\n", std::nullopt, "[Users]\r\nID1=i\r\n[USERS]\r\nName1=a\r\n"},
      {"removing a missing key changes nothing", "[Users]\n\nID1=i", std::nullopt, "[Users]\n\nID1=i"},
      {"removing from no file writes none", "", std::nullopt, ""},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    IniFile file(c.file);
    file.Write("Users", "Name1", c.value);
    EXPECT_EQ(file.Bytes(), c.written);
    // The next read finds what was written: the same write then changes nothing.
    if (!c.value) continue;
    IniFile again(file.Bytes());
    again.Write("Users", "Name1", c.value);
    EXPECT_EQ(again.Bytes(), c.written);
  }
}

// Writes one after another in one save: each finds the file as the ones before it left it.
TEST(IniFile, EachWriteFindsTheFileAsTheWritesBeforeItLeftIt) {
  using Writes = std::vector<std::pair<const char*, std::optional<std::string>>>;
  const std::tuple<const char*, Writes, std::string> cases[] = {
      {"removed, then written again",
       {{"Name1", std::nullopt}, {"Name1", "b"}},
       "[Users]\r\nID1=i\r\nName2=x\r\nName1=b\r\n"},
      {"written, then removed", {{"Name1", "b"}, {"Name1", std::nullopt}}, "[Users]\r\nID1=i\r\nName2=x\r\n"},
      {"a new key written twice",
       {{"Name3", "a"}, {"Name3", "b"}},
       "[Users]\r\nName1=old\r\nID1=i\r\nName2=x\r\nName3=b\r\n"},
      {"a new key, then another",
       {{"Name3", "a"}, {"Name4", "b"}},
       "[Users]\r\nName1=old\r\nID1=i\r\nName2=x\r\nName3=a\r\nName4=b\r\n"},
  };
  for (const auto& [what, writes, written] : cases) {
    SCOPED_TRACE(what);
    IniFile file("[Users]\r\nName1=old\r\nID1=i\r\nName2=x\r\n");
    for (const auto& [key, value] : writes) file.Write("Users", key, value);
    EXPECT_EQ(file.Bytes(), written);
  }
}

// UTF-16 and UTF-8 spelled byte by byte, so that each row shows its file as it lies on the disk.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::string Utf16Be(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c >> 8));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  return bytes;
}

std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

TEST(TextFormOf, IsTheFormOfTheMarkTheFileOpensWith) {
  const std::pair<std::string, TextForm> cases[] = {
      {"", TextForm::Ansi},
      {"[Users]\r\nName1=a\r\n", TextForm::Ansi},
      {"\xFF\xFE", TextForm::Utf16Le},
      {"\xFF\xFE[\0", TextForm::Utf16Le},
      {"\xFE\xFF\0[", TextForm::Utf16Be},
      {"\xEF\xBB\xBF[Users]", TextForm::Utf8WithMark},
      {"\xEF\xBB\xBF\x93\x8c", TextForm::Utf8WithMark},  // the mark decides, whatever follows
      {"x\xFF\xFE", TextForm::Ansi},                     // a mark only where the file begins
      {"\xEF\xBB[", TextForm::Ansi},                     // half a mark
      {"\xFF[", TextForm::Ansi},
      {Utf8(u8"Name1=東風"), TextForm::Ansi},  // UTF-8 without a mark is read as Windows reads it
  };
  for (const auto& [bytes, form] : cases) EXPECT_EQ(TextFormOf(bytes), form) << testing::PrintToString(bytes);
}

TEST(IsPlainUtf8, IsTrueForUtf8WithoutAMarkThatIsNotPlausiblyShiftJis) {
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {"[Users]\r\nName1=a\r\n", false},               // ASCII is both
      {"Name1=\x93\x8c\x95\x97", false},               // 東風 in Shift_JIS: no UTF-8
      {Utf8(u8"Name1=東風"), true},                    // valid Shift_JIS too, but Japanese in UTF-8
      {Utf8(u8"Name1=ｱ"), true},                       // U+FF71
      {Utf8(u8"; \u0821"), true},                      // three bytes (E0 A0 A1), valid Shift_JIS too (E0A0 ｡)
      {Utf8(u8"Name1=\u07FF"), false},                 // below it, and valid Shift_JIS (ﾟｿ)
      {"Name1=\xC5\xB6", false},                       // ﾅｶ in Shift_JIS, "Ŷ" in UTF-8
      {"Name1=\xC2\x80", true},                        // U+0080: 0x80 is no Shift_JIS character
      {"Name1=\xE6\x9D", false},                       // a cut UTF-8 sequence
      {"Name1=\xC0\xAF", false},                       // an overlong form
      {"Name1=\xED\xA0\x80", false},                   // a surrogate
      {"\xEF\xBB\xBF" + Utf8(u8"Name1=東風"), false},  // with its mark: read as UTF-8
      {Utf8(u8"Name1=東風") + "\x93\x8c", false},      // Shift_JIS typed after it
  };
  for (const auto& [bytes, plain] : cases) EXPECT_EQ(IsPlainUtf8(bytes), plain) << testing::PrintToString(bytes);
}

// Read in the ANSI code page, a file in UTF-8 without a mark gives what Windows gives; a save writes no name back
// over it that the run did not change, where what the read made of it could not stand for the file's bytes.
TEST(IniFile, WritesNoNameTheRunDidNotChangeBackOverAPlainUtf8File) {
  const std::string file = Utf8(u8"[Users]\r\nName1=東風\r\nName2=あ\r\nName3=x\r\n");
  IniFile read(file);
  const std::wstring name1 = read.ReadString("Users", "Name1", "-", 255);
  const std::wstring name2 = read.ReadString("Users", "Name2", "-", 255);
  EXPECT_EQ(name1, L"譚ｱ鬚ｨ");
  EXPECT_EQ(name2, L"縺・");  // its last byte begins no Shift_JIS character
  IniFile written(file);
  written.Write("Users", "Name1", platform::ToAnsi(name1));
  written.Write("Users", "Name2", platform::ToAnsi(name2));
  EXPECT_EQ(written.Bytes(), file);
  written.Write("Users", "Name3", "\x93\xEC");
  EXPECT_EQ(written.Bytes(), Utf8(u8"[Users]\r\nName1=東風\r\nName2=あ\r\n") + "Name3=\x93\xEC\r\n");
}

// The same file in every form: what a read gives, and the bytes after one write, every other line as it was.
struct FormCase {
  const char* what;
  std::string file;
  std::wstring read;    // [Users] Name1 before the write
  std::string written;  // after [Users] Name1 = 南 (Shift_JIS 0x93 0xEC)
};

TEST(IniFile, ReadsAndWritesEachFormInThatForm) {
  const FormCase cases[] = {
      {"UTF-16 LE", "\xFF\xFE" + Utf16Le(u"[Users] ; ♪\r\n\r\n Name1 = 東風\nID1=x"), L"東風",
       "\xFF\xFE" + Utf16Le(u"[Users] ; ♪\r\n\r\n Name1 =南\nID1=x")},
      {"UTF-16 BE", "\xFE\xFF" + Utf16Be(u"[Users] ; ♪\r\n\r\n Name1 = 東風\nID1=x"), L"東風",
       "\xFE\xFF" + Utf16Be(u"[Users] ; ♪\r\n\r\n Name1 =南\nID1=x")},
      {"UTF-16 LE, a unit whose low byte is a line end or = ends nothing",
       "\xFF\xFE" + Utf16Le(u"[Users]\r\nName1=上\uFF3D\r\n"), L"上］",
       "\xFF\xFE" + Utf16Le(u"[Users]\r\nName1=南\r\n")},
      {"UTF-16 LE, a new key after a last line without an end", "\xFF\xFE" + Utf16Le(u"[Users]\nID1=x"), L"-",
       "\xFF\xFE" + Utf16Le(u"[Users]\nID1=x\nName1=南\n")},
      {"UTF-16 LE, a new section in a file of only its mark", "\xFF\xFE", L"-",
       "\xFF\xFE" + Utf16Le(u"[Users]\r\nName1=南\r\n")},
      {"UTF-16 LE, an odd last byte stays last", "\xFF\xFE" + Utf16Le(u"[Users]\r\nID1=x") + "\x01", L"-",
       "\xFF\xFE" + Utf16Le(u"[Users]\r\nID1=x\r\nName1=南\r\n") + "\x01"},
      {"UTF-16 LE, a character Shift_JIS lacks stays in a line no write touches",
       "\xFF\xFE" + Utf16Le(u"[Users]\r\nNote=🀄한\r\nName1=a\r\n"), L"a",
       "\xFF\xFE" + Utf16Le(u"[Users]\r\nNote=🀄한\r\nName1=南\r\n")},
      {"UTF-16 LE, and before the = of the key written", "\xFF\xFE" + Utf16Le(u"[Users]\r\nName1\0🀄=東\r\n"sv), L"東",
       "\xFF\xFE" + Utf16Le(u"[Users]\r\nName1\0🀄=南\r\n"sv)},
      {"UTF-8 with its mark: the first section is not lost to it", Utf8(u8"\uFEFF[Users]\r\nName1=東風\r\n"), L"東風",
       Utf8(u8"\uFEFF[Users]\r\nName1=南\r\n")},
      {"ANSI", "; \x83\x81\x83\x82\n[Users]\nName1=\x93\x8c\x95\x97\n", L"東風",
       "; \x83\x81\x83\x82\n[Users]\nName1=\x93\xEC\n"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    IniFile file(c.file);
    EXPECT_EQ(file.ReadString("Users", "Name1", "-", 255), c.read);
    file.Write("Users", "Name1", "\x93\xEC");
    EXPECT_EQ(file.Bytes(), c.written);
    EXPECT_EQ(IniFile(c.written).ReadString("Users", "Name1", "-", 255), L"南");
    EXPECT_EQ(IniFile(c.written).Form(), TextFormOf(c.file));
  }
}

// A file that Windows reads in Unicode gives the ANSI functions its values in the ANSI code page: a character the
// code page lacks arrives as its default character.
TEST(IniFile, GivesTheValuesOfAUnicodeFileInTheAnsiCodePage) {
  const IniFile file("\xFF\xFE" + Utf16Le(u"[Users]\r\nName1=東風🀄\r\nName2=" + std::u16string(200, u'漢') + u"\r\n"));
  EXPECT_EQ(file.ReadString("Users", "Name1", "-", 255), L"東風?");
  EXPECT_EQ(file.ReadString("Users", "Name2", "-", 255), std::wstring(127, L'漢'));  // 254 bytes, as ever
}

}  // namespace
