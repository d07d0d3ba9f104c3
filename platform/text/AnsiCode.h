#pragma once
// Characters by their code in the system's ANSI code page, the form in which the program of old counted them:
// a single byte, or lead byte * 256 + trail byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The character's code as a signed 16-bit value, so negative for every Shift_JIS double-byte character. A
// character the code page cannot represent has the code of the character the conversion puts in its place; in a
// code page of longer sequences (UTF-8) it has the code 0.
std::int16_t AnsiCode(wchar_t character);

// The character whose code is `code` (taken as 16 bits: 0 to 255 one byte, above that a byte pair); nothing when
// those bytes are not exactly one character of the code page.
std::optional<wchar_t> CharacterOfAnsiCode(std::uint16_t code);

// The characters of `text` that do not come back from the ANSI code page as they went, each once, in the order
// of their first place (a character beyond the 16-bit range as its surrogate pair).
std::vector<std::wstring> CharactersAnsiLacks(std::wstring_view text);

}  // namespace platform
