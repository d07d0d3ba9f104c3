// The host build stands in for a Japanese Windows: glibc's CP932 is Microsoft's Shift_JIS table
// (0x817C is U+FF0D there, as on Windows).
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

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
    std::vector<char> buffer(in_size * 4 + 16);
    while (left > 0) {
      char* dst = buffer.data();
      size_t room = buffer.size();
      const size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer.data(), static_cast<size_t>(dst - buffer.data()));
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

std::wstring Widen(const std::string& utf32) {
  std::wstring out(utf32.size() / sizeof(wchar_t), L'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = *reinterpret_cast<const wchar_t*>(utf32.data() + i * sizeof(wchar_t));
  }
  return out;
}

}  // namespace

std::string ToAnsi(std::wstring_view text) {
  Converter to_cp932("CP932", "WCHAR_T");
  std::string out;
  to_cp932.Run(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t), sizeof(wchar_t), "?",
               out);
  return out;
}

std::wstring FromAnsi(std::string_view bytes) {
  Converter from_cp932("WCHAR_T", "CP932");
  const wchar_t dot = L'\u30FB';  // what Windows gives for an undefined Shift_JIS sequence
  std::string out;
  from_cp932.Run(bytes.data(), bytes.size(), 1, std::string_view(reinterpret_cast<const char*>(&dot), sizeof dot),
                 out);
  return Widen(out);
}

std::optional<std::wstring> FromAnsiStrict(std::string_view bytes) {
  Converter from_cp932("WCHAR_T", "CP932");
  std::string out;
  if (!from_cp932.Run(bytes.data(), bytes.size(), 1, {}, out)) return std::nullopt;
  return Widen(out);
}

unsigned AnsiCodePage() { return 932; }

}  // namespace platform
