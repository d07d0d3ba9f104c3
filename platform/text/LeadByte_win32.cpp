#include <windows.h>

#include "platform/text/Text.h"

namespace platform {
bool IsLeadByte(char byte) { return IsDBCSLeadByte(static_cast<BYTE>(byte)) != FALSE; }
}  // namespace platform
