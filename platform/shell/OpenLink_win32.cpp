#include "platform/shell/OpenLink.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/text/Text.h"

namespace platform {

void OpenLink(std::wstring_view target) {
  ShellExecuteA(GetDesktopWindow(), "open", ToAnsi(target).c_str(), nullptr, "", SW_SHOW);
}

}  // namespace platform
