// webmainthread.cpp: which thread runs the program's entry in the browser:
// the worker that main was proxied to (webmain.cpp), not the page's thread,
// which ran the static initialisers. Any thread.
#include <atomic>
#include <thread>

#include "runtime/os/systemprocess.h"
#include "runtime/os/web/webentry.h"

namespace os {

namespace {

// No thread's id until the entry runs, so nothing counts as main before it.
std::atomic<std::thread::id> entryThread{std::thread::id()};

}  // namespace

void recordEntryThread() {
    entryThread.store(std::this_thread::get_id());
}

bool onMainThread() {
    return std::this_thread::get_id() == entryThread.load();
}

}  // namespace os
