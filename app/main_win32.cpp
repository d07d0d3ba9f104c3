#include <windows.h>

#include "app/frmMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  frmMain main;
  main.Run();
  return 0;
}
