// programArguments in a program started with real command lines: the
// arguments after the program's name, each kept whole and in order.
#include "launch.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program's name
    std::string out;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArguments, AreTheCommandLineAfterTheProgramsName) {
    const ArgumentsCase& c = GetParam();
    Launch l;
    l.argv = {RUNTIME_PROBE_PATH};
    l.argv.insert(l.argv.end(), c.arguments.begin(), c.arguments.end());
    l.env = {"RUNTIME_PROBE=arguments"};
    Outcome o = run(l);
    ASSERT_TRUE(o.finished) << "stderr: " << o.err;
    ASSERT_TRUE(WIFEXITED(o.status)) << o.status << "\nstderr: " << o.err;
    EXPECT_EQ(WEXITSTATUS(o.status), 0);
    EXPECT_EQ(o.err, "");
    // The console's own final line break ends the output.
    EXPECT_EQ(o.out, c.out + "again " + std::to_string(c.arguments.size()) + "\n\n");
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; i++) out.push_back(std::to_string(i));
    return out;
}

std::string bracketed(const std::vector<std::string>& arguments) {
    std::string out = std::to_string(arguments.size()) + " arguments\n";
    for (const std::string& a : arguments) out += "[" + a + "]\n";
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramArguments,
                         testing::Values(ArgumentsCase{"None", {}, "0 arguments\n"},
                                         ArgumentsCase{"One", {"42"}, "1 arguments\n[42]\n"},
                                         // ./probe "two words" '' -x --help
                                         ArgumentsCase{"KeptWholeEvenEmpty",
                                                       {"two words", "", "-x", "--help"},
                                                       "4 arguments\n[two words]\n[]\n[-x]\n[--help]\n"},
                                         // Bytes pass as they are: UTF-8, a line break, no globbing or quoting by us.
                                         ArgumentsCase{"BytesAsTheyAre",
                                                       {"h\xc3\xa9llo", "a\nb", "*.txt", "'q'"},
                                                       "4 arguments\n[h\xc3\xa9llo]\n[a\nb]\n[*.txt]\n['q']\n"},
                                         ArgumentsCase{"ManyInOrder", numbered(500), bracketed(numbered(500))}),
                         [](const testing::TestParamInfo<ArgumentsCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
