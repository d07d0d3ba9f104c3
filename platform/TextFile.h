#pragma once
// The text-file facility of the older settings file: an existence test, and an existing file read line by line
// as text in the ANSI code page.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Handle_win32.h"

namespace platform {

// True for an existing file; false for nothing and for a folder of that name.
bool FileExists(const std::wstring& path);

// An existing file opened for reading (never created), of which at most `maxBytes` are read; closed when the
// object goes.
class AnsiTextFile {
 public:
  AnsiTextFile(const std::wstring& path, std::uint64_t maxBytes);

  bool IsOpen() const { return static_cast<bool>(file_); }
  // Whether the file is longer than the bytes that may be read (or its size cannot be told): it is not read at all.
  bool TooLong();
  // True where the reading position stands at a line end, so at an empty line, and at the end of the file;
  // also once a read has failed.
  bool AtEndOfLine();
  // The next line without its line end (CR LF, LF or a lone CR), converted from the ANSI code page; nothing for a
  // line of more than `maxBytes`, which is passed over to its end without being kept.
  std::optional<std::wstring> ReadLine(size_t maxBytes);
  // Whether a read went wrong or passed the bytes that may be read, so that what was read is not the whole file.
  bool Failed() const { return failed_; }

 private:
  // False at the end of the file or after a failed read; otherwise at least one unread byte is buffered.
  bool Fill();

  UniqueFile file_;
  std::uint64_t left_;  // the bytes that may still be read
  std::string buffer_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace platform
