// posixdebuglog.cpp: the debugger's output on POSIX: the system log at
// debug priority. Any thread.
#include <syslog.h>

#include "runtime/os/systemprocess.h"

namespace os {

void writeDebugLog(const std::string& text) {
    ::syslog(LOG_USER | LOG_DEBUG, "%s", text.c_str());
}

}  // namespace os
