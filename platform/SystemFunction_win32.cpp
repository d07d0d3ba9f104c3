#include "platform/SystemFunction_win32.h"

#include <string>

namespace platform {

HMODULE LoadSystemLibrary(const wchar_t* name, LibraryLoader load) {
  if (const HMODULE module = load(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  // The DLLs it needs are then looked for in the system folder first too.
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  return load(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace platform
