#pragma once
// Handing an address to the program the system has for it.
#include <string_view>

namespace platform {

// Opens a web or "mailto:" address with the program the system has for it.
void OpenLink(std::wstring_view target);

}  // namespace platform
