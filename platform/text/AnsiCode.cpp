#include "platform/text/AnsiCode.h"

#include <algorithm>
#include <string>

#include "platform/text/Text.h"

namespace platform {

namespace {

// Where text is UTF-16 (Windows), a high surrogate and the low one after it are one character.
bool IsSurrogatePair(std::wstring_view two) {
  return two.size() == 2 && two[0] >= 0xD800 && two[0] <= 0xDBFF && two[1] >= 0xDC00 && two[1] <= 0xDFFF;
}

}  // namespace

std::int16_t AnsiCode(wchar_t character) {
  const std::string bytes = ToAnsi(std::wstring_view(&character, 1));
  const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
  if (bytes.size() == 1) return static_cast<std::int16_t>(byte(0));
  if (bytes.size() == 2) return static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(0) << 8 | byte(1)));
  return 0;
}

std::optional<wchar_t> CharacterOfAnsiCode(std::uint16_t code) {
  std::string bytes;
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  const std::optional<std::wstring> text = FromAnsiStrict(bytes);
  // A pair of two single-byte characters ("AB") is no double-byte character.
  if (!text || text->size() != 1) return std::nullopt;
  return (*text)[0];
}

std::vector<std::wstring> CharactersAnsiLacks(std::wstring_view text) {
  std::vector<std::wstring> lacking;
  for (size_t at = 0; at < text.size();) {
    const std::wstring_view two = text.substr(at, 2);
    const std::wstring character(IsSurrogatePair(two) ? two : two.substr(0, 1));
    at += character.size();
    if (FromAnsi(ToAnsi(character)) != character &&
        std::find(lacking.begin(), lacking.end(), character) == lacking.end()) {
      lacking.push_back(character);
    }
  }
  return lacking;
}

}  // namespace platform
