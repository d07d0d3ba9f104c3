#pragma once
// The text-file facility of the older settings file: an existence test, and an existing file read line by line
// as text in the ANSI code page.
#include <string>

#include "platform/Handle_win32.h"

namespace platform {

// True for an existing file; false for nothing and for a folder of that name.
bool FileExists(const std::wstring& path);

// An existing file opened for reading (never created); closed when the object goes. Lines may be of any length.
class AnsiTextFile {
 public:
  explicit AnsiTextFile(const std::wstring& path);

  bool IsOpen() const { return static_cast<bool>(file_); }
  // True where the reading position stands at a line end, so at an empty line, and at the end of the file;
  // also once a read has failed.
  bool AtEndOfLine();
  // The next line without its line end (CR LF, LF or a lone CR), converted from the ANSI code page.
  std::wstring ReadLine();
  // Whether a read went wrong, so that what was read is not the whole file.
  bool Failed() const { return failed_; }

 private:
  // False at the end of the file or after a failed read; otherwise at least one unread byte is buffered.
  bool Fill();

  UniqueFile file_;
  std::string buffer_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace platform
