#include "dialogs/KeyFilter.h"

#include "platform/text.h"
#include "platform/ui.h"
#include "settings/AppSettings.h"

std::int16_t AnsiKeyCode(wchar_t typed) {
  const std::string bytes = platform::ToAnsi(std::wstring_view(&typed, 1));
  if (bytes.size() == 1) return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[0]));
  if (bytes.size() == 2) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                                                static_cast<unsigned char>(bytes[1])));
  }
  return 0;
}

static std::wstring CharacterOfCode(std::int16_t code) {
  const auto value = static_cast<std::uint16_t>(code);
  std::string bytes;
  if (value > 0xFF) bytes.push_back(static_cast<char>(value >> 8));
  bytes.push_back(static_cast<char>(value & 0xFF));
  return platform::FromAnsi(bytes);
}

std::int16_t FilterKeyAscii(std::int16_t code) {
  if (code == 8 || code == 13) return code;
  const std::wstring character = CharacterOfCode(code);
  // A code the code page does not map to exactly one character is never an allowed key.
  if (character.size() == 1 && character[0] != L'\0' && AppSettings.AllowedKeys.find(character[0]) != std::wstring::npos) {
    return code;
  }
  platform::Beep();
  return 0;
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
