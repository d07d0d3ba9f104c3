#pragma once
// The text of a file written in a Unicode form (UTF-8, UTF-16 in either byte order) to and from the in-memory
// text, without the system's code page.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing when `bytes` is not valid UTF-8 (an overlong form, a surrogate, a cut sequence, a code past U+10FFFF).
std::optional<std::wstring> FromUtf8Strict(std::string_view bytes);
// Every byte that begins no valid sequence becomes U+FFFD.
std::wstring FromUtf8(std::string_view bytes);
std::string ToUtf8(std::wstring_view text);
// Two bytes a unit; a surrogate without its pair becomes U+FFFD where the in-memory text has no room for one.
std::wstring FromUtf16(std::string_view bytes, bool bigEndian);
std::string ToUtf16(std::wstring_view text, bool bigEndian);

}  // namespace platform
