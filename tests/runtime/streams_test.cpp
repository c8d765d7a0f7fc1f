// The standard streams as a shell can hand them over: closed, /dev/full, a
// pipe whose reader has gone (SIGPIPE ignored), a folder as input, a line too
// long for a memory limit. Lost output and failed input must never pass for
// success or for the end of input.
#include "launch.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>
#include <ostream>
#include <string>

namespace {

struct StreamCase {
    const char* name;
    Launch launch;
    int exitCode;
    std::string err;
    std::string out;  // checked when not "*"
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string LOST_OUTPUT = "Error: console output could not be written";

class StandardStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(StandardStreams, EndAsTheyShould) {
    const StreamCase& c = GetParam();
    Outcome o = run(c.launch);
    ASSERT_TRUE(o.finished) << "still running after 60 s; stderr: " << o.err;
    ASSERT_TRUE(WIFEXITED(o.status)) << o.status << "\nstderr: " << o.err;
    EXPECT_EQ(WEXITSTATUS(o.status), c.exitCode) << "stderr: " << o.err;
    EXPECT_EQ(o.err, c.err);
    if (c.out != "*") {
        EXPECT_EQ(o.out, c.out);
    }
}

Launch fangs(const std::string& input) {
    Launch l;
    l.argv = {FANGS_DEMO_PATH};
    l.input = input;
    return l;
}

Launch probe(const std::string& mode) {
    Launch l;
    l.argv = {RUNTIME_PROBE_PATH};
    l.env = {"RUNTIME_PROBE=" + mode};
    return l;
}

template <typename F>
Launch with(Launch l, F change) {
    change(l);
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardStreams,
    testing::Values(
        // printf '1260\n0\n' | fangs-demo >/dev/full
        StreamCase{"FangsToAFullDevice", with(fangs("1260\n0\n"), [](Launch& l) { l.out = Stream::DevFull; }), 1,
                   LOST_OUTPUT + " (No space left on device)\n", "*"},
        // The last output lost, no question after it.
        StreamCase{"OutputLostAtTheEnd", with(probe("order"), [](Launch& l) { l.out = Stream::DevFull; }), 1,
                   LOST_OUTPUT + " (No space left on device)\n", "*"},
        // trap '' PIPE; yes 1260 | fangs-demo | head -c1
        StreamCase{"FangsIntoAPipeWhoseReaderLeft",
                   with(fangs("1260\n"),
                        [](Launch& l) {
                            l.endlessInput = true;
                            l.ignoreSigpipe = true;
                            l.readBeforeClosing = 1;
                        }),
                   1, LOST_OUTPUT + " (Broken pipe)\n", "*"},
        // fangs-demo < /
        StreamCase{"FangsReadingAFolder", with(fangs(""), [](Launch& l) { l.in = Stream::Folder; }), 1,
                   "Error: console input could not be read (Is a directory)\n", "*"},
        // runtime_probe < /, where only the exit prompt reads.
        StreamCase{"ExitPromptReadingAFolder", with(probe("order"), [](Launch& l) { l.in = Stream::Folder; }), 1,
                   "Error: console input could not be read (Is a directory)\n", "abcd\n\n"},
        // Closed streams behave as /dev/null: input has ended, output goes nowhere.
        StreamCase{"StandardInputClosed", with(probe("readers"), [](Launch& l) { l.in = Stream::Closed; }), 0, "",
                   "\n"},
        StreamCase{"StandardOutputClosed", with(probe("error"), [](Launch& l) { l.out = Stream::Closed; }), 0,
                   "Error: x\n", "*"},
        StreamCase{"StandardErrorClosed", with(probe("error"), [](Launch& l) { l.err = Stream::Closed; }), 0, "",
                   "working\n\n"},
        StreamCase{"AllThreeClosed",
                   with(probe("order"),
                        [](Launch& l) {
                            l.in = Stream::Closed;
                            l.out = Stream::Closed;
                            l.err = Stream::Closed;
                        }),
                   0, "", "*"}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// yes 1260 | fangs-demo | head -c1, SIGPIPE as the shell leaves it: the
// program ends by the signal, without a word, as Unix programs do (status 141
// in the shell).
TEST(ClosedPipe, EndsTheProgramBySigpipeWithoutAMessage) {
    Launch l = fangs("1260\n");
    l.endlessInput = true;
    l.readBeforeClosing = 1;
    Outcome o = run(l);
    ASSERT_TRUE(o.finished) << "still running after 60 s; stderr: " << o.err;
    ASSERT_TRUE(WIFSIGNALED(o.status)) << o.status << "\nstderr: " << o.err;
    EXPECT_EQ(WTERMSIG(o.status), SIGPIPE);
    EXPECT_EQ(o.err, "");
}

// A 300 MB line under a 256 MB address-space limit: the reader cannot hold it.
// Sanitizers reserve far more address space than any such limit allows.
struct LongLineCase {
    const char* name;
    Launch launch;
};

void PrintTo(const LongLineCase& c, std::ostream* out) {
    *out << c.name;
}

class LineTooLong : public testing::TestWithParam<LongLineCase> {};

TEST_P(LineTooLong, IsReportedAndNeverTakenForTheEndOfInput) {
#ifdef VELLO_UNDER_SANITIZER
    GTEST_SKIP() << "an address-space limit does not work under a sanitizer";
#endif
    Launch l = GetParam().launch;
    l.hugeLine = 300u << 20;
    l.memoryLimit = 256u << 20;
    Outcome o = run(l);
    ASSERT_TRUE(o.finished);
    ASSERT_TRUE(WIFEXITED(o.status)) << o.status << "\nstderr: " << o.err;
    EXPECT_EQ(WEXITSTATUS(o.status), 1);
    EXPECT_EQ(o.err, "Error: console input could not be read (a line too long for the memory available)\n");
}

INSTANTIATE_TEST_SUITE_P(Table, LineTooLong,
                         testing::Values(LongLineCase{"GetInteger", fangs("")}, LongLineCase{"GetLine", probe("wait")}),
                         [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

}  // namespace
