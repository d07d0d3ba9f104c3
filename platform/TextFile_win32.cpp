#include "platform/TextFile.h"

#include "platform/Text.h"

namespace platform {

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

AnsiTextFile::AnsiTextFile(const std::wstring& path)
    : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}

bool AnsiTextFile::Fill() {
  if (position_ < buffer_.size()) return true;
  if (!file_ || failed_) return false;
  constexpr DWORD kChunk = 64 * 1024;
  buffer_.resize(kChunk);
  position_ = 0;
  DWORD got = 0;
  if (!ReadFile(file_.get(), buffer_.data(), kChunk, &got, nullptr)) {
    failed_ = true;
    got = 0;
  }
  buffer_.resize(got);
  return got > 0;
}

bool AnsiTextFile::AtEndOfLine() {
  return !Fill() || buffer_[position_] == '\r' || buffer_[position_] == '\n';
}

std::wstring AnsiTextFile::ReadLine() {
  // CR and LF are never the trail byte of a Shift_JIS character, so the bytes can be split before conversion.
  std::string line;
  while (Fill()) {
    const size_t end = buffer_.find_first_of("\r\n", position_);
    line.append(buffer_, position_, end == std::string::npos ? std::string::npos : end - position_);
    if (end == std::string::npos) {
      position_ = buffer_.size();
      continue;
    }
    position_ = end + 1;
    if (buffer_[end] == '\r' && Fill() && buffer_[position_] == '\n') ++position_;
    break;
  }
  return FromAnsi(line);
}

}  // namespace platform
