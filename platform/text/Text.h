#pragma once
// Conversion between the in-memory text (UTF-16 on Windows) and the system's ANSI code page, which the client's
// windows, the settings files and the registry values use (Shift_JIS, code page 932, on Japanese systems).
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Characters the code page cannot represent become its default character, as Windows converts them.
std::string ToAnsi(std::wstring_view text);
// Invalid byte sequences become the code page's replacement character.
std::wstring FromAnsi(std::string_view bytes);
// Like FromAnsi, but nothing when the bytes are not valid in the code page.
std::optional<std::wstring> FromAnsiStrict(std::string_view bytes);
// Whether `byte` opens a double-byte character in the ANSI code page (Shift_JIS 0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(char byte);
// The ANSI code page in force (932 on the systems the program is made for; the host build always uses 932).
unsigned AnsiCodePage();

}  // namespace platform
