#include "settings/IniFile.h"

#include <algorithm>

#include "platform/text/AsciiCase.h"
#include "platform/text/Text.h"
#include "platform/text/Unicode.h"

namespace {

// The file is read as characters, so that no "]" is ever found inside a double-byte character. A lead byte
// before a byte that cannot follow it (a line end among them) stands alone: a line end always ends its line.
size_t Width(std::string_view bytes, size_t at) {
  if (!platform::IsLeadByte(bytes[at]) || at + 1 >= bytes.size()) return 1;
  const auto trail = static_cast<unsigned char>(bytes[at + 1]);
  return trail >= 0x40 && trail <= 0xFC ? 2 : 1;
}

// Tab, line ends, the DOS end-of-file mark and the blank; never the ideographic space.
bool IsBlank(char c) { return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == ' '; }

// The text up to its first NUL, where the profile functions' own strings end.
std::string UpToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// The first character `c` in [from, to) of `bytes`, or `to`.
size_t FindChar(std::string_view bytes, size_t from, size_t to, char c) {
  for (size_t at = from; at < to; at += Width(bytes, at)) {
    if (bytes[at] == c) return at;
  }
  return to;
}

// [from, to) of `bytes` without the blanks at both ends.
void TrimBlanks(std::string_view bytes, size_t& from, size_t& to) {
  while (from < to && IsBlank(bytes[from])) ++from;
  size_t end = from;
  for (size_t at = from; at < to; at += Width(bytes, at)) {
    if (!IsBlank(bytes[at])) end = at + Width(bytes, at);
  }
  to = end;
}

// The profile functions drop the opening quote of a value in quotes, and its closing quote only when the buffer
// has room for the value after the opening quote; where that room is exact, the value's last character goes in
// the closing quote's place.
std::wstring CopyEntry(std::wstring_view value, size_t bufferChars) {
  bool quoted = false;
  if (!value.empty() && (value[0] == L'"' || value[0] == L'\'') && value.size() > 1 && value.back() == value[0]) {
    quoted = true;
    value.remove_prefix(1);
  }
  std::wstring copy(value.substr(0, bufferChars - 1));
  if (quoted && bufferChars >= value.size() && !copy.empty()) copy.pop_back();
  return copy;
}

struct Mark {
  TextForm form;
  std::string_view bytes;
};
constexpr Mark kMarks[] = {
    {TextForm::Utf8WithMark, "\xEF\xBB\xBF"}, {TextForm::Utf16Le, "\xFF\xFE"}, {TextForm::Utf16Be, "\xFE\xFF"}};

bool IsUtf16(TextForm form) { return form == TextForm::Utf16Le || form == TextForm::Utf16Be; }

// The bytes of one unit of the form's text: one, or two in UTF-16.
size_t UnitBytes(TextForm form) { return IsUtf16(form) ? 2 : 1; }

// Whether the unit at `at` of `raw` is the ASCII character `c`.
bool UnitIs(TextForm form, std::string_view raw, size_t at, char c) {
  if (form == TextForm::Utf16Le) return raw[at] == c && raw[at + 1] == '\0';
  if (form == TextForm::Utf16Be) return raw[at] == '\0' && raw[at + 1] == c;
  return raw[at] == c;
}

// A line's text, from its bytes in the file, in the ANSI code page.
std::string ToAnsiText(TextForm form, std::string_view raw) {
  switch (form) {
    case TextForm::Ansi:
      return std::string(raw);
    case TextForm::Utf8WithMark:
      return platform::ToAnsi(platform::FromUtf8(raw));
    case TextForm::Utf16Le:
    case TextForm::Utf16Be:
      return platform::ToAnsi(platform::FromUtf16(raw, form == TextForm::Utf16Be));
  }
  return {};
}

}  // namespace

TextForm TextFormOf(std::string_view bytes) {
  for (const Mark& mark : kMarks) {
    if (bytes.starts_with(mark.bytes)) return mark.form;
  }
  return TextForm::Ansi;
}

bool IsPlainUtf8(std::string_view bytes) {
  if (TextFormOf(bytes) != TextForm::Ansi) return false;
  const std::optional<std::wstring> utf8 = platform::FromUtf8Strict(bytes);
  if (!utf8 || utf8->size() == bytes.size()) return false;
  // In valid UTF-8 a byte from 0xE0 up begins a sequence of three or four: a character from U+0800 on.
  const bool past0800 = std::any_of(bytes.begin(), bytes.end(),
                                    [](char b) { return static_cast<unsigned char>(b) >= 0xE0; });
  return past0800 || !platform::FromAnsiStrict(bytes);
}

IniFile::IniFile(std::string_view bytes) : form_(TextFormOf(bytes)) {
  for (const Mark& mark : kMarks) {
    if (mark.form == form_) mark_ = mark.bytes;
  }
  std::string_view body = bytes.substr(mark_.size());
  const size_t unit = UnitBytes(form_);
  if (body.size() % unit != 0) {
    tail_.assign(1, body.back());
    body.remove_suffix(1);
  }
  sections_.push_back({"", lines_.end(), {}});
  for (size_t start = 0; start < body.size();) {
    // CR LF, LF and a lone CR each end a line.
    size_t end = start;
    while (end < body.size() && !UnitIs(form_, body, end, '\r') && !UnitIs(form_, body, end, '\n')) end += unit;
    size_t next = end;
    if (next < body.size()) {
      const bool crlf = UnitIs(form_, body, next, '\r') && next + unit < body.size() &&
                        UnitIs(form_, body, next + unit, '\n');
      next += crlf ? 2 * unit : unit;
    }
    if (lineEnd_.empty() && next > end) lineEnd_ = ToAnsiText(form_, body.substr(end, next - end));
    Line& line = lines_.emplace_back(Line{ToAnsiText(form_, body.substr(start, end - start)),
                                          std::string(body.substr(start, next - start)), end - start, false, false});
    start = next;
    const LineAt at = std::prev(lines_.end());
    const std::string_view s = line.text;
    size_t from = 0, to = s.size();
    TrimBlanks(s, from, to);
    if (from == to) {
      line.blank = true;
      continue;
    }
    if (s[from] == '[') {
      size_t close = to;
      for (size_t c = from + 1; c < to; c += Width(s, c)) {
        if (s[c] == ']') close = c;
      }
      if (close != to) {
        // The blanks inside the brackets are not part of the name.
        size_t nameFrom = from + 1, nameTo = close;
        TrimBlanks(s, nameFrom, nameTo);
        line.header = true;
        sections_.push_back({UpToNul(s.substr(nameFrom, nameTo - nameFrom)), at, {}});
        continue;
      }
    }
    size_t nameEnd = to, valueAt = to;
    std::optional<std::string> value;
    if (const size_t equals = FindChar(s, from, to, '='); equals != to) {
      size_t nameFrom = from;
      nameEnd = equals;
      TrimBlanks(s, nameFrom, nameEnd);
      valueAt = equals + 1;
      size_t valueStart = valueAt;
      while (valueStart < to && IsBlank(s[valueStart])) ++valueStart;
      value = UpToNul(s.substr(valueStart, to - valueStart));
    }
    sections_.back().keys.push_back({UpToNul(s.substr(from, nameEnd - from)), std::move(value), at, valueAt});
  }
  if (lineEnd_.empty()) lineEnd_ = "\r\n";
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  for (const Section& section : sections_) {
    if (!section.name.empty() && ascii_case::Equal(section.name, name)) return &section;
  }
  return nullptr;
}

const std::optional<std::string>* IniFile::FindValue(std::string_view section, std::string_view key) const {
  const Section* found = FindSection(section);
  if (!found) return nullptr;
  for (const Key& candidate : found->keys) {
    if (ascii_case::Equal(candidate.name, key)) return &candidate.value;
  }
  return nullptr;
}

std::wstring IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                                 size_t bufferBytes) const {
  const std::optional<std::string>* value = FindValue(section, key);
  const std::wstring copy = CopyEntry(platform::FromAnsi(value && *value ? std::string_view(**value) : fallback),
                                      bufferBytes);
  // Back in the code page, whole characters up to the buffer's last byte, which holds the NUL.
  const std::string ansi = platform::ToAnsi(copy);
  size_t fits = 0;
  for (size_t at = 0; at < ansi.size(); at += Width(ansi, at)) {
    if (at + Width(ansi, at) > bufferBytes - 1) break;
    fits = at + Width(ansi, at);
  }
  return platform::FromAnsi(std::string_view(ansi).substr(0, fits));
}

std::int32_t IniFile::ReadInt(std::string_view section, std::string_view key, std::int32_t fallback) const {
  // A buffer of 30 characters, read as RtlUnicodeStringToInteger reads it.
  constexpr size_t kNumberBufferChars = 30;
  const std::optional<std::string>* value = FindValue(section, key);
  const std::wstring text = CopyEntry(platform::FromAnsi(value && *value ? std::string_view(**value) : ""),
                                      kNumberBufferChars);
  std::wstring_view rest(text.c_str());
  if (rest.empty()) return fallback;
  while (!rest.empty() && rest.front() <= L' ') rest.remove_prefix(1);
  const bool negative = !rest.empty() && rest.front() == L'-';
  if (!rest.empty() && (rest.front() == L'-' || rest.front() == L'+')) rest.remove_prefix(1);
  // The marks in lower case only.
  constexpr std::pair<std::wstring_view, std::uint32_t> kMarkedBases[] = {{L"0b", 2}, {L"0o", 8}, {L"0x", 16}};
  std::uint32_t base = 10;
  for (const auto& [mark, markedBase] : kMarkedBases) {
    if (!rest.starts_with(mark)) continue;
    base = markedBase;
    rest.remove_prefix(mark.size());
    break;
  }
  // Digits up to the base's own: no base goes past 16.
  std::uint32_t total = 0;
  for (const wchar_t c : rest) {
    const std::uint32_t digit = c >= L'0' && c <= L'9'   ? static_cast<std::uint32_t>(c - L'0')
                                : c >= L'A' && c <= L'F' ? static_cast<std::uint32_t>(c - L'A' + 10)
                                : c >= L'a' && c <= L'f' ? static_cast<std::uint32_t>(c - L'a' + 10)
                                                         : base;
    if (digit >= base) break;
    total = total * base + digit;
  }
  return static_cast<std::int32_t>(negative ? 0u - total : total);
}

std::string IniFile::Encode(std::string_view ansi) const {
  switch (form_) {
    case TextForm::Ansi:
      return std::string(ansi);
    case TextForm::Utf8WithMark:
      return platform::ToUtf8(platform::FromAnsi(ansi));
    case TextForm::Utf16Le:
    case TextForm::Utf16Be:
      return platform::ToUtf16(platform::FromAnsi(ansi), form_ == TextForm::Utf16Be);
  }
  return {};
}

IniFile::LineAt IniFile::InsertLine(LineAt after, const std::string& text, bool header) {
  if (after != lines_.end() && after->rawEnd == after->raw.size()) after->raw += Encode(lineEnd_);
  std::string raw = Encode(text);
  const size_t rawEnd = raw.size();
  raw += Encode(lineEnd_);
  return lines_.insert(after == lines_.end() ? lines_.begin() : std::next(after),
                       Line{text, std::move(raw), rawEnd, header, false});
}

void IniFile::SetValue(Key& key, const std::string& value) {
  Line& line = *key.line;
  const std::string end = line.raw.substr(line.rawEnd);
  // The line's first "=" in its own bytes, which is the key's: no character of any form hides one.
  const size_t unit = UnitBytes(form_);
  size_t equals = 0;
  while (equals < line.rawEnd && !UnitIs(form_, line.raw, equals, '=')) equals += unit;
  if (!key.value) line.text.insert(line.text.begin() + static_cast<std::ptrdiff_t>(key.valueAt++), '=');
  // What stands before the "=" stays as the file has it, whatever the code page could not spell of it.
  line.raw = key.value && equals < line.rawEnd ? line.raw.substr(0, equals + unit) + Encode(value)
                                               : Encode(line.text.substr(0, key.valueAt) + value);
  line.rawEnd = line.raw.size();
  line.raw += end;
  key.value = value;
}

void IniFile::Write(std::string_view section, std::string_view key, const std::optional<std::string>& value) {
  // The section that reads answer from: the first of that name.
  Section* found = const_cast<Section*>(FindSection(section));
  if (!value) {
    // Every line of the key there, so that no duplicate below the first answers the next read in its place.
    if (!found) return;
    std::erase_if(found->keys, [&](const Key& candidate) {
      if (!ascii_case::Equal(candidate.name, key)) return false;
      lines_.erase(candidate.line);
      return true;
    });
    return;
  }
  std::string_view text(*value);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  const std::string stored = UpToNul(text);
  if (!found) {
    const LineAt last = lines_.empty() ? lines_.end() : std::prev(lines_.end());
    std::string header(1, '[');
    header.append(section).push_back(']');
    found = &sections_.emplace_back(Section{std::string(section), InsertLine(last, header, true), {}});
  }
  for (Key& candidate : found->keys) {
    if (!ascii_case::Equal(candidate.name, key)) continue;
    if (!candidate.value || platform::FromAnsi(*candidate.value) != platform::FromAnsi(stored)) {
      SetValue(candidate, stored);
    }
    return;
  }
  // After the section's last line that is not blank, before the blank lines that part it from the next.
  LineAt last = found->header;
  for (LineAt at = std::next(found->header); at != lines_.end() && !at->header; ++at) {
    if (!at->blank) last = at;
  }
  const std::string line = std::string(key) + "=" + stored;
  found->keys.push_back({std::string(key), stored, InsertLine(last, line, false), key.size() + 1});
}

std::string IniFile::Bytes() const {
  std::string out = mark_;
  for (const Line& line : lines_) out += line.raw;
  return out + tail_;
}
