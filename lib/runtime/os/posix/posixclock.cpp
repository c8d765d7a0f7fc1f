// posixclock.cpp: the millisecond tick from CLOCK_MONOTONIC. Any thread.
#include "runtime/os/systemclock.h"

#include <time.h>

namespace os {

std::uint32_t tickCount() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

}  // namespace os
