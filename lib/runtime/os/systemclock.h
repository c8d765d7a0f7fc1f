// systemclock.h: the system's millisecond tick (GetTickCount on Windows,
// CLOCK_MONOTONIC on POSIX). Any thread.
#ifndef VELLO_RUNTIME_OS_SYSTEMCLOCK_H
#define VELLO_RUNTIME_OS_SYSTEMCLOCK_H

#include <cstdint>

namespace os {

// Milliseconds since the system started, truncated to 32 bits (it wraps after 49 days).
std::uint32_t tickCount();

}  // namespace os

#endif
