#pragma once
// An initialization file read from its bytes once and written back whole, answering as the private profile
// functions of Windows answer (GetPrivateProfileStringA, GetPrivateProfileIntA, WritePrivateProfileStringA, as
// measured under Wine): section and key names without regard to case, the first of duplicate sections and keys,
// blanks around names and values dropped, one pair of quotes around a value dropped, lines without "=" and
// comments kept as keys without a value, a new key appended at the end of its section. Section and key names
// given to it are ASCII; everything else is bytes in the ANSI code page, kept as they are.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
 public:
  // The file's bytes (empty for a file that does not exist).
  explicit IniFile(std::string_view bytes);

  // What GetPrivateProfileStringA leaves in a buffer of `bufferBytes` (at least 1): the value, or `fallback` for a
  // missing key or a line without "=", without its quotes, cut to whole characters of bufferBytes - 1 bytes.
  std::wstring ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                          size_t bufferBytes) const;
  // What GetPrivateProfileIntA answers: the value's leading number (decimal, or 0x / 0o / 0b), wrapped to 32 bits;
  // `fallback` for a missing or empty value.
  std::int32_t ReadInt(std::string_view section, std::string_view key, std::int32_t fallback) const;
  // WritePrivateProfileStringA: the value of the key, or no value at all to remove it.
  void Write(std::string_view section, std::string_view key, const std::optional<std::string>& value);

  // The file as the profile functions leave it: the bytes it was made from when no write changed anything,
  // otherwise every section and key line anew, with CR LF ends and without blank lines.
  std::string Bytes() const;

 private:
  struct Key {
    std::string name;
    std::optional<std::string> value;
  };
  struct Section {
    std::string name;  // empty for the lines before the first section
    std::vector<Key> keys;
  };

  const Section* FindSection(std::string_view name) const;
  const std::optional<std::string>* FindValue(std::string_view section, std::string_view key) const;

  std::string original_;
  std::vector<Section> sections_;
  bool changed_ = false;
};
