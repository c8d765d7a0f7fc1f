// idle_bench: a program that waits for a click with nothing drawn, for
// IDLE_SECONDS: how often its threads other than the waiting main thread wake
// (context switches; the graphics thread's, as GLib starts no other) and how
// much CPU the process uses, against the plain GTK + cairo window
// (plain_gtk_window) sitting in its loop for as long. The click that ends the
// wait is queued by a helper thread, whose own switches are not counted.
// Target: VelloLib's graphics thread wakes at most once a second. Run it
// under tests/support/with-xvfb; without a display it is skipped.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/display.h"

extern char** environ;

namespace {

const int IDLE_SECONDS = 5;

long statusField(const std::string& path, const char* name) {
    std::ifstream in(path);
    std::string line;
    size_t length = std::string(name).size();
    while (std::getline(in, line)) {
        if (line.compare(0, length, name) == 0) return std::atol(line.c_str() + length);
    }
    return 0;
}

// Context switches of every thread of `pid` but those in `left out`.
long contextSwitches(pid_t pid, const std::set<long>& leftOut) {
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long total = 0;
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return 0;
    while (dirent* entry = readdir(dir)) {
        long tid = std::atol(entry->d_name);
        if (tid <= 0 || leftOut.count(tid) > 0) continue;
        std::string status = tasks + "/" + entry->d_name + "/status";
        total += statusField(status, "voluntary_ctxt_switches:") + statusField(status, "nonvoluntary_ctxt_switches:");
    }
    closedir(dir);
    return total;
}

// User and system time of a process in seconds (clock ticks of /proc/PID/stat).
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; i++) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void report(benchmark::State& state, long switches, double cpu, double seconds) {
    state.counters["wakeups_per_s"] = static_cast<double>(switches) / seconds;
    state.counters["cpu_percent"] = 100 * cpu / seconds;
}

void BM_VelloWaitsForAClick(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    static int token;
    programInstance = &token;
    applicationStarted = true;
    // One window for every repetition: a process has only one.
    static GWindow* window = new GWindow(600, 600);
    window->repaint();
    long mainThread = syscall(SYS_gettid);
    long switches = 0;
    double cpu = 0, seconds = 0;
    for (auto _ : state) {
        std::atomic<long> helperThread{0};
        std::atomic<bool> counting{false};
        long before = 0;
        std::thread helper([&] {
            helperThread = syscall(SYS_gettid);
            while (!counting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::seconds(IDLE_SECONDS));
            enqueueEvent(GMouseEvent(MOUSE_CLICKED, window, 10, 10));
        });
        while (helperThread == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::set<long> leftOut{mainThread, helperThread.load()};
        before = contextSwitches(getpid(), leftOut);
        double cpuBefore = cpuSeconds(getpid());
        auto start = std::chrono::steady_clock::now();
        counting = true;
        waitForClick();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        switches = contextSwitches(getpid(), leftOut) - before;
        cpu = cpuSeconds(getpid()) - cpuBefore;
        helper.join();
        state.SetIterationTime(seconds);
    }
    report(state, switches, cpu, seconds);
}
BENCHMARK(BM_VelloWaitsForAClick)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_PlainGtkWindowIdle(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    long switches = 0;
    double cpu = 0, seconds = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(PLAIN_GTK_WINDOW), nullptr};
        pid_t pid = 0;
        int failed = posix_spawn(&pid, PLAIN_GTK_WINDOW, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            state.SkipWithError("cannot start plain_gtk_window");
            break;
        }
        // Up and painted, as the VelloLib window is when its wait begins.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        long before = contextSwitches(pid, {});
        double cpuBefore = cpuSeconds(pid);
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(IDLE_SECONDS));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        switches = contextSwitches(pid, {}) - before;
        cpu = cpuSeconds(pid) - cpuBefore;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        state.SetIterationTime(seconds);
    }
    report(state, switches, cpu, seconds);
}
BENCHMARK(BM_PlainGtkWindowIdle)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
