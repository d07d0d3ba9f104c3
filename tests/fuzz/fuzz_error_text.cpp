// The client's error box as WM_GETTEXT leaves it: the first two bytes of the input give the count the window
// answered, the rest fills the 250-byte buffer. The text taken has at most one character per byte of the 249
// bytes taken, and its kind is decided by its first five characters whatever follows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "login/ClientErrorKind.h"
#include "login/ErrorText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // A count from -32768 to 32767, around the buffer's 250 bytes on both sides.
  const auto copied = static_cast<std::int16_t>(data[0] | data[1] << 8);
  std::array<char, 250> buffer{};
  std::memcpy(buffer.data(), data + 2, std::min(size - 2, buffer.size()));

  const std::wstring text = ErrorTextFromBuffer(std::string_view(buffer.data(), buffer.size()), copied);
  if (copied <= 0 && !text.empty()) std::abort();
  // Every character comes from at least one byte of the 249 taken.
  if (text.size() > 249) std::abort();

  // A kind of the table, whose row begins as the text does.
  const ClientErrorKind kind = ClassifyClientError(text);
  const ClientErrorRow& row = ClientErrorOf(kind);
  if (row.kind != kind) std::abort();
  if (kind != kindOther && (text.substr(0, 5) != row.beginning || ClassifyClientError(text.substr(0, 5)) != kind)) {
    std::abort();
  }
  if (kind == kindOther) {
    for (const ClientErrorRow& other : kClientErrors) {
      if (!other.beginning.empty() && text.substr(0, 5) == other.beginning) std::abort();
    }
  }
  return 0;
}
