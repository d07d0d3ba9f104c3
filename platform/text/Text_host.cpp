// The host build stands in for a Japanese Windows: glibc's CP932 is Microsoft's Shift_JIS table
// (0x817C is U+FF0D there, as on Windows).
#include "platform/text/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// One converter per direction and thread, opened on first use: opening one costs far more than a short
// conversion, and the fuzz targets convert a few characters at a time.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in_size bytes; on an invalid or unconvertible sequence, emits `replacement` (when given) and skips
  // one input unit, or fails.
  bool Run(const char* in, size_t in_size, size_t unit, std::string_view replacement, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t left = in_size;
    char buffer[1024];
    while (left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      const size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      if (replacement.empty()) return false;
      out.append(replacement);
      const size_t skip = left < unit ? left : unit;
      src += skip;
      left -= skip;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& ToCp932() {
  thread_local Converter converter("CP932", "WCHAR_T");
  return converter;
}

Converter& FromCp932() {
  thread_local Converter converter("WCHAR_T", "CP932");
  return converter;
}

// ASCII is the same in CP932 and needs no converter: most of what the program converts is ASCII.
template <typename Text>
bool IsAscii(const Text& text) {
  for (const auto c : text) {
    if (static_cast<std::uint32_t>(c) >= 0x80) return false;
  }
  return true;
}

std::wstring Widen(const std::string& utf32) {
  std::wstring out(utf32.size() / sizeof(wchar_t), L'\0');
  std::memcpy(out.data(), utf32.data(), out.size() * sizeof(wchar_t));
  return out;
}

}  // namespace

std::string ToAnsi(std::wstring_view text) {
  if (IsAscii(text)) return std::string(text.begin(), text.end());
  std::string out;
  ToCp932().Run(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t), sizeof(wchar_t), "?", out);
  return out;
}

std::wstring FromAnsi(std::string_view bytes) {
  if (IsAscii(bytes)) return std::wstring(bytes.begin(), bytes.end());
  const wchar_t dot = L'\u30FB';  // what Windows gives for an undefined Shift_JIS sequence
  std::string out;
  FromCp932().Run(bytes.data(), bytes.size(), 1, std::string_view(reinterpret_cast<const char*>(&dot), sizeof dot),
                  out);
  return Widen(out);
}

std::optional<std::wstring> FromAnsiStrict(std::string_view bytes) {
  if (IsAscii(bytes)) return std::wstring(bytes.begin(), bytes.end());
  std::string out;
  if (!FromCp932().Run(bytes.data(), bytes.size(), 1, {}, out)) return std::nullopt;
  return Widen(out);
}

unsigned AnsiCodePage() { return 932; }

}  // namespace platform
