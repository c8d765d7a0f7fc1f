// win32clock.cpp: the millisecond tick from GetTickCount, which never goes
// back and wraps after 49 days as the interface says. Any thread.
#include <windows.h>

#include "runtime/os/systemclock.h"

namespace os {

std::uint32_t tickCount() {
    return static_cast<std::uint32_t>(GetTickCount());
}

}  // namespace os
