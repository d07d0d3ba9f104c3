#include "platform/ThisProgram.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/Handle_win32.h"

namespace platform {

std::wstring TextResource(unsigned id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring{};
}

std::optional<FileVersion> ProgramVersion() {
  const HMODULE program = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (!found) return std::nullopt;
  const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(program, found)));
  // VS_VERSIONINFO: three WORDs and the key L"VS_VERSION_INFO", then the fixed part on a 32-bit boundary.
  constexpr size_t kFixedOffset = (3 * sizeof(WORD) + sizeof L"VS_VERSION_INFO" + 3) & ~size_t{3};
  VS_FIXEDFILEINFO fixed{};
  if (!block || SizeofResource(program, found) < kFixedOffset + sizeof fixed) return std::nullopt;
  std::memcpy(&fixed, block + kFixedOffset, sizeof fixed);
  if (fixed.dwSignature != 0xFEEF04BD) return std::nullopt;
  return FileVersion{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS), HIWORD(fixed.dwFileVersionLS),
                     LOWORD(fixed.dwFileVersionLS)};
}

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring AppDirectory() {
  const std::wstring path = ProgramPath();
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool PreviousInstance() {
  struct Mark {
    UniqueKernelHandle mutex;
    bool taken = false;
    Mark() {
      std::wstring user(256, L'\0');
      DWORD size = static_cast<DWORD>(user.size());
      user.resize(GetUserNameW(user.data(), &size) ? size - 1 : 0);
      // Local\ is this session; the user name keeps other users' copies apart.
      const std::wstring name = L"Local\\Mirunoa-" + user;
      const HANDLE created = CreateMutexW(nullptr, FALSE, name.c_str());
      const DWORD error = GetLastError();
      mutex.reset(created);
      // Another copy holds the mark (already there), or made it with rights we lack (access denied).
      taken = mutex ? error == ERROR_ALREADY_EXISTS : error == ERROR_ACCESS_DENIED;
    }
  };
  static const Mark mark;
  return mark.taken;
}

}  // namespace platform
