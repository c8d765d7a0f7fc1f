// webentry.h: what the browser's process entry (webmain.cpp) tells the
// rest of the web system layer. Main thread of the program (the worker).
#ifndef VELLO_RUNTIME_OS_WEB_WEBENTRY_H
#define VELLO_RUNTIME_OS_WEB_WEBENTRY_H

namespace os {

// Records the calling thread as the one that runs the program's entry.
void recordEntryThread();

}  // namespace os

#endif
