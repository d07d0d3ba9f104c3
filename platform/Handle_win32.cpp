/*
 * Passes the close of a window, font, icon or menu owner to Win32, ignoring the result.
 */
#include "platform/Handle_win32.h"

namespace platform {

// Succeeds only on the thread that created the window.
void DestroyWindowHandle(HWND window) noexcept { DestroyWindow(window); }
void DeleteFontHandle(HFONT font) noexcept { DeleteObject(font); }
void DestroyIconHandle(HICON icon) noexcept { DestroyIcon(icon); }
void DestroyMenuHandle(HMENU menu) noexcept { DestroyMenu(menu); }

}  // namespace platform
