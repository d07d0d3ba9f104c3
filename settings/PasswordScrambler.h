#pragma once
// The scrambled form in which the settings files hold passwords: one piece "&H" + hexadecimal digits for each
// character, the character's ANSI code plus a fixed offset. No key and no check value: it only keeps a password
// from being read at a glance.
#include <optional>
#include <string>
#include <string_view>

// The characters the user dialog's password boxes take; the settings keep every such password whole.
inline constexpr int kMaxPasswordLength = 50;
// The most bytes that one byte of a password takes in its scrambled form: "&H" and three digits for a single-byte
// character (the offset puts every byte value at three), six for the two bytes of a double-byte one.
inline constexpr size_t kScrambledBytesPerByte = 5;

// Nothing at all for the empty password: the settings file stores that by removing the password key.
std::optional<std::wstring> EncodePassword(std::wstring_view text);
// The clear text of a scrambled form; the argument itself, unchanged, when it is no scrambled form that decodes
// (a password typed into the file by hand is used as it stands).
std::wstring DecodePassword(std::wstring_view text);

// The text without its CR LF pairs (a lone CR or LF stays).
std::wstring RemoveLineBreaks(std::wstring_view text);
// The text without its ASCII blanks (the ideographic space stays).
std::wstring RemoveSpaces(std::wstring_view text);
