// headlesstimers.cpp: one thread, started with the first timer and kept for
// the process, sleeps until the next tick is due and queues it. Ticks keep
// to start + n * period; ticks missed by whole periods are skipped. The
// thread never ends and its state is never freed, so nothing is torn down
// under it at exit.
#include "graphics/pcgraphics/headless/headlesstimers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/clock.h"

namespace pcgraphics {

namespace {

// Times in milliseconds of the monotonic clock (clock.h), so a test clock
// drives the schedule as well.
struct Timer {
    double period;
    double next;
};

// Guarded by `lock`; ticks are queued with it held, so a stop that has
// taken the lock is never followed by a tick of that timer.
struct TimerThread {
    std::mutex lock;
    std::condition_variable changed;
    std::map<int, Timer> timers;
    bool started = false;
    // Moves of the test clock told, and the last one whose ticks are queued.
    unsigned long clockMoves = 0;
    unsigned long movesHandled = 0;
    std::condition_variable handled;
};

TimerThread& timerThread() {
    static TimerThread* t = new TimerThread;
    return *t;
}

// The test clock moved: returns once every tick that came due is queued,
// so a test can look at the queue right after moving the clock.
void clockMoved() {
    TimerThread& t = timerThread();
    std::unique_lock<std::mutex> guard(t.lock);
    if (!t.started) return;
    unsigned long move = ++t.clockMoves;
    t.changed.notify_all();
    t.handled.wait(guard, [&] { return t.movesHandled >= move; });
}

void runTimers() {
    TimerThread& t = timerThread();
    std::unique_lock<std::mutex> guard(t.lock);
    while (true) {
        unsigned long moves = t.clockMoves;
        double now = monotonicMilliseconds();
        double due = std::numeric_limits<double>::infinity();
        for (auto& entry : t.timers) {
            Timer& timer = entry.second;
            if (timer.next <= now) {
                reportTimerTick(entry.first);
                timer.next = nextTickTime(timer.next, timer.period, now);
            }
            due = std::min(due, timer.next);
        }
        t.movesHandled = moves;
        t.handled.notify_all();
        // A test clock moves only when told, and says so.
        if (t.timers.empty() || testClockInUse()) {
            t.changed.wait(guard);
        } else {
            t.changed.wait_for(guard, std::chrono::duration<double, std::milli>(due - now));
        }
    }
}

}  // namespace

void startHeadlessTimer(int timerId, int periodMs) {
    TimerThread& t = timerThread();
    std::lock_guard<std::mutex> guard(t.lock);
    double period = periodMs < 1 ? 1 : periodMs;
    t.timers[timerId] = Timer{period, monotonicMilliseconds() + period};
    if (!t.started) {
        setTestClockListener(clockMoved);
        std::thread(runTimers).detach();
        t.started = true;
    }
    t.changed.notify_all();
}

void stopHeadlessTimer(int timerId) {
    TimerThread& t = timerThread();
    std::lock_guard<std::mutex> guard(t.lock);
    t.timers.erase(timerId);
    t.changed.notify_all();
}

}  // namespace pcgraphics
