#pragma once
// Overwrites memory that held a secret (a password on its way to the client) so that it does not linger;
// the compiler may not drop the writes as dead stores.
#include <string>

namespace platform {
void WipeSecret(std::string& secret);
}
