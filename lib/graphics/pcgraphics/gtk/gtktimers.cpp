// gtktimers.cpp: timers as GLib sources with an absolute ready time, attached to
// the default main context, which the graphics thread's loop runs. GLib's own
// g_timeout_add re-arms from the time of each dispatch and so drifts by the
// loop's latency every tick; a ready time of start + n * period does not.
// Starting and stopping run on the main thread (attaching and destroying a
// source is thread-safe in GLib); dispatch runs on the graphics thread.
#include "graphics/pcgraphics/gtk/gtktimers.h"

#include <glib.h>

#include <cmath>
#include <map>
#include <mutex>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/clock.h"

namespace pcgraphics {

namespace {

struct TimerSource {
    GSource source;  // first: GLib allocates the whole struct
    int id;
    gint64 periodUs;
    gint64 nextUs;  // monotonic time of the next tick
};

// Running timers by id. `lock` also orders a tick against a stop: a tick
// is reported only while its timer is still in `running`.
struct Timers {
    std::mutex lock;
    std::map<int, GSource*> running;
};

Timers& timers() {
    static Timers* t = new Timers;
    return *t;
}

gboolean dispatchTick(GSource* source, GSourceFunc, gpointer) {
    TimerSource* timer = reinterpret_cast<TimerSource*>(source);
    {
        Timers& t = timers();
        std::lock_guard<std::mutex> guard(t.lock);
        if (t.running.count(timer->id) == 0) return G_SOURCE_REMOVE;
        reportTimerTick(timer->id);
    }
    // The loop may have been held up (a dialog, a slow paint) past whole
    // periods: the shared schedule skips those ticks.
    double next = nextTickTime(timer->nextUs / 1000.0, timer->periodUs / 1000.0, g_get_monotonic_time() / 1000.0);
    timer->nextUs = static_cast<gint64>(std::llround(next * 1000.0));
    g_source_set_ready_time(source, timer->nextUs);
    return G_SOURCE_CONTINUE;
}

GSourceFuncs TICK_FUNCS = {nullptr, nullptr, dispatchTick, nullptr, nullptr, nullptr};

}  // namespace

void startGtkTimer(int timerId, int periodMs) {
    if (periodMs < 1) periodMs = 1;
    GSource* source = g_source_new(&TICK_FUNCS, sizeof(TimerSource));
    TimerSource* timer = reinterpret_cast<TimerSource*>(source);
    timer->id = timerId;
    timer->periodUs = static_cast<gint64>(periodMs) * 1000;
    timer->nextUs = g_get_monotonic_time() + timer->periodUs;
    g_source_set_ready_time(source, timer->nextUs);
    g_source_set_name(source, "VelloLib timer");
    {
        Timers& t = timers();
        std::lock_guard<std::mutex> guard(t.lock);
        t.running[timerId] = source;
    }
    // The default context is the one the graphics thread's loop runs.
    g_source_attach(source, nullptr);
}

void stopGtkTimer(int timerId) {
    GSource* source = nullptr;
    {
        Timers& t = timers();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.running.find(timerId);
        if (it == t.running.end()) return;
        source = it->second;
        t.running.erase(it);
    }
    g_source_destroy(source);
    g_source_unref(source);
}

}  // namespace pcgraphics
