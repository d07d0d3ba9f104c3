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

}  // namespace platform
