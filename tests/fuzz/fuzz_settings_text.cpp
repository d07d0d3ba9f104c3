// A text value of "config.ini" through the settings reader's buffer, conversion and trim. The value is put into
// the reader's buffer the way the profile call does (measured under Wine): whole Shift_JIS characters up to 254
// bytes, then a NUL; a double-byte character cut by the limit leaves its first byte's place as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Text.h"
#include "settings/SettingsStore.h"

namespace {

// The reader's buffer after the profile call has read `value`; one buffer for every run.
const std::string& FilledBuffer(std::string_view value) {
  static std::string buffer;
  buffer.assign(kTextValueBytes, ' ');
  constexpr size_t room = kTextValueBytes - 1;
  size_t used = 0;
  bool cut = false;
  while (used < value.size()) {
    const size_t width = platform::IsLeadByte(value[used]) && used + 1 < value.size() ? 2 : 1;
    if (used + width > room) {
      cut = width == 2 && used + 1 == room;
      break;
    }
    used += width;
  }
  value.copy(buffer.data(), used);
  buffer[cut ? room : used] = '\0';
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view value(reinterpret_cast<const char*>(data), size);
  // A value ends at the line's end; the file holds no NUL the call would pass on.
  value = value.substr(0, value.find_first_of(std::string_view("\0\r\n", 3)));
  const std::wstring text = TextOfValueBuffer(FilledBuffer(value));

  if (text.size() > kTextValueBytes - 1) std::abort();
  if (!text.empty() && std::wstring_view(L" \u3000\0", 3).find(text.back()) != std::wstring_view::npos) std::abort();
  // A text that fits the buffer once saved reads back as it is, so the settings do not drift from start to start.
  const std::string saved = platform::ToAnsi(text);
  if (saved.size() < kTextValueBytes && TextOfValueBuffer(FilledBuffer(saved)) != text) std::abort();
  return 0;
}
