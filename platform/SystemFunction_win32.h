#pragma once
// Functions that some versions of Windows lack, or whose DLL is loaded only when needed, looked up at run time so
// that the program starts without them (Windows only).
#include <windows.h>

namespace platform {

// `function` is null when `module` is null or has no function `name`.
template <class Function>
void LoadFunction(HMODULE module, const char* name, Function& function) {
  function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The system's LoadLibraryExW, or a stand-in that refuses a load as an older system does.
using LibraryLoader = HMODULE(WINAPI*)(LPCWSTR name, HANDLE reserved, DWORD flags);

// The DLL `name` of the system folder, never one of that name elsewhere (beside the exe, in the current folder);
// null when it cannot be loaded. Windows 7 without update KB2533623 refuses the search flag that says so, and
// there the DLL is loaded by its full path in the system folder.
HMODULE LoadSystemLibrary(const wchar_t* name, LibraryLoader load = LoadLibraryExW);

}  // namespace platform
