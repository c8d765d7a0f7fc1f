// The console on a real terminal: title stack, colours, the exit prompt that
// waits for Enter, the terminal restored once, and signals ending the program.
#include "pty_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

namespace {

const std::string START = "\033[22;0t\033[30;107m\033[2J\033[H\033]0;Korrin Vello Program\007";
const std::string EXIT_TITLE = "\033]0;Press [Enter] to exit\007";
// Colours reset, previous title popped, final line break (the terminal adds the \r).
const std::string CLOSE = "\033[0m\033[23;0t\r\n";

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

class ConsoleOnTerminal : public testing::Test {
protected:
    PtySession probe{{RUNTIME_PROBE_PATH}, {"RUNTIME_PROBE=wait"}};
};

TEST_F(ConsoleOnTerminal, StylesRunsWaitsForEnterAndRestoresOnce) {
    // The prompt shows before any input: nothing is held back.
    ASSERT_TRUE(probe.waitFor("ready> ")) << probe.output();
    EXPECT_EQ(probe.output().rfind(START, 0), 0u) << probe.output();
    probe.send("hello\r");
    ASSERT_TRUE(probe.waitFor(EXIT_TITLE)) << probe.output();
    EXPECT_LT(probe.output().find("got [hello]"), probe.output().find(EXIT_TITLE));

    probe.readFor(300);
    EXPECT_TRUE(probe.running()) << "the exit prompt must wait for Enter";
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 0u);

    probe.send("\r");
    int status = probe.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 1u) << probe.output();
    EXPECT_GT(probe.output().size(), CLOSE.size());
    EXPECT_EQ(probe.output().substr(probe.output().size() - CLOSE.size()), CLOSE) << "nothing after the close";
}

TEST_F(ConsoleOnTerminal, EndOfInputAtAQuestionEndsWithoutTheExitPrompt) {
    ASSERT_TRUE(probe.waitFor("ready> "));
    probe.send("\x04");  // Ctrl+D
    int status = probe.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 1u) << probe.output();
    EXPECT_EQ(occurrences(probe.output(), EXIT_TITLE), 0u);
}

struct SignalCase {
    const char* name;
    int signal;
    bool atExitPrompt;
    bool typed;  // Ctrl+C on the keyboard rather than kill(2)
};

class ConsoleSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(ConsoleSignals, CloseTheConsoleOnceAndEndByTheSignal) {
    const SignalCase& c = GetParam();
    PtySession probe({RUNTIME_PROBE_PATH}, {"RUNTIME_PROBE=wait"});
    ASSERT_TRUE(probe.waitFor("ready> "));
    if (c.atExitPrompt) {
        probe.send("line\r");
        ASSERT_TRUE(probe.waitFor(EXIT_TITLE));
    }
    if (c.typed) {
        probe.send("\x03");
    } else {
        kill(probe.pid(), c.signal);
    }
    int status = probe.waitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << probe.output();
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(occurrences(probe.output(), CLOSE), 1u) << probe.output();
    EXPECT_EQ(occurrences(probe.output(), EXIT_TITLE), c.atExitPrompt ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleSignals,
                         testing::Values(SignalCase{"CtrlC", SIGINT, false, true},
                                         SignalCase{"CtrlCAtExitPrompt", SIGINT, true, true},
                                         SignalCase{"Hangup", SIGHUP, false, false},
                                         SignalCase{"Terminate", SIGTERM, false, false},
                                         SignalCase{"Quit", SIGQUIT, false, false}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
