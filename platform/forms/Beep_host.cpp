// The host has no speaker to drive; it counts the beeps so that tests can see a refused key.
#include "platform/forms/MessageBox.h"

namespace platform {
namespace {
unsigned g_beeps = 0;
}
void Beep() { ++g_beeps; }
unsigned HostBeepCount() { return g_beeps; }
}  // namespace platform
