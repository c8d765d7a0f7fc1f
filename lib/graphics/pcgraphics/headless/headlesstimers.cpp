// headlesstimers.cpp: one thread, started with the first timer and kept for
// the process, sleeps until the next tick is due and queues it. Ticks keep
// to start + n * period; ticks missed by whole periods are skipped. The
// thread never ends and its state is never freed, so nothing is torn down
// under it at exit.
#include "graphics/pcgraphics/headless/headlesstimers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "graphics/gevents.h"

namespace pcgraphics {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    Clock::duration period;
    Clock::time_point next;
};

// Guarded by `lock`; ticks are queued with it held, so a stop that has
// taken the lock is never followed by a tick of that timer.
struct TimerThread {
    std::mutex lock;
    std::condition_variable changed;
    std::map<int, Timer> timers;
    bool started = false;
};

TimerThread& timerThread() {
    static TimerThread* t = new TimerThread;
    return *t;
}

void runTimers() {
    TimerThread& t = timerThread();
    std::unique_lock<std::mutex> guard(t.lock);
    while (true) {
        if (t.timers.empty()) {
            t.changed.wait(guard);
            continue;
        }
        Clock::time_point due = Clock::time_point::max();
        for (const auto& timer : t.timers) due = std::min(due, timer.second.next);
        if (t.changed.wait_until(guard, due) == std::cv_status::no_timeout) continue;  // started or stopped one
        Clock::time_point now = Clock::now();
        for (auto& entry : t.timers) {
            Timer& timer = entry.second;
            if (timer.next > now) continue;
            enqueueEvent(GTimerEvent(TIMER_TICKED, entry.first));
            timer.next += timer.period;
            if (timer.next <= now) timer.next += ((now - timer.next) / timer.period + 1) * timer.period;
        }
    }
}

}  // namespace

void startHeadlessTimer(int timerId, int periodMs) {
    TimerThread& t = timerThread();
    std::lock_guard<std::mutex> guard(t.lock);
    Clock::duration period = std::chrono::milliseconds(periodMs < 1 ? 1 : periodMs);
    t.timers[timerId] = Timer{period, Clock::now() + period};
    if (!t.started) {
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
