#pragma once
// Windows' spelling of a path that names one file wherever the program runs from.
#include <string_view>

namespace platform {

constexpr bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A drive letter with its root ("C:\", "C:/") or a network or device path ("\\server\share", "\\?\C:\"). A
// relative path, a path from the current drive's root ("\Tools") and one on a drive's current folder ("C:Tools")
// name a file that depends on the current folder, which whoever starts the program chooses.
constexpr bool IsAbsolutePath(std::wstring_view path) {
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) return true;
  const auto isDriveLetter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
  return path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && IsPathSeparator(path[2]);
}

}  // namespace platform
