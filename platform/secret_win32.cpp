/*
 * Zeroes the characters before clear(), after which size() would be 0.
 */
#include "platform/secret.h"

#include <windows.h>

namespace platform {
void WipeSecret(std::string& secret) {
  SecureZeroMemory(secret.data(), secret.size());
  secret.clear();
}
}  // namespace platform
