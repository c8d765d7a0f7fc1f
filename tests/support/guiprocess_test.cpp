// The shared process helper on small shell scripts: working folder, both
// output pipes, exit status, and the transcript wildcards.
#include "support/guiprocess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <string>

namespace {

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeTempFolder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string script(const std::string& body) {
        std::string path = folder + "/script.sh";
        writeFile(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
        return path;
    }
    std::string folder;
};

TEST_F(ScriptTest, RunsInItsFolderWithInputAndKeepsBothOutputs) {
    ProcessOptions options;
    options.folder = folder;
    options.captureErrors = true;
    options.env = {"GREETING=hello"};
    GuiProcess program(script("pwd\necho \"$GREETING\" >&2\ncat\nexit 3\n"), options);
    program.type("typed\n");
    program.closeInput();
    EXPECT_EQ(program.waitForExit(), 3);
    EXPECT_EQ(program.output(), folder + "\ntyped\n");
    EXPECT_EQ(program.errors(), "hello\n");
}

// 200 KB on standard error is more than a pipe holds: unread, it would stop
// the script before it writes to standard output.
TEST_F(ScriptTest, MuchOnStandardErrorDoesNotStallTheWaitForOutput) {
    ProcessOptions options;
    options.captureErrors = true;
    GuiProcess program(script("head -c 200000 /dev/zero >&2\necho done\n"), options);
    EXPECT_TRUE(program.waitForOutput("done\n", 10000));
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(program.errors().size(), 200000u);
}

// A child left behind holds the output pipe open after the script ends.
TEST_F(ScriptTest, TheWaitForExitIsBoundedWhenAChildKeepsTheOutputOpen) {
    GuiProcess program(script("echo started\n(sleep 5) 2>/dev/null &\nexit 0\n"));
    EXPECT_EQ(program.waitForExit(2000), 0);
    EXPECT_EQ(program.output(), "started\n");
}

struct WildcardCase {
    const char* expected;
    const char* actual;
    bool matches;
};

// clang-format off
const WildcardCase wildcardCases[] = {
    {"abc", "abc", true},
    {"abc", "abd", false},
    {"a*c", "ac", true},        // the empty choice
    {"a*c", "aXc", true},
    {"a*c", "aYYc", true},
    {"a*c", "aZc", false},      // no such choice
    {"a*c", "aXXc", false},     // one wildcard, one choice
    {"*", "", true},
    {"a**c", "aXYYc", true},
    {"*b*", "XbYY", true},
    {"a*c", "aXcc", false},     // nothing may follow the end
    {"a*c", "a", false},
    {"X*", "XYY", true},        // a choice overlapping the literal text
};
// clang-format on

TEST(MatchesWithWildcards, ChoicesStandInForEachWildcard) {
    for (const WildcardCase& c : wildcardCases) {
        SCOPED_TRACE(std::string(c.expected) + " against " + c.actual);
        EXPECT_EQ(matchesWithWildcards(c.expected, c.actual, '*', {"", "X", "YY"}), c.matches);
    }
}

}  // namespace
