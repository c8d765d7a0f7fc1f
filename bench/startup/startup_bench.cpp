// startup_bench: from exec to the first frame on the screen, and the peak
// memory (VmHWM) by then, for trees-full-demo against a plain GTK + cairo
// window (plain_gtk_window) started the same way. The first frame is there
// when a viewable top-level window titled "Recursive Trees" shows white in
// its bottom-right pixel (inside the drawing area). Also reports whether any
// OpenGL library (libGL, Mesa, LLVM, a DRI driver) got mapped. Every start
// is made as the first GTK program on the server: the visuals GTK caches on
// the root window (which spare later programs its OpenGL probe) are deleted
// first. median_ms is the median start of the run. Run it under
// tests/support/with-xvfb; without a display it is skipped.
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

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

// Whether a viewable top-level window of this title shows white at its
// bottom-right corner.
bool firstFrameShown(Display* display, const char* title) {
    Window root = DefaultRootWindow(display);
    Window parent, rootReturn;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; i++) {
        char* name = nullptr;
        if (!XFetchName(display, children[i], &name) || name == nullptr) continue;
        bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (!match) continue;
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

void startUntilFirstFrame(benchmark::State& state, const char* program) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no display: run under tests/support/with-xvfb");
        for (auto _ : state) {
        }
        return;
    }
    double rssMb = 0;
    bool gl = false;
    std::vector<double> startMs;
    Atom cachedVisuals = XInternAtom(display, "GDK_VISUALS", False);
    for (auto _ : state) {
        XDeleteProperty(display, DefaultRootWindow(display), cachedVisuals);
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
        if (failed != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        auto deadline = start + std::chrono::seconds(10);
        bool shown = false;
        while (!(shown = firstFrameShown(display, "Recursive Trees")) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        startMs.push_back(seconds * 1000);
        rssMb = peakRssKb(pid) / 1024.0;
        gl = gl || openGlMapped(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!shown) {
            state.SkipWithError("no first frame within 10 s");
            break;
        }
        // Let the server forget the window before the next start.
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(startMs.begin(), startMs.end());
    if (!startMs.empty()) state.counters["median_ms"] = startMs[startMs.size() / 2];
    state.counters["peak_rss_mb"] = rssMb;
    state.counters["opengl_mapped"] = gl ? 1 : 0;
    XCloseDisplay(display);
}

void BM_TreesFullDemoToFirstFrame(benchmark::State& state) {
    startUntilFirstFrame(state, TREES_FULL_DEMO);
}
BENCHMARK(BM_TreesFullDemoToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlainGtkWindowToFirstFrame(benchmark::State& state) {
    startUntilFirstFrame(state, PLAIN_GTK_WINDOW);
}
BENCHMARK(BM_PlainGtkWindowToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
