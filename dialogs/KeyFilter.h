#pragma once
// The key filter of the user information dialog's ID, password and seconds boxes.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/AnsiCode.h"

// The 62 characters an ID or a password may hold.
inline constexpr std::wstring_view kAccountKeys = L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::wstring_view kDigitKeys = L"0123456789";

// The typed character's code as the filter takes it: its code in the ANSI code page (negative for every
// Shift_JIS double-byte character).
inline std::int16_t AnsiKeyCode(wchar_t typed) { return platform::AnsiCode(typed); }

// Returns `code` when its character is in AppSettings.AllowedKeys or it is Backspace (8) or Enter (13);
// otherwise beeps and returns 0.
std::int16_t FilterKeyAscii(std::int16_t code);

// A character typed (or composed by an input method) into a filtered box whose accepted characters are `keys`:
// AllowedKeys = `keys`, then FilterKeyAscii on its ANSI code. Returns the character to insert, or 0 when it is
// dropped. A character that the code page only approximates (a best-fit "A" for "Ā") is refused as well, so
// the box never holds a character other than the one the filter passed.
wchar_t FilterTypedKey(wchar_t typed, std::wstring_view keys);

// How many more characters a box of at most `limit` characters (0: no limit) takes while it holds `length`
// characters, `selected` of which typing or a paste would replace.
size_t RoomLeft(int limit, int length, int selected);

// What a filtered box keeps of a paste: the characters `allowed` holds, at most `room` of them (the typing limit
// holds for a paste as well), and what it left out.
struct PastedText {
  std::wstring kept;
  std::wstring dropped;  // the characters the filter refused, in their order
  size_t cut = 0;        // accepted characters beyond the room
};
PastedText FilterPastedText(std::wstring_view text, std::wstring_view allowed, size_t room);

// The title of the note a filtered box shows at itself after a paste it did not take whole.
inline constexpr std::wstring_view kPasteNoteTitle = L"貼り付けた文字の一部を入れませんでした";

// The note's text: which characters the box takes (`takes`, such as "半角英数字") and which it left out, named one
// by one (blanks and line ends by name, at most kNamedCharacters of them), or, for a box whose text is a secret,
// only counted by kind; then how many went beyond its `limit`. Empty when the paste went in whole.
inline constexpr size_t kNamedCharacters = 8;
std::wstring PasteNoteText(const PastedText& paste, std::wstring_view takes, int limit, bool secret);
