#include "standin/log.h"

#include "platform/text/Text.h"

namespace standin {

std::string ToUtf8(std::wstring_view text) {
  // The conversion call treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures and the second fills. The length is given explicitly, so no
  // closing NUL is counted; a failed measurement gives an empty string.
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), needed);
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) { return ToUtf8(platform::FromAnsi(ansi)); }

std::string ReadWholeFile(const std::wstring& path) {
  const platform::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  // A read that fails midway ends the loop like the end of the file, and what was read so far is
  // returned.
  while (file && ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    content.append(buffer, read);
  }
  return content;
}

// Appending and sharing everything: a test reads the file while the stand-in writes, and a second stand-in
// started from the same folder writes into the same log.
Log::Log(const std::wstring& path)
    : file_(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

void Log::Write(std::string_view line) const {
  // Without a file the events are dropped and the client runs on.
  if (!file_) return;
  std::string out;
  out.reserve(line.size() + 1);
  for (const char c : line) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  out += '\n';
  DWORD written = 0;
  // The line and its break go out in one call, so a reader does not meet them as separate writes.
  WriteFile(file_.get(), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

}  // namespace standin
