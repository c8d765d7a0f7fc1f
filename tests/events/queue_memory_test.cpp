// The event queue's bound as a user meets it: zellika-demo waits at its
// first console question while the window gets tens of thousands of clicks
// (xdotool). Its memory must stay flat once the queue is full, and the
// program must still answer and end normally. xdotool stays here for what
// the harness (tools/harness) does not do: a thousand clicks at a time where
// the pointer already is, without a delay between them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/guiprocess.h"

namespace {

const char* const PROMPT = "How many columns? [0 to exit]: ";

// Resident memory of a process in kB (-1 when it cannot be read).
long residentKb(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// CPU time the process has used, in clock ticks (-1 when unreadable).
long cpuTicks(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t end = text.rfind(')');  // the name may hold blanks
    if (end == std::string::npos) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; i++) {
        if (i == 14) user = std::atol(field.c_str());
        if (i == 15) system = std::atol(field.c_str());
    }
    return user + system;
}

// Clicks where the pointer is (xdotool's --window would send synthetic
// events to the toplevel, which the drawing area never sees), in bursts,
// each followed by a pause until the program is idle again: what is
// measured is what the program keeps, not X events still in transit.
void click(const std::string& pid, int count) {
    for (int done = 0; done < count; done += 1000) {
        ASSERT_EQ(std::system("xdotool click --repeat 1000 --delay 0 1"), 0);
        long before = -2;
        for (int waited = 0; waited < 5000; waited += 100) {
            long now = cpuTicks(pid);
            if (now == before) break;
            before = now;
            sleepMs(100);
        }
    }
}

// AddressSanitizer keeps freed memory aside (its quarantine), so every
// event queued and taken would look kept; and it records the stack of
// every allocation in a depot that grows by about 2 MB each 24 000 clicks,
// whatever the program keeps. With a sanitized build the program runs
// without either, so the resident size moves only with what it keeps.
std::vector<std::string> environment() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = asan != nullptr ? std::string(asan) + ":" : "";
    return {"ASAN_OPTIONS=" + options + "quarantine_size_mb=0:malloc_context_size=0"};
}

TEST(QueueMemory, ClicksAtAConsolePromptLeaveTheMemoryFlat) {
    GuiProcess program(ZELLIKA_DEMO, environment());
    ASSERT_TRUE(program.waitForOutput(PROMPT));
    std::string window = program.findWindow("Zellika");
    ASSERT_NE(window, "");
    std::istringstream pidText(commandOutput("xdotool getwindowpid " + window));
    std::string pid;
    pidText >> pid;
    ASSERT_NE(pid, "");
    ASSERT_EQ(std::system(("xdotool mousemove --sync --window " + window + " 100 100").c_str()), 0);

    // Enough to fill the queue (three events a click), so the rest only
    // replaces what is queued.
    click(pid, 6000);
    long filled = residentKb(pid);
    ASSERT_GT(filled, 0);
    click(pid, 24000);
    long after = residentKb(pid);
    // Kept, the 72 000 events of 24 000 more clicks take about 7 MB.
    EXPECT_LT(after - filled, 2 * 1024) << "from " << filled << " kB to " << after << " kB";

    // The clicks kept are still there: the final wait for a click takes the
    // first of them at once, and the window closes without a new one.
    program.type("0\n");
    ASSERT_TRUE(program.waitForOutput("Click the mouse anywhere in the window to exit.\n"));
    for (int i = 0; i < 50 && !program.findWindow("Zellika", 100).empty(); i++) sleepMs(100);
    EXPECT_TRUE(program.findWindow("Zellika", 100).empty()) << "the final wait found no queued click";
    program.type("\n");
    EXPECT_EQ(program.waitForExit(), 0);
}

}  // namespace
