#pragma once
// An initialization file read from its bytes once and written back once, answering as the private profile
// functions of Windows answer (GetPrivateProfileStringA, GetPrivateProfileIntA): section and key names without
// regard to case, the first of duplicate sections and keys, blanks around names and values dropped, one pair of
// quotes around a value dropped, lines without "=" and comments kept as keys without a value.
// A write changes what WritePrivateProfileStringA changes on Windows and nothing else: the value after the "=" of
// the key's own line, a new key's line after the last line of its section, a new section at the end of the file,
// the line of a key removed. Every other byte stays as it was, line ends included; a new line ends as the file's
// first line does.
// Section and key names given to it are ASCII; values are in the ANSI code page, as the ANSI profile functions give
// and take them, whatever form the file is written in (TextForm).
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The form of a file's text. Windows reads a file that opens with a UTF-16 byte-order mark as Unicode and keeps it
// so; one that opens with the UTF-8 mark is read as UTF-8 and kept so too (Windows would take the mark for part of
// the first line and lose that line's section). Any other file is in the ANSI code page, as Windows reads it.
enum class TextForm { Ansi, Utf8WithMark, Utf16Le, Utf16Be };
TextForm TextFormOf(std::string_view bytes);

// Whether the file `bytes`, read in the ANSI code page, is UTF-8 without a mark (Notepad's "UTF-8"), its Japanese
// garbled by the read: its text is valid UTF-8 beyond ASCII and not plausibly Shift_JIS, which it is where it is
// valid Shift_JIS too and holds no character from U+0800 on (all of Japanese lies there; Shift_JIS that happens to
// be valid UTF-8 is a run of half-width kana read as Latin letters).
bool IsPlainUtf8(std::string_view bytes);

class IniFile {
 public:
  // The file's bytes (empty for a file that does not exist).
  explicit IniFile(std::string_view bytes);
  // The lines' places are held by the keys that stand on them.
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  TextForm Form() const { return form_; }

  // What GetPrivateProfileStringA leaves in a buffer of `bufferBytes` (at least 1): the value, or `fallback` for a
  // missing key or a line without "=", without its quotes, cut to whole characters of bufferBytes - 1 bytes.
  std::wstring ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                          size_t bufferBytes) const;
  // What GetPrivateProfileIntA answers: the value's leading number (decimal, or 0x / 0o / 0b), wrapped to 32 bits;
  // `fallback` for a missing or empty value.
  std::int32_t ReadInt(std::string_view section, std::string_view key, std::int32_t fallback) const;
  // WritePrivateProfileStringA: the value of the key, or no value at all to remove it. A value that reads as the
  // file's own leaves the file's bytes, so that text the read could not take whole (bytes the code page lacks,
  // characters of a Unicode file it lacks) is never written over with what the read made of it.
  void Write(std::string_view section, std::string_view key, const std::optional<std::string>& value);

  // The file's bytes after the writes, in its own form.
  std::string Bytes() const;

 private:
  struct Line {
    std::string text;  // in the ANSI code page, without its end, as read (a write changes only what follows "=")
    std::string raw;   // the line's own bytes in the file, its end included
    size_t rawEnd;     // where in `raw` its end begins
    bool header;
    bool blank;
  };
  using LineAt = std::list<Line>::iterator;
  struct Key {
    std::string name;
    std::optional<std::string> value;  // there exactly when the line has an "="
    LineAt line;
    size_t valueAt;  // in the line's text: just after its "=", or where the name ends on a line without one
  };
  struct Section {
    std::string name;  // empty for the lines before the first section
    LineAt header;
    std::vector<Key> keys;
  };

  const Section* FindSection(std::string_view name) const;
  const std::optional<std::string>* FindValue(std::string_view section, std::string_view key) const;
  // A new line of `text` with the file's line end, after `after`, which gets a line end first if it has none.
  LineAt InsertLine(LineAt after, const std::string& text, bool header);
  void SetValue(Key& key, const std::string& value);
  std::string Encode(std::string_view ansi) const;

  TextForm form_;
  std::string mark_;     // the byte-order mark
  std::string tail_;     // an odd last byte of a UTF-16 file, half a unit: kept at the end
  std::string lineEnd_;  // the file's first line end, or CR LF
  std::list<Line> lines_;
  std::vector<Section> sections_;
};
