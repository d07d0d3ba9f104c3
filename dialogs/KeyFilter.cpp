#include "dialogs/KeyFilter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/forms/MessageBox.h"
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
  // The code must map back to the very character typed; a code without a single character yields
  // an empty optional, which compares unequal and is refused too.
  if (platform::CharacterOfAnsiCode(static_cast<std::uint16_t>(code)) != typed) {
    platform::Beep();
    return 0;
  }
  return FilterKeyAscii(code) == 0 ? L'\0' : typed;
}

size_t RoomLeft(int limit, int length, int selected) {
  if (limit <= 0) return std::wstring::npos;
  // With limit 3, length 3 and 2 selected, 1 character is kept and 2 more fit.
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
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// "<number> 文字", the counts of the note.
void AppendCharacters(std::wstring& note, size_t count) { note.append(std::to_wstring(count)).append(L" 文字"); }

// The UTF-16 units of the character at `i`: a surrogate pair is one character.
size_t UnitsAt(std::wstring_view text, size_t i) {
  return i + 1 < text.size() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

// One refused character as the note names it.
std::wstring_view NameOf(std::wstring_view character) {
  const wchar_t c = character[0];
  if (IsLineEnd(c)) return L"改行";
  if (c == L'\t') return L"タブ";
  if (IsControl(c)) return L"制御文字";
  if (c == L' ') return L"空白";
  if (c == L'\u3000') return L"全角空白";
  return character;  // shown in brackets
}

// Appends the names of the refused characters, each once, in the order they came.
void AppendNamedCharacters(std::wstring& note, std::wstring_view dropped) {
  std::vector<std::wstring_view> names;
  for (size_t i = 0; i < dropped.size();) {
    const std::wstring_view character = dropped.substr(i, UnitsAt(dropped, i));
    i += character.size();
    const std::wstring_view name = NameOf(character);
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (names.size() == kNamedCharacters) {
      note.append(L" など");
      return;
    }
    if (!names.empty()) note.append(L"、");
    const bool bracketed = name.data() == character.data();
    if (bracketed) note.append(L"「");
    note.append(name);
    if (bracketed) note.append(L"」");
    names.push_back(name);
  }
}

// Appends the refused characters of a secret counted by kind: what was wrong, never which characters.
void AppendCountedKinds(std::wstring& note, std::wstring_view dropped) {
  constexpr std::wstring_view kKinds[] = {L"記号", L"空白", L"改行やタブ", L"全角文字など"};
  size_t counts[std::size(kKinds)] = {};
  for (size_t i = 0; i < dropped.size(); i += UnitsAt(dropped, i)) {
    const wchar_t c = dropped[i];
    ++counts[c > 0x20 && c < 0x7F ? 0 : IsBlank(c) ? 1 : IsControl(c) ? 2 : 3];
  }
  bool first = true;
  for (size_t k = 0; k < std::size(kKinds); ++k) {
    if (counts[k] == 0) continue;
    note.append(first ? L"" : L"、").append(kKinds[k]).append(L" ");
    AppendCharacters(note, counts[k]);
    first = false;
  }
}

}  // namespace

std::wstring PasteNoteText(const PastedText& paste, std::wstring_view takes, int limit, bool secret) {
  std::wstring note;
  if (!paste.dropped.empty()) {
    note.append(L"ここには").append(takes).append(L"だけが入ります。入れなかった文字：");
    if (secret) {
      AppendCountedKinds(note, paste.dropped);
    } else {
      AppendNamedCharacters(note, paste.dropped);
    }
  }
  if (paste.cut > 0) {
    if (!note.empty()) note.append(L"\r\n");
    note.append(L"ここには ");
    AppendCharacters(note, static_cast<size_t>(limit));
    note.append(L"まで入ります。入りきらない ");
    AppendCharacters(note, paste.cut);
    note.append(L"を入れませんでした。");
  }
  return note;
}
