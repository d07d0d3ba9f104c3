#include "login/ErrorText.h"

#include <algorithm>

#include "platform/text/Text.h"

std::wstring ErrorTextFromBuffer(std::string_view buffer, std::intptr_t copied) {
  if (copied <= 0 || buffer.empty()) return {};
  std::string_view text = buffer.substr(0, std::min(static_cast<size_t>(copied), buffer.size() - 1));
  text = text.substr(0, text.find('\0'));
  // A trail byte may look like a lead byte: only a walk from the start tells which the last byte is.
  size_t whole = 0;
  while (whole < text.size()) {
    const size_t length = platform::IsLeadByte(text[whole]) ? 2 : 1;
    if (whole + length > text.size()) break;
    whole += length;
  }
  return platform::FromAnsi(text.substr(0, whole));
}
