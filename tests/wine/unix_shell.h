#pragma once
// The Unix side of the machine that Wine runs on, for what a test can set up only there (a mount, a symbolic link).
#include <windows.h>

#include <cstring>
#include <string>

namespace unix_shell {

// The Unix path of `path`; empty where Wine gives none.
inline std::wstring UnixPath(const std::wstring& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unix = toUnix ? toUnix(path.c_str()) : nullptr;
  if (!unix) return {};
  std::wstring wide(unix, unix + strlen(unix));  // the test folders' paths are ASCII
  HeapFree(GetProcessHeap(), 0, unix);
  return wide;
}

// Starts `script` in /bin/sh. Wine runs a Unix program without a process handle to wait on, so what it does shows
// only in its effect.
inline bool Run(const std::wstring& script) {
  std::wstring commandLine = L"/bin/sh -c \"" + script + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    return false;
  }
  if (started.hThread) CloseHandle(started.hThread);
  if (started.hProcess) CloseHandle(started.hProcess);
  return true;
}

}  // namespace unix_shell
