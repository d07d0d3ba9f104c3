// The host has no SecureZeroMemory; volatile writes are what it does.
#include "platform/secret.h"

namespace platform {
void WipeSecret(std::string& secret) {
  volatile char* bytes = secret.data();
  for (size_t i = 0; i < secret.size(); ++i) bytes[i] = 0;
  secret.clear();
}
}  // namespace platform
