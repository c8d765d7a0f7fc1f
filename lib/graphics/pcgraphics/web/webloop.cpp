// webloop.cpp: the page backend's loop: one queue of jobs, the repaint tick
// and the timers, all under one mutex and run on the graphics thread. The
// page's thread only posts (a short lock, as it may not sleep).
#include "graphics/pcgraphics/web/webloop.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "graphics/pcgraphics/backend.h"

namespace pcgraphics {
namespace webloop {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    Clock::duration period;
    Clock::time_point next;
};

// Everything under `lock`. A tick is reported with `reporting` held, so a
// stopTimer that has taken it knows no tick of its timer is on the way.
struct State {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool quitting = false;
    bool ticking = false;
    Clock::duration tickPeriod{};
    Clock::time_point tickNext;
    std::map<int, Timer> timers;
    std::recursive_mutex reporting;
};

State& state() {
    static State* s = new State;
    return *s;
}

// The next deadline after `at` on the schedule `next + n * period`.
void advance(Clock::time_point& next, Clock::duration period, Clock::time_point now) {
    next += period;
    if (next <= now) next += ((now - next) / period + 1) * period;
}

// The timer due first at `now`, or -1 (with `lock` held).
int dueTimer(State& s, Clock::time_point now, Clock::time_point& earliest) {
    int due = -1;
    for (auto& entry : s.timers) {
        if (entry.second.next <= now && due < 0) {
            due = entry.first;
            advance(entry.second.next, entry.second.period, now);
        }
        if (entry.second.next < earliest) earliest = entry.second.next;
    }
    return due;
}

void reportTick(State& s, int timerId) {
    std::lock_guard<std::recursive_mutex> reporting(s.reporting);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.timers.count(timerId) == 0) return;
    }
    reportTimerTick(timerId);
}

}  // namespace

void reset() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.quitting = false;
}

void run(const std::function<bool()>& done) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    while (!s.quitting && !(done && done())) {
        if (!s.jobs.empty()) {
            std::function<void()> job = std::move(s.jobs.front());
            s.jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
            continue;
        }
        Clock::time_point now = Clock::now();
        Clock::time_point earliest = Clock::time_point::max();
        if (s.ticking && s.tickNext <= now) {
            advance(s.tickNext, s.tickPeriod, now);
            lock.unlock();
            bool more = repaintTick();
            lock.lock();
            if (!more) s.ticking = false;
            continue;
        }
        if (s.ticking) earliest = s.tickNext;
        int due = dueTimer(s, now, earliest);
        if (due >= 0) {
            lock.unlock();
            reportTick(s, due);
            lock.lock();
            continue;
        }
        if (earliest == Clock::time_point::max()) {
            s.wake.wait(lock);
        } else {
            s.wake.wait_until(lock, earliest);
        }
    }
}

void quit() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.quitting = true;
    s.wake.notify_all();
}

void drain() {
    State& s = state();
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> guard(s.lock);
    dropped.swap(s.jobs);
    s.ticking = false;
}

void post(std::function<void()> job) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.jobs.push_back(std::move(job));
    s.wake.notify_all();
}

void startTick(unsigned periodMs) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.ticking) return;
    s.ticking = true;
    s.tickPeriod = std::chrono::milliseconds(periodMs);
    s.tickNext = Clock::now() + s.tickPeriod;
    s.wake.notify_all();
}

void stopTick() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.ticking = false;
}

void startTimer(int timerId, int periodMs) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    Clock::duration period = std::chrono::milliseconds(periodMs < 1 ? 1 : periodMs);
    s.timers[timerId] = Timer{period, Clock::now() + period};
    s.wake.notify_all();
}

void stopTimer(int timerId) {
    State& s = state();
    std::lock_guard<std::recursive_mutex> reporting(s.reporting);
    std::lock_guard<std::mutex> guard(s.lock);
    s.timers.erase(timerId);
}

}  // namespace webloop
}  // namespace pcgraphics
