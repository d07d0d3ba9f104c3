#pragma once
// Comparison of texts ignoring the case of the letters A-Z alone, as file names ("Setup.exe", "mj.exe") and the
// settings files' key words and flags are compared; full-width letters never match.
#include <string_view>

namespace ascii_case {

constexpr wchar_t Fold(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

constexpr bool StartsWith(std::wstring_view text, std::wstring_view part) {
  if (text.size() < part.size()) return false;
  for (size_t i = 0; i < part.size(); ++i) {
    if (Fold(text[i]) != Fold(part[i])) return false;
  }
  return true;
}

constexpr bool Equal(std::wstring_view a, std::wstring_view b) { return a.size() == b.size() && StartsWith(a, b); }

// The same for names in the ANSI code page: no byte of a double-byte character is an ASCII letter's match, since
// its first byte lies above 0x80.
constexpr bool Equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The first place of `part` in `text`; npos when it is not there.
constexpr size_t Find(std::wstring_view text, std::wstring_view part) {
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (StartsWith(text.substr(at), part)) return at;
  }
  return std::wstring_view::npos;
}

}  // namespace ascii_case
