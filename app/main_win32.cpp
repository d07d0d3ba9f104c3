#include <windows.h>

#include "app/CommandLine.h"
#include "app/frmMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  frmMain main(ParseCommandLine(arguments ? arguments : L""));
  main.Run();
  return 0;
}
