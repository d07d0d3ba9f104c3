#pragma once
// The text of the client's error box as its WM_GETTEXT leaves it in a 250-byte buffer.
#include <cstdint>
#include <string>
#include <string_view>

// `buffer` is the whole buffer, `copied` the count the window answered. At most one byte less than the buffer
// is taken, the part before the first NUL; a lead byte left at the end of a cut text opens a character whose
// second byte did not fit, and is dropped before the conversion from the ANSI code page.
std::wstring ErrorTextFromBuffer(std::string_view buffer, std::intptr_t copied);
