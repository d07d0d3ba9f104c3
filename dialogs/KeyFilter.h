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

// Text pasted into a filtered box keeps only the characters that `allowed` holds, so a paste cannot slip past
// the filter. Sets `dropped` when anything was removed.
std::wstring FilterPastedText(std::wstring_view text, std::wstring_view allowed, bool& dropped);
