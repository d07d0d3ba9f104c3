#include "platform/text/Unicode.h"

#include <vector>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The in-memory text as code points: surrogate pairs joined where wchar_t holds UTF-16 units.
std::vector<char32_t> CodePoints(std::wstring_view text) {
  std::vector<char32_t> points;
  points.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<char32_t>(text[at]);
    if (kWideIsUtf16 && c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
        text[at + 1] <= 0xDFFF) {
      points.push_back(0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[++at]) - 0xDC00));
    } else {
      points.push_back(IsSurrogate(c) && !kWideIsUtf16 ? kReplacement : c);
    }
  }
  return points;
}

void Append(std::wstring& text, char32_t c) {
  if (kWideIsUtf16 && c >= 0x10000) {
    text.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
    text.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    text.push_back(static_cast<wchar_t>(c));
  }
}

// The code point that begins at `at` and its length in bytes; nothing for a byte that begins no valid sequence.
std::optional<std::pair<char32_t, size_t>> Utf8At(std::string_view bytes, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) return std::pair<char32_t, size_t>{first, 1};
  const size_t length = first >= 0xC2 && first <= 0xDF   ? 2
                        : first >= 0xE0 && first <= 0xEF ? 3
                        : first >= 0xF0 && first <= 0xF4 ? 4
                                                         : 0;
  if (length == 0 || at + length > bytes.size()) return std::nullopt;
  char32_t c = first & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  // The shortest form only, and no surrogate or code past the last.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || IsSurrogate(c) || c > 0x10FFFF) return std::nullopt;
  return std::pair<char32_t, size_t>{c, length};
}

std::optional<std::wstring> DecodeUtf8(std::string_view bytes, bool strict) {
  std::wstring text;
  text.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const auto point = Utf8At(bytes, at);
    if (!point && strict) return std::nullopt;
    Append(text, point ? point->first : kReplacement);
    at += point ? point->second : 1;
  }
  return text;
}

}  // namespace

std::optional<std::wstring> FromUtf8Strict(std::string_view bytes) { return DecodeUtf8(bytes, true); }

std::wstring FromUtf8(std::string_view bytes) { return *DecodeUtf8(bytes, false); }

std::string ToUtf8(std::wstring_view text) {
  std::string bytes;
  for (const char32_t c : CodePoints(text)) {
    const char32_t point = IsSurrogate(c) ? kReplacement : c;
    if (point < 0x80) {
      bytes.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | point >> 6));
      bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | point >> 12));
      bytes.push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | point >> 18));
      bytes.push_back(static_cast<char>(0x80 | (point >> 12 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
  }
  return bytes;
}

std::wstring FromUtf16(std::string_view bytes, bool bigEndian) {
  std::wstring units;
  units.reserve(bytes.size() / 2);
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto low = static_cast<unsigned char>(bytes[at + (bigEndian ? 1 : 0)]);
    const auto high = static_cast<unsigned char>(bytes[at + (bigEndian ? 0 : 1)]);
    units.push_back(static_cast<wchar_t>(high << 8 | low));
  }
  if (kWideIsUtf16) return units;
  std::wstring text;
  for (size_t at = 0; at < units.size(); ++at) {
    const auto c = static_cast<char32_t>(units[at]);
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
      Append(text, 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(units[++at]) - 0xDC00));
    } else {
      Append(text, IsSurrogate(c) ? kReplacement : c);
    }
  }
  return text;
}

std::string ToUtf16(std::wstring_view text, bool bigEndian) {
  std::string bytes;
  const auto unit = [&](char32_t u) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8 & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  };
  for (const char32_t c : CodePoints(text)) {
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return bytes;
}

}  // namespace platform
