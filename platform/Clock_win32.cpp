#include <windows.h>

#include "platform/Clock.h"

namespace platform {
// The performance counter, which the standard steady clock reads too; read here itself, the exe links none of
// the thread library's clock functions, and so does not import SetSystemTime.
double MonotonicSeconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}
}  // namespace platform
