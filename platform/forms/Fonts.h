#pragma once
// The fonts the system has.
#include <string>
#include <string_view>

namespace platform {

// Whether a font of the face `face` is installed.
bool FontInstalled(std::wstring_view face);
// The face of the system's message font, the font of the program's windows.
std::wstring MessageFontFace();

}  // namespace platform
