// clock.cpp: the monotonic clock and the test clock that stands in for it.
// Any thread: the state is atomic.
#include "graphics/pcgraphics/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

#include "graphics/pcgraphics/testing.h"

namespace pcgraphics {

namespace {

std::atomic<bool> testClock{false};
std::atomic<double> testNow{0};
std::atomic<void (*)()> listener{nullptr};

void tellListener() {
    if (void (*notify)() = listener.load()) notify();
}

}  // namespace

double monotonicMilliseconds() {
    if (testClock.load()) return testNow.load();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool testClockInUse() {
    return testClock.load();
}

void setTestClockListener(void (*notify)()) {
    listener.store(notify);
}

double nextTickTime(double due, double period, double now) {
    double next = due + period;
    if (next <= now) next += (std::floor((now - next) / period) + 1) * period;
    return next;
}

// --- testing.h ---

void useTestClock(bool flag) {
    // It starts where the real clock stands, so times taken before go on.
    if (flag && !testClock.load()) testNow.store(monotonicMilliseconds());
    testClock.store(flag);
    tellListener();
}

void advanceTestClock(double milliseconds) {
    double now = testNow.load();
    while (!testNow.compare_exchange_weak(now, now + milliseconds)) {
    }
    tellListener();
}

}  // namespace pcgraphics
