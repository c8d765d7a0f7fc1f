// The programs when their graphics thread meets trouble, run as a user meets
// it: an error while the window opens (no usable font), the window destroyed
// by another client while zellika-demo searches, the X server killed while a
// program waits for a click (also with the Save dialog open), and no display
// at all. Each ends in the usual way: "Error: ..." on standard error and in
// the Error! box (where a display is left to show it), then the exit prompt,
// status 0. Runs under with-xvfb; the tests that kill a server start their own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "support/guiprocess.h"
#include "xserver.h"

namespace {

const std::string NOT_OURS = "CRITICAL";

// Whether the text has a line of exactly `line`.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// User plus system CPU time of a process, in clock ticks; -1 if it is gone.
long cpuTicks(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14; i++) fields >> field;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return utime + stime;
}

// Whether every thread of the process sleeps in the kernel (state S): the
// state a thread that noticed a lost display and parked is in.
bool allThreadsAsleep(const std::string& pid) {
    std::string states = commandOutput("cat /proc/" + pid + "/task/*/stat 2>/dev/null | sed 's/.*) //' | cut -c1");
    return !states.empty() && states.find_first_not_of("S\n") == std::string::npos;
}

// Waits (bounded) until the window's drawing area has changed `changes`
// times from what it showed when called.
bool waitForRepaints(const std::string& window, int changes, int timeoutMs = 20000) {
    Picture last = screenshot(window);
    for (int waited = 0; changes > 0 && waited < timeoutMs; waited += 20) {
        Picture now = screenshot(window);
        if (!(now == last)) {
            changes--;
            last = now;
        } else {
            sleepMs(20);
        }
    }
    return changes == 0;
}

// The pid of this test's child running `program` ("" if none).
std::string childPid(const std::string& program) {
    std::string pid = commandOutput("pgrep -P " + std::to_string(getpid()) + " -f '" + program + "$'");
    return pid.substr(0, pid.find('\n'));
}

class LifecycleTest : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        sharedDisplay = display != nullptr ? display : "";
        folder = makeTempFolder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        if (xvfb > 0) killXvfb(xvfb);
        releaseDisplayNumber(numberHeld);
        setenv("DISPLAY", sharedDisplay.c_str(), 1);
        commandOutput("rm -rf '" + folder + "'");
    }
    // A display of this test's own, which it may kill; the number of the
    // last one is given back, as its program has ended.
    void useOwnDisplay() {
        releaseDisplayNumber(numberHeld);
        xvfb = startXvfb();
        ASSERT_GT(xvfb, 0);
        ownDisplay = std::getenv("DISPLAY");
    }
    // The display dies; no other server takes its place for a program that
    // still looks it up.
    void killOwnDisplay() {
        numberHeld = killXvfbKeepingItsNumber(xvfb, ownDisplay);
        xvfb = -1;
    }
    static ProcessOptions options(std::vector<std::string> env = {}) {
        ProcessOptions o;
        o.env = std::move(env);
        o.captureErrors = true;
        return o;
    }
    // Ends the program's input (the exit prompt reads end of file); true
    // when it then ends with status 0 in time.
    static bool endsNormally(GuiProcess& program) {
        program.closeInput();
        return program.waitForExit(15000) == 0;
    }

    std::string sharedDisplay;
    std::string folder;
    pid_t xvfb = -1;
    std::string ownDisplay;
    int numberHeld = -1;
};

// A fontconfig without fonts: the window cannot get its first font, an
// error met on the graphics thread while it opens the window.
TEST_F(LifecycleTest, NoUsableFontIsReportedLikeAnyError) {
    writeFile(folder + "/fonts.conf",
              "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + folder + "/cache</cachedir></fontconfig>\n");
    GuiProcess trees(TREES_FULL_DEMO, options({"FONTCONFIG_FILE=" + folder + "/fonts.conf"}));
    EXPECT_TRUE(trees.pressOk("Error!"));
    EXPECT_TRUE(endsNormally(trees));
    EXPECT_TRUE(hasLine(trees.errors(), "Error: setFont: No font named Arial-12")) << trees.errors();
    EXPECT_EQ(trees.errors().find("terminate called"), std::string::npos) << trees.errors();
}

// xdotool windowclose destroys the X window under GTK's feet. The search and
// the dialogue go on without a word from the toolkit; the final click can
// never come.
TEST_F(LifecycleTest, WindowDestroyedFromOutsideWhileSearching) {
    GuiProcess zellika(ZELLIKA_SEEDED_DEMO, options({"ZELLIKA_TEST_SEED=7"}));
    std::string window = zellika.findWindow("Zellika");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(zellika.waitForOutput("How many columns? [0 to exit]: "));
    size_t mark = zellika.output().size();
    zellika.type("25\n");
    // Mid-search: the board is drawn, then its 25 columns take seconds of
    // painting dominoes.
    ASSERT_TRUE(waitForRepaints(window, 2));
    commandOutput("xdotool windowclose " + window);  // the harness destroys no other client's window
    EXPECT_TRUE(zellika.waitForOutput(
        "The board can be solved, and one such solution is drawn above.\nHow many columns? [0 to exit]: ", 30000,
        mark));
    zellika.type("0\n");
    EXPECT_TRUE(zellika.waitForOutput("Click the mouse anywhere in the window to exit.\n"));
    EXPECT_TRUE(zellika.pressOk("Error!"));
    EXPECT_TRUE(endsNormally(zellika));
    EXPECT_TRUE(
        hasLine(zellika.errors(), "Error: waitForClick: No event can come, because the graphics window was closed"))
        << zellika.errors();
    EXPECT_EQ(zellika.errors().find(NOT_OURS), std::string::npos) << zellika.errors();
}

// Another client destroys the window, then the "Error!" box that reports
// it: the program ends as usual, and the box, already gone, is not
// destroyed a second time (a GTK critical on the console). GDK's note that
// a window was destroyed under it is the other client's doing.
TEST_F(LifecycleTest, ErrorBoxDestroyedFromOutside) {
    GuiProcess trees(TREES_FULL_DEMO, options());
    std::string window = trees.findWindow("Recursive Trees");
    ASSERT_FALSE(window.empty());
    commandOutput("xdotool windowclose " + window);
    std::string box = trees.findWindow("Error!");
    ASSERT_FALSE(box.empty());
    commandOutput("xdotool windowclose " + box);
    EXPECT_TRUE(endsNormally(trees));
    EXPECT_TRUE(
        hasLine(trees.errors(), "Error: waitForClick: No event can come, because the graphics window was closed"))
        << trees.errors();
    std::istringstream warnings(toolkitWarnings(trees.errors()));
    for (std::string line; std::getline(warnings, line);) {
        EXPECT_NE(line.find(" unexpectedly destroyed"), std::string::npos) << line;
    }
}

TEST_F(LifecycleTest, DisplayKilledWhileWaitingForTheFinalClick) {
    useOwnDisplay();
    GuiProcess zellika(ZELLIKA_SEEDED_DEMO, options({"ZELLIKA_TEST_SEED=1"}));
    ASSERT_FALSE(zellika.findWindow("Zellika").empty());
    ASSERT_TRUE(zellika.waitForOutput("How many columns? [0 to exit]: "));
    zellika.type("0\n");
    ASSERT_TRUE(zellika.waitForOutput("Click the mouse anywhere in the window to exit.\n"));
    killOwnDisplay();
    EXPECT_TRUE(endsNormally(zellika));
    EXPECT_TRUE(hasLine(zellika.errors(), "Error: waitForClick: No event can come, because the display was lost"))
        << zellika.errors();
}

// The Save dialog runs its own loop on the graphics thread; the display dies
// under it while the program waits at a console prompt. The graphics thread
// must not spin, and the final wait must end.
TEST_F(LifecycleTest, DisplayKilledWithTheSaveDialogOpen) {
    useOwnDisplay();
    GuiProcess zellika(ZELLIKA_SEEDED_DEMO, options({"ZELLIKA_TEST_SEED=1"}));
    std::string window = zellika.findWindow("Zellika");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(zellika.waitForOutput("How many columns? [0 to exit]: "));
    EXPECT_TRUE(pointAt(window, 0, 0) && pointAt(window, 100, 100));
    EXPECT_TRUE(pressKeys(window, "alt+f"));
    ASSERT_FALSE(zellika.findWindow("zellika-seeded-demo").empty());  // the drop-down
    EXPECT_TRUE(pressKeys(window, "s"));
    ASSERT_FALSE(zellika.findWindow("Save image as bitmap file").empty());
    killOwnDisplay();

    std::string pid = childPid("zellika-seeded-demo");
    ASSERT_FALSE(pid.empty());
    // The graphics thread notices and parks; the main thread waits at its prompt.
    for (int i = 0; i < 500 && !allThreadsAsleep(pid); i++) sleepMs(10);
    EXPECT_TRUE(allThreadsAsleep(pid));
    long before = cpuTicks(pid);
    sleepMs(500);
    long used = cpuTicks(pid) - before;
    // A spinning thread takes all of the 0.5 s (about 50 ticks).
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 8) << "ticks used in 0.5 s: " << used;

    zellika.type("0\n");
    EXPECT_TRUE(zellika.waitForOutput("Click the mouse anywhere in the window to exit.\n"));
    EXPECT_TRUE(endsNormally(zellika));
    EXPECT_TRUE(hasLine(zellika.errors(), "Error: waitForClick: No event can come, because the display was lost"))
        << zellika.errors();
}

// The X server dies while the program is still starting GTK (its display
// opened, the first X calls under way) or just after: from the first X call
// on, that is a lost display like any other. On a terminal, at each of a
// range of delays, the program ends with the known message, then the exit
// prompt, status 0 and the terminal restored; never a crash, never a silent
// status 1. (Before the display opens, the wait says it has none.) The
// library keeps GDK from probing OpenGL, whose GLX code would dereference
// the empty replies of a broken connection.
TEST_F(LifecycleTest, DisplayKilledWhileTheProgramStarts) {
    const std::string restored = "\033[0m\033[23;0t\r\n";
    for (int delayMs = 0; delayMs <= 200; delayMs += 8) {
        SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
        useOwnDisplay();
        PtySession trees({TREES_FULL_DEMO}, {"TERM=xterm-256color", "NO_COLOR="});
        sleepMs(delayMs);
        killOwnDisplay();
        // The line, not the title: the prompt drops what was typed before it.
        bool prompted = trees.waitFor("Press [Enter] to exit\r\n", 10000);
        trees.send("\r");
        int status = trees.waitExit(10000);
        const std::string& out = trees.output();
        EXPECT_TRUE(prompted) << out;
        ASSERT_NE(status, -1) << "still running:\n" << out;
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << ":\n" << out;
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        bool known =
            out.find("Error: waitForClick: No event can come, because the display was lost\r\n") != std::string::npos ||
            out.find(
                "Error: waitForClick: No event can come, because the graphics window has no "
                "display\r\n") != std::string::npos;
        EXPECT_TRUE(known) << out;
        ASSERT_GE(out.size(), restored.size());
        EXPECT_EQ(out.substr(out.size() - restored.size()), restored) << out;
        if (HasFailure()) break;
    }
}

// A killed display's number stays taken while the test may still have a
// program looking it up: the next server anyone starts gets another, and the
// program finds no display instead of another test's server and its input
// (whose close button once ended trees-full-demo without a word).
TEST_F(LifecycleTest, AKilledDisplayIsNotTakenOver) {
    useOwnDisplay();
    std::string killed = ownDisplay;
    killOwnDisplay();
    pid_t next = startXvfb();
    ASSERT_GT(next, 0);
    std::string nextDisplay = std::getenv("DISPLAY");
    GuiProcess trees(TREES_FULL_DEMO, options({"DISPLAY=" + killed}));
    EXPECT_TRUE(endsNormally(trees));
    killXvfb(next);
    EXPECT_NE(nextDisplay, killed);
    EXPECT_TRUE(
        hasLine(trees.errors(), "Error: waitForClick: No event can come, because the graphics window has no display"))
        << trees.errors();
}

// Without any display the window is the image alone and nothing can queue a
// click: the wait ends at once instead of hanging. Standard error names the
// cause once, and no other (such as the message thread).
TEST_F(LifecycleTest, NoDisplayAtAll) {
    GuiProcess trees(TREES_FULL_DEMO, options({"DISPLAY=", "WAYLAND_DISPLAY="}));
    EXPECT_TRUE(endsNormally(trees));
    const std::string error = "Error: waitForClick: No event can come, because the graphics window has no display";
    EXPECT_EQ(trees.errors(),
              "VelloLib: no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set); the graphics "
              "window is not shown.\n" +
                  error + "\n");
}

}  // namespace
