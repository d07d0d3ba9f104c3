#include "platform/TextFile.h"

#include <algorithm>

#include "platform/Text.h"

namespace platform {

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

AnsiTextFile::AnsiTextFile(const std::wstring& path, std::uint64_t maxBytes)
    : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)),
      left_(maxBytes) {}

bool AnsiTextFile::TooLong() {
  LARGE_INTEGER size = {};
  return !file_ || !GetFileSizeEx(file_.get(), &size) || static_cast<std::uint64_t>(size.QuadPart) > left_;
}

bool AnsiTextFile::Fill() {
  if (position_ < buffer_.size()) return true;
  if (!file_ || failed_) return false;
  constexpr DWORD kChunk = 64 * 1024;
  // One byte past the limit shows a file that is longer.
  const auto chunk = static_cast<DWORD>(std::min<std::uint64_t>(kChunk, left_ + 1));
  buffer_.resize(chunk);
  position_ = 0;
  DWORD got = 0;
  if (!ReadFile(file_.get(), buffer_.data(), chunk, &got, nullptr) || got > left_) {
    failed_ = true;
    got = 0;
  }
  left_ -= got;
  buffer_.resize(got);
  return got > 0;
}

bool AnsiTextFile::AtEndOfLine() { return !Fill() || buffer_[position_] == '\r' || buffer_[position_] == '\n'; }

std::optional<std::wstring> AnsiTextFile::ReadLine(size_t maxBytes) {
  // CR and LF are never the trail byte of a Shift_JIS character, so the bytes can be split before conversion.
  std::string line;
  bool tooLong = false;
  while (Fill()) {
    const size_t end = buffer_.find_first_of("\r\n", position_);
    const size_t length = (end == std::string::npos ? buffer_.size() : end) - position_;
    tooLong = tooLong || line.size() + length > maxBytes;
    if (!tooLong) line.append(buffer_, position_, length);
    if (end == std::string::npos) {
      position_ = buffer_.size();
      continue;
    }
    position_ = end + 1;
    if (buffer_[end] == '\r' && Fill() && buffer_[position_] == '\n') ++position_;
    break;
  }
  if (tooLong) return std::nullopt;
  return FromAnsi(line);
}

}  // namespace platform
