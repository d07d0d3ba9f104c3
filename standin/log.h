#pragma once
// The stand-in's event log: one UTF-8 line per event, written through at once so that a test can read it while
// the stand-in runs. Also the conversions between the log's UTF-8, UTF-16 and the client's ANSI texts.
#include <windows.h>

#include <concepts>
#include <string>
#include <string_view>

#include "platform/Handle_win32.h"

namespace standin {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view utf8);
// Text received from outside in the ANSI code page, for the log.
std::string AnsiToUtf8(std::string_view ansi);

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);

class Log {
 public:
  explicit Log(const std::wstring& path);
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Joins the parts with single blanks into one line; line breaks inside a text are written as \r and \n.
  template <typename... Parts>
  void Event(const Parts&... parts) const {
    std::string line;
    (Append(line, parts), ...);
    Write(line);
  }

 private:
  static void Separate(std::string& line) {
    if (!line.empty()) line += ' ';
  }
  static void Append(std::string& line, std::string_view part) {
    Separate(line);
    line += part;
  }
  static void Append(std::string& line, const char* part) { Append(line, std::string_view(part)); }
  static void Append(std::string& line, const std::string& part) { Append(line, std::string_view(part)); }
  static void Append(std::string& line, std::wstring_view part) { Append(line, ToUtf8(part)); }
  static void Append(std::string& line, const std::wstring& part) { Append(line, ToUtf8(part)); }
  static void Append(std::string& line, std::integral auto number) { Append(line, std::to_string(number)); }
  void Write(std::string_view line) const;

  platform::UniqueFile file_;
};

}  // namespace standin
