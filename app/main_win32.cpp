#include <windows.h>

#include "platform/ui.h"
#include "res/resource.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  platform::ShowMessage(L"ミルノア", platform::TextResource(IDS_FATAL_TITLE), platform::MessageIcon::None);
  return 0;
}
