#include "platform/forms/Fonts.h"

#include <windows.h>

#include <string>

#include "platform/dpi/Dpi_win32.h"
#include "platform/Handle_win32.h"

namespace platform {

namespace {
int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  *reinterpret_cast<bool*>(data) = true;
  return 0;
}
}  // namespace

bool FontInstalled(std::wstring_view face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  const WindowDC screen(nullptr);
  EnumFontFamiliesExW(screen.get(), &wanted, &NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::wstring MessageFontFace() { return MessageFontForDpi(USER_DEFAULT_SCREEN_DPI).lfFaceName; }

}  // namespace platform
