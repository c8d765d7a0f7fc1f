// startup_bench: from exec to the first frame on the screen, and the peak
// memory (VmHWM) by then, for trees-full-demo against a plain GTK + cairo
// window (plain_gtk_window) started the same way. The first frame is there
// when a viewable top-level window of the process (_NET_WM_PID) shows white
// in its bottom-right pixel (inside the drawing area), whatever its title says
// by then. Also reports whether any OpenGL library (libGL, Mesa, LLVM, a DRI
// driver) got mapped. Every start is made as the first GTK program on the
// server: the visuals GTK caches on the root window (which spare later
// programs its OpenGL probe) are deleted first. The two run in turn; `ratio`
// is the ratio of their median starts. Run it under tests/support/with-xvfb;
// without a display it is skipped.
// Targets: trees-full-demo at most 1.2 x the plain window, peak RSS at most
// 35 MB, nothing of OpenGL mapped.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

// The process id a top-level window gives for itself (_NET_WM_PID), or 0.
long windowPid(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

// Whether a viewable top-level window of the process shows white at its
// bottom-right corner: its first frame is on the screen (whatever its title
// says by then).
bool firstFrameShown(Display* display, pid_t pid) {
    Window root = DefaultRootWindow(display);
    Window parent, rootReturn;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; i++) {
        if (windowPid(display, children[i]) != pid) continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        XImage* image = XGetImage(display, children[i], a.width - 1, a.height - 1, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) continue;
        shown = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
        XDestroyImage(image);
    }
    if (children != nullptr) XFree(children);
    return shown;
}

long peakRssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

bool openGlMapped(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("libGL") != std::string::npos || line.find("libEGL") != std::string::npos ||
            line.find("mesa") != std::string::npos || line.find("LLVM") != std::string::npos ||
            line.find("/dri/") != std::string::npos) {
            return true;
        }
    }
    return false;
}

struct Start {
    bool shown = false;
    double ms = 0;
    double peakRssMb = 0;
    bool openGl = false;
};

// Spawns the program as the first GTK program on the server, waits for its
// first frame (at most 10 s), reads its peak memory and maps, and kills it.
Start startUntilFirstFrame(Display* display, const char* program) {
    Start result;
    XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "GDK_VISUALS", False));
    XSync(display, False);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int failed = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return result;
    auto deadline = start + std::chrono::seconds(10);
    while (!(result.shown = firstFrameShown(display, pid)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.peakRssMb = peakRssKb(pid) / 1024.0;
    result.openGl = openGlMapped(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Let the server forget the window before the next start.
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return result;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The two programs in turn, so that load from elsewhere on the machine hits
// both alike; the iteration time is trees-full-demo's.
void BM_TreesFullDemoAgainstPlainGtk(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no display: run under tests/support/with-xvfb");
        for (auto _ : state) {
        }
        return;
    }
    std::vector<double> trees, plain;
    Start lastTrees, lastPlain;
    bool openGl = false;
    for (auto _ : state) {
        lastTrees = startUntilFirstFrame(display, TREES_FULL_DEMO);
        lastPlain = startUntilFirstFrame(display, PLAIN_GTK_WINDOW);
        if (!lastTrees.shown || !lastPlain.shown) {
            state.SkipWithError("no first frame within 10 s");
            break;
        }
        state.SetIterationTime(lastTrees.ms / 1000);
        trees.push_back(lastTrees.ms);
        plain.push_back(lastPlain.ms);
        openGl = openGl || lastTrees.openGl;
    }
    XCloseDisplay(display);
    state.counters["trees_median_ms"] = median(trees);
    state.counters["plain_median_ms"] = median(plain);
    state.counters["ratio"] = median(plain) > 0 ? median(trees) / median(plain) : 0;
    state.counters["trees_peak_rss_mb"] = lastTrees.peakRssMb;
    state.counters["plain_peak_rss_mb"] = lastPlain.peakRssMb;
    state.counters["trees_opengl_mapped"] = openGl ? 1 : 0;
}
BENCHMARK(BM_TreesFullDemoAgainstPlainGtk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
