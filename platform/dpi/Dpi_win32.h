#pragma once
// The DPI of a window and the system's sizes at a DPI: the per-monitor functions of Windows 10 where the
// system has them, otherwise the one DPI of the whole session, scaled (Windows only).
#include <windows.h>

namespace platform {

unsigned WindowDpi(HWND window);
int MetricForDpi(int index, unsigned dpi);
// The system's message font at `dpi`.
LOGFONTW MessageFontForDpi(unsigned dpi);
// The outer frame of a window of these styles whose client area is `client`, at `dpi`.
RECT FrameForDpi(RECT client, DWORD style, bool menu, DWORD exStyle, unsigned dpi);
// Keeps the dialog manager from rescaling the fonts and controls of `dialog` when its DPI changes.
void DisableDialogDpiScaling(HWND dialog);
// The per-monitor functions are looked up in `module` from now on (user32 at first); a module without them, or
// none, gives what a system before Windows 10 1607 gives.
void LookUpDpiFunctionsIn(HMODULE module);

}  // namespace platform
