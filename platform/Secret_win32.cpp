#include "platform/Secret.h"

#include <windows.h>

namespace platform {
void WipeMemory(void* data, std::size_t size) { SecureZeroMemory(data, size); }
}  // namespace platform
