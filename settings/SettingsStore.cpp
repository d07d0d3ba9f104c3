#include "settings/SettingsStore.h"

#include "platform/Text.h"

std::wstring TrimTrailingBlanks(std::wstring_view text) {
  const size_t last = text.find_last_not_of(std::wstring_view(L" \u3000\0", 3));
  return std::wstring(text.substr(0, last == std::wstring_view::npos ? 0 : last + 1));
}

std::wstring TextOfValueBuffer(std::string_view buffer) { return TrimTrailingBlanks(platform::FromAnsi(buffer)); }
