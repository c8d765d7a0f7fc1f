// posixmainthread.cpp: which thread runs the program's entry, on POSIX,
// where that is the process's first thread. Any thread.
#include <unistd.h>

#include "runtime/os/systemprocess.h"

namespace os {

bool onMainThread() {
    return gettid() == getpid();
}

}  // namespace os
