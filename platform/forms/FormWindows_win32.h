#pragma once
// What the forms layer's files share about windows: the text of a window and the program's icon at a size
// (Windows only).
#include <windows.h>

#include <string>

#include "platform/Handle.h"

namespace platform {

std::wstring WindowText(HWND window);
UniqueIcon ProgramIcon(int width, int height);

}  // namespace platform
