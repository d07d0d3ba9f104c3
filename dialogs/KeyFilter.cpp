#include "dialogs/KeyFilter.h"

#include <algorithm>

#include "platform/forms/UI.h"
#include "settings/AppSettings.h"

std::int16_t FilterKeyAscii(std::int16_t code) {
  if (code == 8 || code == 13) return code;
  // A code the code page does not map to exactly one character is never an allowed key.
  const std::optional<wchar_t> character = platform::CharacterOfAnsiCode(static_cast<std::uint16_t>(code));
  if (character && *character != L'\0' && AppSettings.AllowedKeys.find(*character) != std::wstring::npos) return code;
  platform::Beep();
  return 0;
}

wchar_t FilterTypedKey(wchar_t typed, std::wstring_view keys) {
  AppSettings.AllowedKeys = keys;
  const std::int16_t code = AnsiKeyCode(typed);
  if (platform::CharacterOfAnsiCode(static_cast<std::uint16_t>(code)) != typed) {
    platform::Beep();
    return 0;
  }
  return FilterKeyAscii(code) == 0 ? L'\0' : typed;
}

size_t RoomLeft(int limit, int length, int selected) {
  if (limit <= 0) return std::wstring::npos;
  const int kept = length - std::clamp(selected, 0, length);
  return kept < limit ? static_cast<size_t>(limit - kept) : 0;
}

std::wstring FilterPastedText(std::wstring_view text, std::wstring_view allowed, bool& dropped) {
  std::wstring kept;
  dropped = false;
  for (const wchar_t c : text) {
    if (allowed.find(c) != std::wstring_view::npos) {
      kept.push_back(c);
    } else {
      dropped = true;
    }
  }
  return kept;
}
