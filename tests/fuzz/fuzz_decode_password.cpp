// DecodePassword on whatever a settings file may hold, and the round trip of the encoder on the same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/Text.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A stored password reaches the decoder through the settings reader's password buffer, and only when it is no
  // longer than the scrambled form of any password a save keeps.
  size = std::min(size, kMaxScrambledPasswordBytes);
  const std::wstring stored = platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::wstring decoded = DecodePassword(stored);

  // Characters that survive the code page come back unchanged from their scrambled form. (The code page is read
  // character by character, so the whole text survives exactly when each of its characters does.)
  const bool representable = platform::FromAnsi(platform::ToAnsi(stored)) == stored;
  if (representable && !stored.empty() && DecodePassword(*EncodePassword(stored)) != stored) std::abort();

  // A value that decoded gives one character per piece, and scrambling it again decodes to the same.
  if (decoded != stored && !decoded.empty()) {
    const std::optional<std::wstring> again = EncodePassword(decoded);
    if (!again || DecodePassword(*again) != decoded) std::abort();
  }
  return 0;
}
