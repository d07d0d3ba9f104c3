#include "settings/SettingsStore.h"

std::wstring TrimTrailingBlanks(std::wstring_view text) {
  const size_t last = text.find_last_not_of(std::wstring_view(L" \u3000\0", 3));
  return std::wstring(text.substr(0, last == std::wstring_view::npos ? 0 : last + 1));
}

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view word) {
  const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (fold(text[i]) != fold(word[i])) return false;
  }
  return true;
}
