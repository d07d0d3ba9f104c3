#pragma once
// What the profile functions answer, one table per rule: each row is shown against the real
// GetPrivateProfileStringA / GetPrivateProfileIntA under Wine (tests/wine/settings_sameness_test.cpp) and against
// the settings reader on the host (tests/host/ini_file_test.cpp).
#include <cstdint>
#include <string>
#include <vector>

namespace profile_rules {

// The file's [S] k read into a buffer of `buffer` bytes with the default "-".
struct StringCase {
  const char* what;
  std::string file;
  size_t buffer;
  std::wstring value;
};

struct StringRule {
  const char* rule;
  std::vector<StringCase> cases;
};

inline std::vector<StringRule> StringRules() {
  return {
      {"the blanks around a value: tab to CR, the end-of-file mark and the blank, no other control character",
       {
           {"tab",
            "[S]\r\nk=\x09"
            "a\x09\r\n",
            255, L"a"},
           {"VT",
            "[S]\r\nk=\x0b"
            "a\x0b\r\n",
            255, L"a"},
           {"FF",
            "[S]\r\nk=\x0c"
            "a\x0c\r\n",
            255, L"a"},
           {"the end-of-file mark",
            "[S]\r\nk=\x1a"
            "a\x1a\r\n",
            255, L"a"},
           {"the blank", "[S]\r\nk=  a  \r\n", 255, L"a"},
           {"BS",
            "[S]\r\nk=\x08"
            "a\x08\r\n",
            255,
            L"\x08"
            L"a\x08"},
           {"SO",
            "[S]\r\nk=\x0e"
            "a\x0e\r\n",
            255,
            L"\x0e"
            L"a\x0e"},
           {"0x19",
            "[S]\r\nk=\x19"
            "a\x19\r\n",
            255,
            L"\x19"
            L"a\x19"},
           {"ESC",
            "[S]\r\nk=\x1b"
            "a\x1b\r\n",
            255,
            L"\x1b"
            L"a\x1b"},
           {"the ideographic space",
            "[S]\r\nk=\x81\x40"
            "a\x81\x40\r\n",
            255, L"\u3000a\u3000"},
           {"around a name too", "[S]\r\n\x0b\x1a k\x09\x0c=a\r\n", 255, L"a"},
       }},
      {"one pair of quotes, double or single, goes; any other quote stays",
       {
           {"double", "[S]\r\nk=\" a \"\r\n", 255, L" a "},
           {"single", "[S]\r\nk=' a '\r\n", 255, L" a "},
           {"empty between", "[S]\r\nk=\"\"\r\n", 255, L""},
           {"one quote alone", "[S]\r\nk=\"\r\n", 255, L"\""},
           {"one single quote alone", "[S]\r\nk='\r\n", 255, L"'"},
           {"a double and a single", "[S]\r\nk=\"a'\r\n", 255, L"\"a'"},
           {"a single and a double", "[S]\r\nk='a\"\r\n", 255, L"'a\""},
           {"only the outer pair", "[S]\r\nk=\"\"a\"\"\r\n", 255, L"\"a\""},
           {"a closing quote only", "[S]\r\nk=a\"\r\n", 255, L"a\""},
           {"the room for the value after the opening quote", "[S]\r\nk=\"abc\"\r\n", 5, L"abc"},
           {"exact room: the last character goes in the quote's place", "[S]\r\nk=\"abc\"\r\n", 4, L"ab"},
           {"less room", "[S]\r\nk=\"abc\"\r\n", 3, L"ab"},
       }},
      {"the buffer takes whole characters, one byte less than its size",
       {
           {"a double-byte character in two bytes", "[S]\r\nk=\x8a\xbf", 2, L""},
           {"in three", "[S]\r\nk=\x8a\xbf", 3, L"\u6f22"},
           {"a single-byte one in two", "[S]\r\nk=ab", 2, L"a"},
           {"the default too", "[S]\r\n", 2, L"-"},
       }},
      {"a double-byte character's second byte runs from 0x40 to 0xFC",
       {
           {"0x40: the ideographic space is not split by the cut", "[S]\r\nk=" + std::string(253, 'a') + "\x81\x40",
            255, std::wstring(253, L'a')},
           {"0xFC hides no ]: the header is one", "[S]\r\n[\x81\xFC]\r\nk=a\r\n", 255, L"-"},
           {"0x5D inside a character is no ]", "[S]\r\n[\x83\x5D\r\nk=a\r\n", 255, L"a"},
           {"a blank after a lead byte is no second byte: it is trimmed", "[S]\r\nk=a\x83 \r\n", 255, L"a\u30FB"},
       }},
  };
}

// [S] k=`value` read as a number with the default 99.
struct IntCase {
  std::string value;
  std::int32_t number;
};

struct IntRule {
  const char* rule;
  std::vector<IntCase> cases;
};

inline std::vector<IntRule> IntRules() {
  return {
      {"the marks 0x, 0o and 0b in lower case only",
       {{"0x10", 16},
        {"0X10", 0},
        {"0o17", 15},
        {"0O17", 0},
        {"0b101", 5},
        {"0B101", 0},
        {"0x", 0},
        {"0", 0},
        {"-0x10", -16},
        {"+0b11", 3},
        {"0d12", 0},
        {"012", 12}}},
      {"the digits up to the base's own, letters in either case",
       {{"0x09", 9}, {"0xA", 10}, {"0xF", 15}, {"0xa", 10}, {"0xf", 15}, {"0xG", 0},  {"0xg", 0}, {"0x1g", 1},
        {"0o7", 7},  {"0o8", 0},  {"0o18", 1}, {"0b1", 1},  {"0b2", 0},  {"0b12", 1}, {"90", 90}, {"12abc", 12},
        {"0x0", 0},  {"10", 10},  {"0x@", 0},  {"0x[", 0},  {"0x`", 0},  {"0x{", 0},  {"0x/", 0}, {"0x:", 0}}},
      {"what comes before the number",
       {{" \t7", 7},
        {"-5", -5},
        {"+3", 3},
        {"--5", 0},
        {"- 5", 0},
        {"abc", 0},
        {"", 99},
        {"\"42\"", 42},
        {"\" 7\"", 7},
        {"\"\t-3\"", -3},
        {"\x01\x1f"
         "8",
         8},
        {"\"!8\"", 0}}},
      {"32 bits, wrapped",
       {{"99999999999", 1215752191},
        {"4294967295", -1},
        {"2147483648", -2147483647 - 1},
        {"123456789012345678901234567890123", 1849262357}}},  // 29 characters read
  };
}

}  // namespace profile_rules
