// webmain.cpp: the process entry in the browser. main runs in a worker of
// its own (PROXY_TO_PTHREAD), not on the process's first thread, which is
// the page's; it is recorded as the program's main thread before anything
// else runs there.
#include "runtime/entry.h"
#include "runtime/os/web/webentry.h"

int main(int argc, char** argv) {
    os::recordEntryThread();
    return runVelloProgram(argc, argv);
}
