#include "dialogs/KeyFilter.h"

#include <algorithm>
#include <utility>
#include <vector>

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

PastedText FilterPastedText(std::wstring_view text, std::wstring_view allowed, size_t room) {
  PastedText paste;
  for (const wchar_t c : text) {
    if (allowed.find(c) == std::wstring_view::npos) {
      paste.dropped.push_back(c);
    } else if (paste.kept.size() < room) {
      paste.kept.push_back(c);
    } else {
      ++paste.cut;
    }
  }
  return paste;
}

namespace {

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }
bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\u3000'; }
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// One refused character as the note names it, and how many UTF-16 units it spans.
std::pair<std::wstring, size_t> NameOf(std::wstring_view rest) {
  const wchar_t c = rest[0];
  if (IsLineEnd(c)) return {L"改行", 1};
  if (c == L'\t') return {L"タブ", 1};
  if (IsControl(c)) return {L"制御文字", 1};
  if (c == L' ') return {L"空白", 1};
  if (c == L'\u3000') return {L"全角空白", 1};
  const size_t units = IsHighSurrogate(c) && rest.size() > 1 ? 2 : 1;
  return {L"「" + std::wstring(rest.substr(0, units)) + L"」", units};
}

// The names of the refused characters, each once, in the order they came.
std::wstring NamedCharacters(std::wstring_view dropped) {
  std::vector<std::wstring> names;
  bool more = false;
  for (size_t i = 0; i < dropped.size();) {
    auto [name, units] = NameOf(dropped.substr(i));
    i += units;
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (names.size() == kNamedCharacters) {
      more = true;
      break;
    }
    names.push_back(std::move(name));
  }
  std::wstring text;
  for (const std::wstring& name : names) text += (text.empty() ? L"" : L"、") + name;
  return more ? text + L" など" : text;
}

// The refused characters of a secret, counted by kind: what was wrong, never which characters.
std::wstring CountedKinds(std::wstring_view dropped) {
  struct Kind {
    const wchar_t* name;
    bool (*is)(wchar_t);
    size_t count = 0;
  };
  Kind kinds[] = {
      {L"記号", [](wchar_t c) { return c > 0x20 && c < 0x7F; }},
      {L"空白", IsBlank},
      {L"改行やタブ", IsControl},
      {L"全角文字など", [](wchar_t) { return true; }},
  };
  for (size_t i = 0; i < dropped.size(); ++i) {
    const wchar_t c = dropped[i];
    if (IsHighSurrogate(c) && i + 1 < dropped.size()) ++i;  // a pair is one character
    for (Kind& kind : kinds) {
      if (kind.is(c)) {
        ++kind.count;
        break;
      }
    }
  }
  std::wstring text;
  for (const Kind& kind : kinds) {
    if (kind.count == 0) continue;
    text += (text.empty() ? L"" : L"、") + std::wstring(kind.name) + L" " + std::to_wstring(kind.count) + L" 文字";
  }
  return text;
}

}  // namespace

std::wstring PasteNoteText(const PastedText& paste, std::wstring_view takes, int limit, bool secret) {
  std::wstring note;
  if (!paste.dropped.empty()) {
    note = L"ここには" + std::wstring(takes) + L"だけが入ります。入れなかった文字：" +
           (secret ? CountedKinds(paste.dropped) : NamedCharacters(paste.dropped));
  }
  if (paste.cut > 0) {
    note += (note.empty() ? L"" : L"\r\n") + std::wstring(L"ここには ") + std::to_wstring(limit) +
            L" 文字まで入ります。入りきらない " + std::to_wstring(paste.cut) + L" 文字を入れませんでした。";
  }
  return note;
}
