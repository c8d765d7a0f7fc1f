// The programs under Xvfb as a user meets them: File > Exit or the window's
// close button while the main thread waits at a console question or for a
// click, or writes to a terminal that takes no output, on a real terminal,
// and the programs
// started with standard output or standard error closed, where the display
// connection must not take over descriptor 1 or 2.
#include "pty_session.h"
#include "support/guiprocess.h"

#include "harness/process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

const std::string CLOSE = "\033[0m\033[23;0t\r\n";

struct Program {
    const char* name;
    std::string path;
    std::string folder;  // where its files lie
    std::string question;
    std::string windowTitle;
    std::string firstAnswer;  // the program ends when its input ends after this
};

void PrintTo(const Program& c, std::ostream* out) {
    *out << c.name;
}

// The window's title while the first question waits.
const Program ZELLIKA{
    "zellika-demo", ZELLIKA_DEMO_PATH, ZELLIKA_DEMO_FOLDER, "How many columns? [0 to exit]: ", "Zellika", ""};
const Program QUARBLE{
    "quarble-demo", QUARBLE_DEMO_PATH, QUARBLE_DEMO_FOLDER, "Do you need instructions? ", "Graphics Window", "no\n"};
// Waits for a click, not at a question.
const Program TREES{"trees-full-demo", TREES_FULL_DEMO_PATH, TREES_FULL_DEMO_FOLDER,
                    "higher order.",   "Recursive Trees",    ""};

// How the user ends the program from its window.
enum class Way { FileExit, CloseButton };

struct EndCase {
    Program program;
    Way way;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    PrintTo(c.program, out);
    *out << (c.way == Way::FileExit ? " by File > Exit" : " by the close button");
}

// The window with this title once it shows, or "" after 10 s. The
// terminal's output is read meanwhile, as a terminal shows it, so that its
// buffer never fills behind the program's back.
std::string shownWhileReading(PtySession& program, const std::string& title) {
    std::string window;
    for (int tries = 0; tries < 100 && window.empty(); tries++) {
        window = visibleWindow(title, 0);
        if (window.empty()) program.readFor(100);
    }
    return window;
}

class ExitAtAQuestion : public testing::TestWithParam<EndCase> {};

// The programs never ask for window events, so the close button ends them
// exactly as File > Exit does.
TEST_P(ExitAtAQuestion, EndsTheProgramAtOnceWithTheTerminalRestored) {
    const Program& p = GetParam().program;
    PtySession program({"/bin/sh", "-c", "cd '" + p.folder + "' && exec '" + p.path + "'"},
                       {"TERM=xterm-256color", "NO_COLOR="});
    ASSERT_TRUE(program.waitFor(p.question, 20000)) << program.output();
    std::string window = shownWhileReading(program, p.windowTitle);
    ASSERT_FALSE(window.empty());
    if (GetParam().way == Way::CloseButton) {
        ASSERT_TRUE(requestClose(window));
    } else {
        // Focus follows the pointer without a window manager; the drop-down is a
        // window named after the program, and a key sent before it shows goes
        // to the main window instead.
        EXPECT_TRUE(pointAt(window, 0, 0) && pointAt(window, 100, 100));
        EXPECT_TRUE(pressKeys(window, "alt+f"));
        std::string menu = shownWhileReading(program, p.name);
        ASSERT_FALSE(menu.empty()) << "the File menu did not open";
        EXPECT_TRUE(pressKeys(window, "x"));
    }

    // Nothing is typed: the question's read must not hold the exit up.
    int status = program.waitExit(5000);
    ASSERT_NE(status, -1) << "still running after the window was told to end it";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The terminal restored, and no line break after it: the console is not
    // closed on this way out, so nothing is written that the program did not.
    const std::string& out = program.output();
    const std::string restore = CLOSE.substr(0, CLOSE.size() - 2);
    ASSERT_GE(out.size(), restore.size());
    EXPECT_EQ(out.substr(out.size() - restore.size()), restore) << out;
    EXPECT_EQ(out.find("Press [Enter] to exit"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Programs, ExitAtAQuestion,
                         testing::Values(EndCase{ZELLIKA, Way::FileExit}, EndCase{QUARBLE, Way::FileExit},
                                         EndCase{TREES, Way::FileExit}, EndCase{ZELLIKA, Way::CloseButton},
                                         EndCase{QUARBLE, Way::CloseButton}, EndCase{TREES, Way::CloseButton}),
                         [](const testing::TestParamInfo<EndCase>& info) {
                             std::string name = info.param.program.name;
                             name = name.substr(0, name.find('-'));
                             return info.param.way == Way::FileExit ? name : name + "CloseButton";
                         });

// File > Exit while the main thread is blocked writing to a terminal that
// takes no output (stopped with Ctrl+S): the graphics thread's end must not
// wait behind it. The restore is given up, the program ends with status 0.
TEST(ExitOnAStoppedTerminal, FileExitEndsTheProgramAtOnce) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's _exit flushes standard output first, whose lock the
    // blocked main thread holds: under it no program can end this way.
    GTEST_SKIP() << "ThreadSanitizer's _exit waits for standard output";
#endif
    PtySession program({FLOOD_PROBE_PATH}, {"TERM=xterm-256color", "NO_COLOR="});
    ASSERT_TRUE(program.waitFor("ready", 20000)) << program.output();
    program.send("\x13");  // Ctrl+S: the terminal's output stops
    std::string window = shownWhileReading(program, "Flood");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(pointAt(window, 0, 0) && pointAt(window, 100, 100));
    EXPECT_TRUE(pressKeys(window, "alt+f"));
    std::string menu = shownWhileReading(program, "flood_probe");
    ASSERT_FALSE(menu.empty()) << "the File menu did not open";
    EXPECT_TRUE(pressKeys(window, "x"));
    int status = program.waitExit(5000);
    ASSERT_NE(status, -1) << "still running after File > Exit";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Started as `quarble-demo >&-` (or 2>&-): the descriptor stays on /dev/null
// once the window is open, so console text never reaches the display
// connection, and the program ends as usual when its input ends.
struct ClosedCase {
    Program program;
    int closed;  // 1 or 2
};

void PrintTo(const ClosedCase& c, std::ostream* out) {
    *out << c.program.name << " with descriptor " << c.closed << " closed";
}

class ClosedStream : public testing::TestWithParam<ClosedCase> {};

std::string linkOf(pid_t pid, int fd) {
    char target[256];
    std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n < 0 ? "" : std::string(target, size_t(n));
}

TEST_P(ClosedStream, StaysOnDevNullAndTheProgramEndsNormally) {
    const ClosedCase& c = GetParam();
    harness::Spawn how;
    how.argv = {c.program.path};
    how.folder = c.program.folder;
    how.out = c.closed == 1 ? harness::Stream::Closed : harness::Stream::DevNull;
    how.err = c.closed == 2 ? harness::Stream::Closed : harness::Stream::DevNull;
    how.ownGroup = false;
    how.dieWithParent = false;
    harness::Spawned started;
    std::string error;
    ASSERT_TRUE(harness::spawn(how, started, error)) << error;
    pid_t child = started.pid;
    std::string window;
    for (int tries = 0; tries < 100 && window.empty(); tries++) {
        window = visibleWindow(c.program.windowTitle, 0);
        if (window.empty()) sleepMs(100);
    }
    EXPECT_FALSE(window.empty());
    EXPECT_EQ(linkOf(child, c.closed), "/dev/null");

    std::string answer = c.program.firstAnswer;
    EXPECT_EQ(write(started.in, answer.data(), answer.size()), ssize_t(answer.size()));
    close(started.in);
    int status = -1;
    if (!harness::waitForEnd(child, 20000, status)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "still running 20 s after its input ended";
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ClosedStream,
                         testing::Values(ClosedCase{ZELLIKA, 1}, ClosedCase{ZELLIKA, 2}, ClosedCase{QUARBLE, 1},
                                         ClosedCase{QUARBLE, 2}),
                         [](const testing::TestParamInfo<ClosedCase>& info) {
                             std::string name = info.param.program.name;
                             return name.substr(0, name.find('-')) +
                                    (info.param.closed == 1 ? "OutputClosed" : "ErrorClosed");
                         });

}  // namespace
