// The host stands in for code page 932.
#include "platform/text/Text.h"

namespace platform {
bool IsLeadByte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
}  // namespace platform
