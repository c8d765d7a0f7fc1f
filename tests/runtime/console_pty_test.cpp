// The console on a real terminal: title stack, colours, the exit prompt that
// waits for Enter, the terminal restored once, signals and crashes ending the
// program, Ctrl+Z, and the TERM and NO_COLOR conventions.
#include "pty_session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Title pushed, black on bright white, the screen painted from the cursor on
// (what was on it stays), the running title.
const std::string START = "\033[22;0t\033[30;107m\033[J\033]0;Korrin Vello Program\007";
const std::string EXIT_TITLE = "\033]0;Press [Enter] to exit\007";
// Many terminals show no title: the prompt is written as a line too.
const std::string EXIT_LINE = "Press [Enter] to exit\r\n";
// Colours reset, previous title popped, final line break (the terminal adds the \r).
const std::string CLOSE = "\033[0m\033[23;0t\r\n";
// A terminal that shows escapes, whatever the test runs under.
const std::vector<std::string> STYLED = {"RUNTIME_PROBE=wait", "TERM=xterm-256color", "NO_COLOR="};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ConsoleOnTerminal : public testing::Test {
protected:
    PtySession probe{{RUNTIME_PROBE_PATH}, STYLED};
};

TEST_F(ConsoleOnTerminal, StylesRunsWaitsForEnterAndRestoresOnce) {
    // The prompt shows before any input: nothing is held back.
    ASSERT_TRUE(probe.waitFor("ready> ")) << probe.output();
    EXPECT_EQ(probe.output().rfind(START, 0), 0u) << probe.output();
    probe.send("hello\r");
    ASSERT_TRUE(probe.waitFor(EXIT_TITLE + EXIT_LINE)) << probe.output();
    EXPECT_LT(probe.output().find("got [hello]"), probe.output().find(EXIT_TITLE));

    probe.readFor(300);
    EXPECT_TRUE(probe.running()) << "the exit prompt must wait for Enter";
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 0u);

    probe.send("\r");
    int status = probe.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 1u) << probe.output();
    EXPECT_EQ(occurrences(probe.output(), EXIT_LINE), 1u) << probe.output();
    EXPECT_TRUE(endsWith(probe.output(), CLOSE)) << "nothing after the close";
}

TEST_F(ConsoleOnTerminal, EndOfInputAtAQuestionEndsWithoutTheExitPrompt) {
    ASSERT_TRUE(probe.waitFor("ready> "));
    probe.send("\x04");  // Ctrl+D
    int status = probe.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 1u) << probe.output();
    EXPECT_EQ(occurrences(probe.output(), EXIT_TITLE), 0u);
    EXPECT_EQ(occurrences(probe.output(), EXIT_LINE), 0u);
}

// Ctrl+Z under a job-control shell: the terminal gets its colours and title
// back while the program is stopped; `fg` sets them up again, and the program
// goes on with the question it was asking.
TEST(ConsoleStop, RestoresTheTerminalWhileStoppedAndSetsItUpAgain) {
    std::vector<std::string> env = STYLED;
    PtySession shell({FOREGROUND_JOB_PATH, RUNTIME_PROBE_PATH}, env);
    ASSERT_TRUE(shell.waitFor("ready> ")) << shell.output();
    size_t beforeStop = shell.output().size();
    shell.send("\x1a");  // Ctrl+Z
    ASSERT_TRUE(shell.waitFor("[stopped]", 5000, beforeStop)) << shell.output();
    std::string whileStopped = shell.output().substr(beforeStop);
    // The terminal echoes the key as ^Z first.
    EXPECT_LT(whileStopped.find("\033[0m\033[23;0t"), whileStopped.find("[stopped]")) << whileStopped;
    EXPECT_EQ(occurrences(whileStopped, "\033[30;107m"), 0u);

    size_t beforeResume = shell.output().size();
    shell.send("\r");  // fg
    const std::string setUpAgain = "\033[22;0t\033[30;107m\033]0;Korrin Vello Program\007";
    ASSERT_TRUE(shell.waitFor(setUpAgain, 5000, beforeResume)) << shell.output();
    shell.send("still here\r");
    ASSERT_TRUE(shell.waitFor("got [still here]", 5000, beforeResume)) << shell.output();
    ASSERT_TRUE(shell.waitFor(EXIT_LINE, 5000, beforeResume));
    shell.send("\r");
    int status = shell.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(occurrences(shell.output(), CLOSE), 1u) << shell.output();
}

// The state letter of a process ('T' when stopped), or 0 when it has gone.
char processState(pid_t pid) {
    std::string stat;
    if (FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        char buffer[512];
        size_t n = std::fread(buffer, 1, sizeof buffer, file);
        stat.assign(buffer, n);
        std::fclose(file);
    }
    size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() ? 0 : stat[name + 2];
}

// kill -TSTP while the terminal's output is stopped with Ctrl+S: the program
// stops at once all the same, as any program does.
TEST(ConsoleStop, StopsEvenWhileTheTerminalTakesNoOutput) {
    std::vector<std::string> env = STYLED;
    env[0] = "RUNTIME_PROBE=flood";
    PtySession shell({FOREGROUND_JOB_PATH, RUNTIME_PROBE_PATH}, env);
    ASSERT_TRUE(shell.waitFor("ready> ")) << shell.output();
    shell.send("\r");
    ASSERT_TRUE(shell.waitFor("line 1000\r\n"));
    pid_t job = 0;
    if (FILE* children = std::fopen(
            ("/proc/" + std::to_string(shell.pid()) + "/task/" + std::to_string(shell.pid()) + "/children").c_str(),
            "r")) {
        if (std::fscanf(children, "%d", &job) != 1) job = 0;
        std::fclose(children);
    }
    ASSERT_GT(job, 0);
    shell.send("\x13");  // Ctrl+S
    shell.readFor(300);
    kill(job, SIGTSTP);  // a typed Ctrl+Z would start the output again first
    char state = 0;
    for (int tries = 0; tries < 40 && state != 'T'; tries++) {
        usleep(50000);
        state = processState(job);
    }
    EXPECT_EQ(state, 'T') << "the program did not stop";
    kill(job, SIGKILL);
}

struct SignalCase {
    const char* name;
    int signal;
    bool atExitPrompt;
    bool typed;        // Ctrl+C on the keyboard rather than kill(2)
    const char* mode;  // what the probe does; a crash mode faults after a line
    // The start of the line a crash ends with, before the terminal is
    // restored; none for a signal sent with kill(2), which is no crash.
    const char* crashLine = nullptr;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const SEGV_LINE = "Error: segmentation fault: the program touched memory that is not its own";
const char* const ABORT_LINE = "Error: the program stopped itself (abort)";

class ConsoleSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(ConsoleSignals, CloseTheConsoleOnceAndEndByTheSignal) {
    const SignalCase& c = GetParam();
    std::vector<std::string> env = STYLED;
    env[0] = std::string("RUNTIME_PROBE=") + c.mode;
    PtySession probe({RUNTIME_PROBE_PATH}, env);
    ASSERT_TRUE(probe.waitFor("ready> "));
    if (std::string(c.mode) != "wait") {
        probe.send("\r");
    } else {
        if (c.atExitPrompt) {
            probe.send("line\r");
            // Keys typed before the prompt's line shows are discarded as typed ahead.
            ASSERT_TRUE(probe.waitFor(EXIT_LINE));
        }
        if (c.typed) {
            probe.send("\x03");
        } else {
            kill(probe.pid(), c.signal);
        }
    }
    int status = probe.waitExit();
    ASSERT_NE(status, -1) << probe.output();
    bool fault = c.signal == SIGSEGV || c.signal == SIGBUS || c.signal == SIGFPE || c.signal == SIGILL;
#ifdef VELLO_UNDER_SANITIZER
    // The sanitizer's own handler takes over after ours, reports and ends
    // the program its own way.
    bool ownEnd = !fault;
#else
    bool ownEnd = true;
    (void)fault;
#endif
    if (ownEnd) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << probe.output();
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_TRUE(endsWith(probe.output(), CLOSE)) << probe.output();
    }
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 1u) << probe.output();
    EXPECT_EQ(occurrences(probe.output(), EXIT_TITLE), c.atExitPrompt ? 1u : 0u);
    if (c.crashLine != nullptr) {
        size_t line = probe.output().find(c.crashLine);
        ASSERT_NE(line, std::string::npos) << probe.output();
        EXPECT_LT(line, probe.output().find(CLOSE)) << probe.output();
        EXPECT_EQ(occurrences(probe.output(), "Error: "), 1u) << probe.output();
    } else {
        EXPECT_EQ(occurrences(probe.output(), "Error: "), 0u) << probe.output();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleSignals,
                         testing::Values(SignalCase{"CtrlC", SIGINT, false, true, "wait"},
                                         SignalCase{"CtrlCAtExitPrompt", SIGINT, true, true, "wait"},
                                         SignalCase{"Hangup", SIGHUP, false, false, "wait"},
                                         SignalCase{"Terminate", SIGTERM, false, false, "wait"},
                                         SignalCase{"Quit", SIGQUIT, false, false, "wait"},
                                         SignalCase{"Segv", SIGSEGV, false, false, "wait"},
                                         SignalCase{"Bus", SIGBUS, false, false, "wait"},
                                         SignalCase{"Fpe", SIGFPE, false, false, "wait"},
                                         SignalCase{"Ill", SIGILL, false, false, "wait"},
                                         SignalCase{"Abort", SIGABRT, false, false, "wait", ABORT_LINE},
                                         SignalCase{"AbortAtExitPrompt", SIGABRT, true, false, "wait", ABORT_LINE},
                                         SignalCase{"ForbiddenPage", SIGSEGV, false, false, "segv", SEGV_LINE},
                                         SignalCase{"StackOverflow", SIGSEGV, false, false, "overflow", SEGV_LINE},
                                         SignalCase{"AbortCalled", SIGABRT, false, false, "abort", ABORT_LINE}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// Every other signal whose default action ends the process, sent with kill(2).
SignalCase sent(const char* name, int signal, bool atExitPrompt = false) {
    return SignalCase{name, signal, atExitPrompt, false, "wait"};
}

INSTANTIATE_TEST_SUITE_P(OtherEnds, ConsoleSignals,
                         testing::Values(sent("BrokenPipe", SIGPIPE), sent("Alarm", SIGALRM), sent("User1", SIGUSR1),
                                         sent("User2", SIGUSR2), sent("CpuLimit", SIGXCPU),
                                         sent("FileSizeLimit", SIGXFSZ), sent("VirtualAlarm", SIGVTALRM),
                                         sent("Profile", SIGPROF), sent("Trap", SIGTRAP), sent("BadSystemCall", SIGSYS),
                                         sent("StackFault", SIGSTKFLT), sent("Poll", SIGPOLL), sent("Power", SIGPWR),
                                         sent("FirstRealTime", SIGRTMIN), sent("LastRealTime", SIGRTMAX),
                                         sent("LastRealTimeAtExitPrompt", SIGRTMAX, true)),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A CPU-time limit, as autograders set one: SIGXCPU ends the program.
TEST(ConsoleLimits, ACpuTimeLimitRestoresTheTerminal) {
    std::vector<std::string> env = STYLED;
    env[0] = "RUNTIME_PROBE=spin";
    PtySession probe({"/bin/sh", "-c", "ulimit -S -t 1 && exec \"$0\"", RUNTIME_PROBE_PATH}, env);
    ASSERT_TRUE(probe.waitFor("ready> ")) << probe.output();
    probe.send("\r");
    int status = probe.waitExit(15000);
    ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << probe.output();
    EXPECT_EQ(WTERMSIG(status), SIGXCPU);
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 1u) << probe.output();
    EXPECT_TRUE(endsWith(probe.output(), CLOSE)) << probe.output();
}

// Output without end, to a terminal that takes it (the restore still goes out
// whole) or whose output was stopped with Ctrl+S (the program waits in a write
// that nobody takes; the signal must end it at once all the same).
struct BusyCase {
    const char* name;
    int signal;
    bool stopped;
};

void PrintTo(const BusyCase& c, std::ostream* out) {
    *out << c.name;
}

class BusyTerminal : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyTerminal, ASignalEndsTheProgramAtOnce) {
    const BusyCase& c = GetParam();
    std::vector<std::string> env = STYLED;
    env[0] = "RUNTIME_PROBE=flood";
    PtySession probe({RUNTIME_PROBE_PATH}, env);
    ASSERT_TRUE(probe.waitFor("ready> "));
    probe.send("\r");
    ASSERT_TRUE(probe.waitFor("line 1000\r\n")) << probe.output().substr(0, 200);
    if (c.stopped) {
        probe.send("\x13");  // Ctrl+S
        probe.readFor(300);  // what was under way drains
        size_t stoppedAt = probe.output().size();
        probe.readFor(200);
        ASSERT_EQ(probe.output().size(), stoppedAt) << "the output did not stop";
    }
    kill(probe.pid(), c.signal);
    int status = probe.waitExit(3000);
    ASSERT_NE(status, -1) << "the signal did not end the program";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    if (!c.stopped) {
        EXPECT_TRUE(endsWith(probe.output(), CLOSE)) << probe.output().substr(probe.output().size() - 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BusyTerminal,
                         testing::Values(BusyCase{"Terminate", SIGTERM, false},
                                         BusyCase{"TerminateWhileStopped", SIGTERM, true},
                                         BusyCase{"InterruptWhileStopped", SIGINT, true},
                                         BusyCase{"HangupWhileStopped", SIGHUP, true},
                                         BusyCase{"UserSignalWhileStopped", SIGUSR1, true}),
                         [](const testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

// What a terminal emulator (tmux) shows: the text from before the program,
// the learner's build output say, stays where it was, and the program's
// colours begin at the cursor.
TEST(ConsoleOnAnEmulator, KeepsWhatWasOnTheScreen) {
    const std::string tmux = "env -u TMUX tmux -L vello-console-" + std::to_string(getpid()) + " -f /dev/null ";
    std::string command = "echo earlier build output; NO_COLOR= RUNTIME_PROBE=wait " RUNTIME_PROBE_PATH;
    ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 24 '" + command + "'").c_str()), 0);
    auto screen = [&](const std::string& options) {
        std::string shown;
        if (FILE* pane = popen((tmux + "capture-pane -p " + options).c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pane)) > 0;) shown.append(buffer, n);
            pclose(pane);
        }
        return shown;
    };
    std::string shown;
    for (int tries = 0; tries < 100 && shown.find("ready>") == std::string::npos; tries++) {
        usleep(50000);
        shown = screen("");
    }
    std::string styled = screen("-e");
    std::system((tmux + "kill-server").c_str());
    EXPECT_EQ(shown.rfind("earlier build output\nready>\n", 0), 0u) << shown;
    // The earlier line keeps its colours; the program's line has black on bright white.
    size_t secondLine = styled.find('\n') + 1;
    EXPECT_EQ(styled.substr(0, secondLine), "earlier build output\n") << styled;
    const std::string painted = "\033[30m\033[107mready>\n";
    EXPECT_EQ(styled.compare(secondLine, painted.size(), painted), 0) << styled;
}

// TERM and NO_COLOR: what the terminal receives at start and at the close.
struct ConventionCase {
    const char* name;
    std::vector<std::string> env;
    bool unsetTerm;
    std::string start;  // before "ready> "
    std::string close;
};

void PrintTo(const ConventionCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalConventions : public testing::TestWithParam<ConventionCase> {};

TEST_P(TerminalConventions, DecideWhichSequencesAreWritten) {
    const ConventionCase& c = GetParam();
    std::vector<std::string> argv = {RUNTIME_PROBE_PATH};
    if (c.unsetTerm) argv = {"/usr/bin/env", "-u", "TERM", RUNTIME_PROBE_PATH};
    std::vector<std::string> env = c.env;
    env.push_back("RUNTIME_PROBE=wait");
    PtySession probe(argv, env);
    ASSERT_TRUE(probe.waitFor("ready> ")) << probe.output();
    EXPECT_EQ(probe.output(), c.start + "ready> ");
    probe.send("x\r");
    ASSERT_TRUE(probe.waitFor(EXIT_LINE)) << probe.output();
    probe.send("\r");
    int status = probe.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(endsWith(probe.output(), EXIT_LINE + "\r\n" + c.close)) << probe.output();
    bool escapes = !c.start.empty();
    bool colours = c.start.find("\033[30;107m") != std::string::npos;
    EXPECT_EQ(probe.output().find('\033') != std::string::npos, escapes) << probe.output();
    EXPECT_EQ(probe.output().find("\033[30;107m") != std::string::npos, colours) << probe.output();
}

const std::string TITLE_ONLY_START = "\033[22;0t\033]0;Korrin Vello Program\007";

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalConventions,
    testing::Values(ConventionCase{"Xterm", {"TERM=xterm", "NO_COLOR="}, false, START, CLOSE},
                    ConventionCase{"Dumb", {"TERM=dumb", "NO_COLOR="}, false, "", "\r\n"},
                    ConventionCase{"EmptyTerm", {"TERM=", "NO_COLOR="}, false, "", "\r\n"},
                    ConventionCase{"NoTerm", {"NO_COLOR="}, true, "", "\r\n"},
                    ConventionCase{"NoColor", {"TERM=xterm", "NO_COLOR=1"}, false, TITLE_ONLY_START, "\033[23;0t\r\n"},
                    ConventionCase{"NoColorOnDumb", {"TERM=dumb", "NO_COLOR=1"}, false, "", "\r\n"}),
    [](const testing::TestParamInfo<ConventionCase>& info) { return std::string(info.param.name); });

}  // namespace
