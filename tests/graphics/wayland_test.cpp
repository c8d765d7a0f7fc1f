// trees-full-demo on Wayland: GTK 3 talks to the compositor itself, so the
// window must come up there as on X11. Runs weston's headless backend (no
// screen, no input devices) and takes weston's own screenshot. Input cannot
// be tested there: the headless backend has no seat, so nothing can click.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/guiprocess.h"

namespace {

const int SIZE = 600;  // the trees window's drawing area

// weston on the headless backend, with a runtime folder (mode 0700, as it
// demands) inside a folder of its own, where the screenshots land too.
class HeadlessWeston {
public:
    HeadlessWeston() : folder(makeTempFolder()), runtime(folder + "/run"), socket("vello-" + std::to_string(getpid())) {
        if (folder.empty() || mkdir(runtime.c_str(), 0700) != 0) return;
        pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            std::string log = folder + "/weston.log";
            if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
            std::string socketArg = "--socket=" + socket;
            execlp("weston", "weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--width=1024",
                   "--height=768", socketArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once its socket is there (bounded).
        for (int waited = 0; waited < 10000 && !ready(); waited += 50) sleepMs(50);
    }
    ~HeadlessWeston() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            for (int waited = 0; waited < 5000 && waitpid(pid, &status, WNOHANG) == 0; waited += 50) sleepMs(50);
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
    }
    bool ready() const {
        struct stat info;
        return pid > 0 && ::stat((runtime + "/" + socket).c_str(), &info) == 0;
    }
    // What a client needs to reach this compositor.
    std::vector<std::string> clientEnvironment() const {
        return {"XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=" + socket,
                "GDK_BACKEND=wayland",        "DISPLAY=",
                "GSETTINGS_BACKEND=memory",   "NO_AT_BRIDGE=1",
                "XDG_CONFIG_HOME=" + folder,  "XDG_CACHE_HOME=" + folder,
                "XDG_DATA_HOME=" + folder};
    }
    // The whole output, through weston-screenshooter (empty on failure).
    Picture screenshot() {
        std::system(("rm -f '" + folder + "'/wayland-screenshot-*.png").c_str());
        std::string env = "XDG_RUNTIME_DIR='" + runtime + "' WAYLAND_DISPLAY='" + socket + "' ";
        // The screenshooter writes the file into its own current folder.
        std::string command = "cd '" + folder + "' && " + env + "timeout 10 weston-screenshooter >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return Picture();
        std::string file;
        for (int waited = 0; waited < 5000 && file.empty(); waited += 50) {
            file = commandOutput("ls '" + folder + "'/wayland-screenshot-*.png 2>/dev/null | head -n 1");
            if (file.empty()) sleepMs(50);
        }
        if (!file.empty() && file.back() == '\n') file.pop_back();
        if (file.empty()) return Picture();
        return pictureFromFile(file);
    }

    std::string folder, runtime, socket;
    pid_t pid = -1;
};

bool isWhite(int rgb) {
    return rgb == 0xFFFFFF;
}

int darkness(int rgb) {
    return 255 - (((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF)) / 10;
}

// The top-left corner of an all-white block of exactly SIZE x SIZE pixels
// (white just left and right of it is not part of it); x -1 when none.
void findDrawingArea(const Picture& shot, int& left, int& top) {
    left = top = -1;
    for (int y = 0; y + SIZE <= shot.height; y++) {
        for (int x = 1; x + SIZE < shot.width; x++) {
            if (!isWhite(shot.at(x, y)) || isWhite(shot.at(x - 1, y)) || isWhite(shot.at(x + SIZE, y))) continue;
            bool block = true;
            for (int yy = y; yy < y + SIZE && block; yy++) {
                for (int xx = x; xx < x + SIZE && block; xx++) block = isWhite(shot.at(xx, yy));
            }
            if (block) {
                left = x;
                top = y;
                return;
            }
        }
    }
}

// Pixels at least this much darker than white in the given band: text.
int inkIn(const Picture& shot, int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = std::max(0, y0); y < y1; y++) {
        for (int x = std::max(0, x0); x < x1; x++) ink += darkness(shot.at(x, y)) > 60;
    }
    return ink;
}

// GTK's own complaints about a compositor without a seat are not ours; any
// other line on standard error is.
std::string linesNotAboutTheSeat(const std::string& errors) {
    std::istringstream in(errors);
    std::string line, rest;
    while (std::getline(in, line)) {
        if (line.empty() || line.find("gdk_seat_get_") != std::string::npos) continue;
        rest += line + "\n";
    }
    return rest;
}

TEST(WaylandTest, TreesShowTheirWindowWithCaptionAndMenuBar) {
    if (std::system("command -v weston >/dev/null && command -v weston-screenshooter >/dev/null") != 0) {
        GTEST_SKIP() << "weston is not installed";
    }
    HeadlessWeston weston;
    ASSERT_TRUE(weston.ready()) << commandOutput("cat '" + weston.folder + "/weston.log'");
    ProcessOptions options;
    options.env = weston.clientEnvironment();
    options.captureErrors = true;
    GuiProcess trees(TREES_FULL_DEMO, options);
    ASSERT_TRUE(trees.waitForOutput("higher order.\n"));

    Picture shot;
    int left = -1, top = -1;
    for (int tries = 0; tries < 20 && left < 0; tries++) {
        shot = weston.screenshot();
        findDrawingArea(shot, left, top);
        if (left < 0) sleepMs(250);
    }
    ASSERT_GE(left, 0) << "no " << SIZE << " x " << SIZE << " white drawing area in a " << shot.width << " x "
                       << shot.height << " screenshot";
    // Above the area, the menu bar with "File Edit Help" at its left, and
    // above that the caption bar GTK draws itself here, "Recursive Trees" in
    // its middle.
    EXPECT_GT(inkIn(shot, left, top - 30, left + 150, top), 30);
    EXPECT_EQ(inkIn(shot, left + 300, top - 30, left + SIZE, top), 0);
    EXPECT_GT(inkIn(shot, left + 200, top - 75, left + 400, top - 30), 30);
    EXPECT_TRUE(trees.running());
    trees.waitForOutput("\x01", 300, trees.output().size());  // lets standard error arrive
    EXPECT_EQ(trees.output(),
              "Repeatedly click the mouse in the graphics window to draw \n"
              "recursive trees of higher and higher order.\n");
    EXPECT_EQ(linesNotAboutTheSeat(trees.errors()), "");
}

}  // namespace
