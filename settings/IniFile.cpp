#include "settings/IniFile.h"

#include "platform/text/AsciiCase.h"
#include "platform/text/Text.h"

namespace {

// The file is read as characters, so that no "]" is ever found inside a double-byte character. A lead byte
// before a byte that cannot follow it (a line end among them) stands alone: a line end always ends its line.
size_t Width(std::string_view bytes, size_t at) {
  if (!platform::IsLeadByte(bytes[at]) || at + 1 >= bytes.size()) return 1;
  const auto trail = static_cast<unsigned char>(bytes[at + 1]);
  return trail >= 0x40 && trail <= 0xFC && trail != 0x7F ? 2 : 1;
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

}  // namespace

IniFile::IniFile(std::string_view bytes) : original_(bytes) {
  const std::string_view s = original_;
  sections_.push_back({});
  const Key* previous = nullptr;
  for (size_t start = 0; start < s.size();) {
    // CR LF, LF and a lone CR each end a line (the empty line between CR and LF is passed over).
    size_t lineEnd = start;
    while (lineEnd < s.size() && s[lineEnd] != '\r' && s[lineEnd] != '\n') lineEnd += Width(s, lineEnd);
    size_t from = start, to = lineEnd;
    start = lineEnd + 1;
    TrimBlanks(s, from, to);
    if (from == to) continue;
    if (s[from] == '[') {
      size_t close = to;
      for (size_t at = from + 1; at < to; at += Width(s, at)) {
        if (s[at] == ']') close = at;
      }
      if (close != to) {
        // The blanks inside the brackets are not part of the name.
        size_t nameFrom = from + 1, nameTo = close;
        TrimBlanks(s, nameFrom, nameTo);
        sections_.push_back({UpToNul(s.substr(nameFrom, nameTo - nameFrom)), {}});
        previous = nullptr;
        continue;
      }
    }
    size_t nameEnd = to;
    std::optional<std::string> value;
    if (const size_t equals = FindChar(s, from, to, '='); equals != to) {
      size_t nameFrom = from;
      nameEnd = equals;
      TrimBlanks(s, nameFrom, nameEnd);
      size_t valueStart = equals + 1;
      while (valueStart < to && IsBlank(s[valueStart])) ++valueStart;
      value = UpToNul(s.substr(valueStart, to - valueStart));
    }
    // A line with nothing before its "=" is taken unless the key before it had no name either.
    if (nameEnd == from && previous && previous->name.empty()) continue;
    Section& section = sections_.back();
    section.keys.push_back({UpToNul(s.substr(from, nameEnd - from)), std::move(value)});
    previous = &section.keys.back();
  }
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
  std::uint32_t base = 10;
  if (rest.size() >= 2 && rest[0] == L'0') {
    const wchar_t marks[] = {L'b', L'o', L'x'};
    const std::uint32_t bases[] = {2, 8, 16};
    for (size_t i = 0; i < std::size(marks); ++i) {
      if (rest[1] == marks[i]) {
        base = bases[i];
        rest.remove_prefix(2);
        break;
      }
    }
  }
  std::uint32_t total = 0;
  for (const wchar_t c : rest) {
    const std::uint32_t digit = c >= L'0' && c <= L'9'   ? static_cast<std::uint32_t>(c - L'0')
                                : c >= L'A' && c <= L'Z' ? static_cast<std::uint32_t>(c - L'A' + 10)
                                : c >= L'a' && c <= L'z' ? static_cast<std::uint32_t>(c - L'a' + 10)
                                                         : base;
    if (digit >= base) break;
    total = total * base + digit;
  }
  return static_cast<std::int32_t>(negative ? 0u - total : total);
}

void IniFile::Write(std::string_view section, std::string_view key, const std::optional<std::string>& value) {
  if (!value) {
    // The first such key of every section of that name goes.
    for (Section& candidate : sections_) {
      if (candidate.name.empty() || !ascii_case::Equal(candidate.name, section)) continue;
      for (auto at = candidate.keys.begin(); at != candidate.keys.end(); ++at) {
        if (!ascii_case::Equal(at->name, key)) continue;
        candidate.keys.erase(at);
        changed_ = true;
        return;
      }
    }
    return;
  }
  std::string_view text(*value);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  const std::string stored = UpToNul(text);
  Section* found = nullptr;
  for (Section& candidate : sections_) {
    if (!found && !candidate.name.empty() && ascii_case::Equal(candidate.name, section)) found = &candidate;
  }
  if (!found) {
    sections_.push_back({std::string(section), {}});
    found = &sections_.back();
  }
  for (Key& candidate : found->keys) {
    if (!ascii_case::Equal(candidate.name, key)) continue;
    if (candidate.value == stored) return;
    candidate.value = stored;
    changed_ = true;
    return;
  }
  found->keys.push_back({std::string(key), stored});
  changed_ = true;
}

std::string IniFile::Bytes() const {
  if (!changed_) return original_;
  std::string out;
  for (const Section& section : sections_) {
    if (!section.name.empty()) out += "[" + section.name + "]\r\n";
    for (const Key& key : section.keys) {
      out += key.name;
      if (key.value) out += "=" + *key.value;
      out += "\r\n";
    }
  }
  return out;
}
