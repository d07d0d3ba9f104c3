#include <windows.h>

#include "app/CommandLine.h"
#include "app/StartupTiming.h"
#include "app/frmMain.h"
#include "platform/SystemFunction_win32.h"
#include "platform/ThisProgram.h"

namespace {

// Only System32 is searched for DLLs loaded from here on, so a DLL dropped beside the exe (in a downloads
// folder) is never picked up by a system component the program calls later: the shell, the input method, the
// About box's links. Windows 7 has the call only with update KB2533623, hence the lookup; without it the
// current folder at least leaves the search. It runs as the first of the runtime's initialisers (101 is the
// first priority a program may take), before the stack guard's set-up opens a crypto provider, which loads
// rsaenh.dll and the DLLs that one needs.
[[gnu::constructor(101)]] void RestrictDllSearch() {
  BOOL(WINAPI * setDefault)(DWORD) = nullptr;
  platform::LoadFunction(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories", setDefault);
  if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

}  // namespace

// The runtime's own arguments cut an unquoted program path at its first blank; the whole command line, with the
// program's path taken off against the executable's own, does not.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  StartupStep("wWinMain entered");
  frmMain main(ParseCommandLine(ArgumentsAfterProgram(GetCommandLineW(), platform::ProgramPath())));
  main.Run();
  return 0;
}
