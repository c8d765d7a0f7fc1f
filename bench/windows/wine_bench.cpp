// wine_bench: the Windows build under Wine against the Linux build, both
// measured in this one run on the Wine prefix's display (Wine's own cost,
// its process start and its X11 driver, is part of every Windows figure):
// - the animation frame: frameprobe on each system (clear, 10 000 short
//   lines, repaint, on a 16 ms timer), its median over 200 frames;
// - trees-full-demo from its start to its first frame on the screen: a
//   viewable top-level window titled "Recursive Trees" whose bottom-right
//   pixel (inside the drawing area) is white; the wineserver is kept
//   running, as it is for a learner's second start.
// BM_Ratios reports windows/linux for both. Needs the Windows build
// (./vello windows; VELLO_WINDOWS_BUILD names another folder).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

const char* const TITLE = "Recursive Trees";

std::string windowsBuild() {
    const char* given = std::getenv("VELLO_WINDOWS_BUILD");
    return given != nullptr && *given != '\0' ? given : WINDOWS_BUILD;
}

std::string prefix() {
    return windowsBuild() + "/wine-prefix";
}

// The command that runs `program` on one system.
std::vector<std::string> command(bool wine, const std::string& linuxPath, const std::string& windowsPath) {
    if (!wine) return {linuxPath};
    return {WINE_RIG, "--prefix", prefix(), "run", windowsBuild() + "/" + windowsPath};
}

bool exists(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

// Starts the command with standard input from /dev/null and standard output
// to `outFd` (or /dev/null when negative); its pid, or -1.
pid_t spawn(const std::vector<std::string>& cmd, int outFd) {
    std::vector<char*> argv;
    for (const std::string& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// 1: a window titled TITLE shows its first frame; 0: one is there, not
// painted yet; -1: none.
int treesWindow(Display* display) {
    Window root = DefaultRootWindow(display), rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return -1;
    int found = -1;
    for (unsigned i = 0; i < count && found < 1; i++) {
        char* name = nullptr;
        if (!XFetchName(display, children[i], &name) || name == nullptr) continue;
        bool ours = std::strcmp(name, TITLE) == 0;
        XFree(name);
        XWindowAttributes a;
        if (!ours || !XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        found = 0;
        XImage* image = XGetImage(display, children[i], a.width - 1, a.height - 1, 1, 1, AllPlanes, ZPixmap);
        if (image != nullptr) {
            if ((XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF) found = 1;
            XDestroyImage(image);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

void waitUntil(Display* display, int state, int limitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end && treesWindow(display) != state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::map<std::string, double>& medians() {
    static std::map<std::string, double> m;
    return m;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    bool wine = state.range(0) != 0;
    std::vector<std::string> cmd = command(wine, TREES_FULL_DEMO, "apps/trees/trees-full-demo.exe");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || !exists(cmd.back())) {
        state.SkipWithError("no display, or no Windows build (./vello windows)");
        for (auto _ : state) {
        }
        if (display != nullptr) XCloseDisplay(display);
        return;
    }
    std::vector<double> starts;
    for (auto _ : state) {
        waitUntil(display, -1, 5000);
        auto start = std::chrono::steady_clock::now();
        pid_t pid = spawn(cmd, -1);
        waitUntil(display, 1, 20000);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        starts.push_back(seconds * 1000);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    XCloseDisplay(display);
    medians()[std::string("start_") + (wine ? "windows" : "linux")] = median(starts);
    state.counters["median_ms"] = median(starts);
}

void BM_AnimationFrame(benchmark::State& state) {
    bool wine = state.range(0) != 0;
    std::vector<std::string> cmd = command(wine, FRAMEPROBE, "tests/wingui/frameprobe.exe");
    if (!exists(cmd.back())) {
        state.SkipWithError("no Windows build (./vello windows)");
        for (auto _ : state) {
        }
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) break;
        pid_t pid = spawn(cmd, out[1]);
        close(out[1]);
        std::string text;
        char buffer[256];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        if (pid > 0) waitpid(pid, nullptr, 0);
        double med = 0, p95 = 0;
        size_t at = text.find("frame_ms ");
        if (at == std::string::npos || std::sscanf(text.c_str() + at, "frame_ms %lf %lf", &med, &p95) != 2) {
            state.SkipWithError("frameprobe wrote no frame times");
            break;
        }
        state.SetIterationTime(med / 1000);
        frames.push_back(med);
        state.counters["p95_ms"] = p95;
    }
    medians()[std::string("frame_") + (wine ? "windows" : "linux")] = median(frames);
    state.counters["median_ms"] = median(frames);
}

void BM_Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    std::map<std::string, double>& m = medians();
    if (m["frame_linux"] > 0) state.counters["frame_windows_per_linux"] = m["frame_windows"] / m["frame_linux"];
    if (m["start_linux"] > 0) state.counters["start_windows_per_linux"] = m["start_windows"] / m["start_linux"];
}

// Linux first, then Windows, each as arguments 0 and 1.
BENCHMARK(BM_AnimationFrame)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstFrame)->Arg(0)->Arg(1)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1);

// The Wine prefix's own display: Wine's desktop runs there, so the Linux
// program goes there too, and both draw on the same server.
bool useRigDisplay() {
    std::string cmd = std::string("'") + WINE_RIG + "' --prefix '" + prefix() + "' display";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return false;
    char line[64] = {0};
    bool ok = std::fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    std::string display = line;
    while (!display.empty() && (display.back() == '\n' || display.back() == '\r')) display.pop_back();
    if (!ok || display.empty() || display[0] != ':') return false;
    setenv("DISPLAY", display.c_str(), 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!useRigDisplay()) std::fprintf(stderr, "wine_bench: the Wine rig gave no display\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
