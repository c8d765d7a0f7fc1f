// win32timers.cpp: program timers as SetTimer timers of the loop's hidden
// window. Each runs in a slot of its own (its SetTimer id); a stop removes
// the slot under the lock at once, so no tick of it is reported after
// stopWin32Timer returns, even one already queued.
// Threads: start and stop on the main thread, which hands SetTimer and
// KillTimer over to the loop (a window's timers are its thread's); ticks on
// the graphics thread.
#include <map>
#include <mutex>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/win32/win32backend.h"

namespace pcgraphics {

namespace {

// Ids of the loop window's timers; the repaint tick lives on the graphics
// window, so these never meet its id 1000.
const UINT_PTR FIRST_SLOT = 2000;

struct Timers {
    std::mutex lock;
    std::map<UINT_PTR, int> running;  // slot -> the program's timer id
    std::map<UINT_PTR, int> periods;  // slot -> its period in ms
    std::map<int, UINT_PTR> slots;    // the program's timer id -> slot
    UINT_PTR nextSlot = FIRST_SLOT;
};

Timers& timers() {
    static Timers* t = new Timers;
    return *t;
}

struct TimerCall {
    UINT_PTR slot;
    int periodMs;  // 0: kill it
};

void applyTimerCall(void* data) {
    TimerCall* call = static_cast<TimerCall*>(data);
    HWND window = loopWindowHandle();
    if (window != nullptr) {
        if (call->periodMs > 0) {
            SetTimer(window, call->slot, static_cast<UINT>(call->periodMs), nullptr);
        } else {
            KillTimer(window, call->slot);
        }
    }
    delete call;
}

void postTimerCall(UINT_PTR slot, int periodMs) {
    HWND window = loopWindowHandle();
    auto* call = new TimerCall{slot, periodMs};
    if (window == nullptr || !PostMessageW(window, WM_VELLO_CALL, reinterpret_cast<WPARAM>(applyTimerCall),
                                           reinterpret_cast<LPARAM>(call))) {
        delete call;
    }
}

}  // namespace

void startWin32Timer(int timerId, int periodMs) {
    if (periodMs < 1) periodMs = 1;
    UINT_PTR slot;
    {
        Timers& t = timers();
        std::lock_guard<std::mutex> guard(t.lock);
        auto old = t.slots.find(timerId);
        if (old != t.slots.end()) {
            t.running.erase(old->second);
            t.periods.erase(old->second);
        }
        slot = t.nextSlot++;
        t.running[slot] = timerId;
        t.periods[slot] = periodMs;
        t.slots[timerId] = slot;
    }
    postTimerCall(slot, periodMs);
}

void stopWin32Timer(int timerId) {
    UINT_PTR slot;
    {
        Timers& t = timers();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.slots.find(timerId);
        if (it == t.slots.end()) return;
        slot = it->second;
        t.running.erase(slot);
        t.periods.erase(slot);
        t.slots.erase(it);
    }
    postTimerCall(slot, 0);
}

void handleTimerMessage(UINT_PTR slot) {
    Timers& t = timers();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.running.find(slot);
    if (it == t.running.end()) {
        KillTimer(loopWindowHandle(), slot);
        return;
    }
    reportTimerTick(it->second);
}

void rearmWin32Timers() {
    HWND window = loopWindowHandle();
    Timers& t = timers();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const auto& p : t.periods) SetTimer(window, p.first, static_cast<UINT>(p.second), nullptr);
}

}  // namespace pcgraphics
