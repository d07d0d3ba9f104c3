#pragma once
// A monotonic clock in seconds with a fraction: it runs on across midnight and is not moved by a change of
// the system time.
namespace platform {
double MonotonicSeconds();
}
