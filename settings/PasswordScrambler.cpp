#include "settings/PasswordScrambler.h"

#include <cstdint>

#include "platform/text/AnsiCode.h"
#include "platform/Secret.h"

namespace {

// Added to every character's code. Every password ever saved was written with this value: a file can be read back
// only with the value that wrote it, so it never changes.
constexpr int kScramblingOffset = 397;

// Appends the digits of the 16-bit value without leading zeros; a negative scrambled value, taken as 16 bits,
// always has four.
void AppendHexDigits(std::uint16_t value, std::wstring& out) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  wchar_t digits[4];
  size_t count = 0;
  do {
    digits[count++] = kDigits[value % 16];
    value /= 16;
  } while (value != 0);
  while (count > 0) out += digits[--count];
}

bool IsHexPrefix(std::wstring_view s, size_t at) {
  return at + 1 < s.size() && s[at] == L'&' && (s[at + 1] == L'H' || s[at + 1] == L'h');
}

size_t FindHexPrefix(std::wstring_view s, size_t from) {
  for (size_t at = from; at < s.size(); ++at) {
    if (IsHexPrefix(s, at)) return at;
  }
  return s.size();
}

int HexDigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// A piece is "&H" and one to four hexadecimal digits of either case, the only form the encoder writes. Anything
// else (a plain decimal number, five digits or more) is no number, so a hand-typed password stays as it is.
std::optional<std::uint16_t> ReadPiece(std::wstring_view piece) {
  if (!IsHexPrefix(piece, 0) || piece.size() < 3 || piece.size() > 6) return std::nullopt;
  unsigned value = 0;
  for (const wchar_t c : piece.substr(2)) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(value);
}

std::wstring Remove(std::wstring_view text, std::wstring_view what) {
  std::wstring result;
  size_t from = 0;
  for (size_t at = text.find(what); at != std::wstring_view::npos; at = text.find(what, from)) {
    result.append(text.substr(from, at - from));
    from = at + what.size();
  }
  result.append(text.substr(from));
  return result;
}

}  // namespace

std::optional<std::wstring> EncodePassword(std::wstring_view text) {
  if (text.empty()) return std::nullopt;
  std::wstring result;
  result.reserve(text.size() * 6);
  for (const wchar_t character : text) {
    const auto scrambled = static_cast<std::uint16_t>(platform::AnsiCode(character) + kScramblingOffset);
    result += L"&H";
    AppendHexDigits(scrambled, result);
  }
  return result;
}

std::wstring DecodePassword(std::wstring_view text) {
  const std::wstring s = RemoveSpaces(RemoveLineBreaks(text));
  // The clear text is built in place, never moved, and wiped when it goes; the caller gets its own copy.
  platform::SecretText result;
  result.Reserve(s.size());
  // The search for the next piece starts one past the current one, so its own "&H" stays inside it. A value of
  // one character is no piece either: a password typed by hand ("V", "1"), kept as it stands.
  for (size_t start = 0; start < s.size();) {
    const size_t next = FindHexPrefix(s, start + 1);
    const std::optional<std::uint16_t> number = ReadPiece(std::wstring_view(s).substr(start, next - start));
    if (!number) return std::wstring(text);
    // Four digits keep number - offset within -397 to 65138; a negative code stands for code + 65536.
    const auto code = static_cast<std::uint16_t>(*number - kScramblingOffset);
    const std::optional<wchar_t> character = platform::CharacterOfAnsiCode(code);
    if (!character) return std::wstring(text);
    result.Append(*character);
    start = next;
  }
  return result.str();
}

std::wstring RemoveLineBreaks(std::wstring_view text) { return Remove(text, L"\r\n"); }

std::wstring RemoveSpaces(std::wstring_view text) { return Remove(text, L" "); }
