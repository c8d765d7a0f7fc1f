// vello-check itself, run as a user runs it: check files written into a
// fresh folder, the tool started with that folder as its TMPDIR, its report,
// exit status, written files and leftovers inspected. The programs checked
// are trees-full-demo (a real window) and small shell commands that hang,
// crash or end with a given status.
#include <gtest/gtest.h>

#include <glib.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;     // exit status, -1 when killed
    std::string output;  // standard output and standard error
    double seconds = 0;
};

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

// True while the process exists and is no zombie.
bool alive(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Processes (not zombies) whose environment holds `entry`: whatever
// vello-check started inherits its TMPDIR, Xvfb included.
std::vector<pid_t> processesWith(const std::string& entry) {
    std::vector<pid_t> found;
    for (const std::string& name : entries("/proc")) {
        pid_t pid = pid_t(std::atoi(name.c_str()));
        if (pid <= 0 || pid == getpid()) continue;
        std::string environment = readFile("/proc/" + name + "/environ");
        size_t at = environment.find(entry + '\0');
        if (at != std::string::npos && (at == 0 || environment[at - 1] == '\0') && alive(pid)) found.push_back(pid);
    }
    return found;
}

class VelloCheck : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vello-check-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        scratch = dir + "/tmp";
        mkdir(scratch.c_str(), 0700);
    }
    void TearDown() override {
        EXPECT_TRUE(entries(scratch).empty()) << "vello-check left files in its temporary folder";
        EXPECT_TRUE(processesWith("TMPDIR=" + scratch).empty()) << "vello-check left processes (Xvfb, programs)";
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string write(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Runs vello-check with `args` in the test's folder.
    Outcome run(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) return {};
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(out[0]);
            close(out[1]);
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("TMPDIR", scratch.c_str(), 1);
            setenv("TREES_FULL_DEMO", TREES_FULL_DEMO, 1);
            std::vector<char*> argv{const_cast<char*>(VELLO_CHECK)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(VELLO_CHECK, argv.data());
            _exit(127);
        }
        close(out[1]);
        Outcome o;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) o.output.append(buffer, size_t(n));
        close(out[0]);
        int st;
        waitpid(pid, &st, 0);
        o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return o;
    }

    std::string dir, scratch;
};

const std::string TREE_START =
    "run $TREES_FULL_DEMO\n"
    "window Recursive Trees\n"
    "expect higher order.\\n\n";

TEST_F(VelloCheck, MatchingPicturesAndDialoguePass) {
    std::string check = write("trees.check", "# the first tree\n" + TREE_START +
                                                 "click 50 50\n"
                                                 "picture " TREES_PICTURES
                                                 "/order0.png\n"
                                                 "click 60 50\n"
                                                 "picture " TREES_PICTURES "/order1.png\n");
    Outcome o = run({check});
    EXPECT_EQ(0, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + ":6: ok: picture " TREES_PICTURES "/order0.png\n")) << o.output;
    // Still running at the end: stopped, not failed.
    EXPECT_NE(std::string::npos, o.output.find("1 check file, 1 passed, 0 failed; steps: 7 ok, 0 FAIL, 0 not run"))
        << o.output;
}

TEST_F(VelloCheck, AWrongPictureFailsAndLeavesWhatItSawAndTheDifferences) {
    // The order-0 tree where the order-1 tree shows: 8 more branches differ.
    std::string want = readFile(TREES_PICTURES "/order0.png");
    write("wrong.png", want);
    std::string check = write("wrong.check", TREE_START +
                                                 "click 50 50\n"
                                                 "click 60 50\n"
                                                 "picture wrong.png\n"
                                                 "exit 0\n");
    Outcome o = run({check});
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + ":6: FAIL: picture wrong.png: ")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(" of 360000 pixels differ from wrong.png (share ")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("wrote wrong.png.got.png and wrong.png.diff.png")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + ":7: not run: exit 0")) << o.output;
    EXPECT_EQ(want, readFile(dir + "/wrong.png")) << "the reference must stay as it was";
    // The differences are a picture of the drawing area's size.
    std::string diff = readFile(dir + "/wrong.png.diff.png");
    ASSERT_GT(diff.size(), 24u);
    EXPECT_EQ(0u, diff.find("\x89PNG"));
    EXPECT_EQ(std::string("\0\0\x02\x58\0\0\x02\x58", 8), diff.substr(16, 8)) << "600 x 600";
    // What it saw is the order-1 tree: checked against that, it passes, and
    // the evidence of the failure goes.
    ASSERT_EQ(0, std::rename((dir + "/wrong.png.got.png").c_str(), (dir + "/seen.png").c_str()));
    Outcome again = run({write("seen.check", TREE_START + "click 50 50\nclick 60 50\npicture seen.png\n")});
    EXPECT_EQ(0, again.status) << again.output;
}

TEST_F(VelloCheck, ToleranceAllowsAShareOfPixelsToDiffer) {
    write("wrong.png", readFile(TREES_PICTURES "/order0.png"));
    // The order-1 tree adds 7 branches of about 104 pixels each: under 0.3 %.
    std::string check = write("tolerant.check", TREE_START + "click 50 50\nclick 60 50\npicture wrong.png 0.003\n");
    Outcome o = run({check});
    EXPECT_EQ(0, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("pixels differ, within the tolerance")) << o.output;
    EXPECT_FALSE(exists(dir + "/wrong.png.got.png"));
}

TEST_F(VelloCheck, RecordWritesThePicturesAndTranscripts) {
    std::string check = write("record.check", TREE_START +
                                                  "click 50 50\n"
                                                  "picture new/order0.png\n"
                                                  "transcript new/dialogue.txt\n");
    mkdir((dir + "/new").c_str(), 0700);
    Outcome o = run({"--record", check});
    EXPECT_EQ(0, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("ok: picture new/order0.png (recorded new/order0.png)")) << o.output;
    EXPECT_EQ(0, run({check}).status) << "a recorded check passes";
    EXPECT_EQ(
        "Repeatedly click the mouse in the graphics window to draw \nrecursive trees of higher and higher order.\n",
        readFile(dir + "/new/dialogue.txt"));
}

struct Failing {
    const char* name;
    const char* check;    // the check file
    const char* message;  // part of the FAIL line
};

const Failing failing[] = {
    {"wrong_text", "run /bin/sh -c \"echo Hello there; exec sleep 30\"\nexpect Goodbye\n",
     ":2: FAIL: expect Goodbye: waited 2 s for \"Goodbye\"; console text seen after the last match: \"Hello "
     "there\\n\""},
    {"text_after_the_last_match_only", "run /bin/sh -c \"echo one two; exec sleep 30\"\nexpect two\nexpect one\n",
     ":3: FAIL: expect one: waited 2 s for \"one\"; console text seen after the last match: \"\\n\""},
    {"hang_at_exit", "run /bin/sh -c \"exec sleep 30\"\nexit 0\n",
     ":2: FAIL: exit 0: the program still runs 2 s after its input ended"},
    {"crash", "run /bin/sh -c \"echo before; kill -SEGV $$\"\nexpect after\n",
     ":2: FAIL: expect after: the program was killed by signal 11 (Segmentation fault) without writing \"after\"; "
     "console text seen after the last match: \"before\\n\""},
    {"wrong_status", "run /bin/sh -c \"read line; exit 3\"\ntype x\nexit 0\n",
     ":3: FAIL: exit 0: the program ended with status 3, expected status 0"},
    {"no_window", "run /bin/sh -c \"echo no window here; exec sleep 30\"\nwindow Zellika\n",
     ":2: FAIL: window Zellika: no window titled \"Zellika\" showed within 2 s; no windows open; console text seen: "
     "\"no window here\\n\""},
    {"window_gone", "run $TREES_FULL_DEMO\nwindow Recursive Trees\nkey alt+f x\nclick 10 10\n",
     ":4: FAIL: click 10 10: the window \"Recursive Trees\" is no longer open; the program ended with status 0"},
    {"missing_program", "run no-such-program-here\n",
     ":1: FAIL: run no-such-program-here: cannot find the program \"no-such-program-here\""},
    {"unset_variable", "run $VELLO_CHECK_UNSET_VARIABLE\n",
     ":1: FAIL: run $VELLO_CHECK_UNSET_VARIABLE: the variable VELLO_CHECK_UNSET_VARIABLE is not set"},
    {"transcript_differs", "run /bin/sh -c \"echo one; echo two\"\nexit 0\ntranscript said.txt\n",
     ":3: FAIL: transcript said.txt: the console output differs from said.txt in line 2: expected \"three\\n\", got "
     "\"two\\n\"; wrote said.txt.got"},
};

void PrintTo(const Failing& f, std::ostream* os) {
    *os << f.name;
}

class FailingCheck : public VelloCheck, public testing::WithParamInterface<Failing> {};

// Each fails at its step, within the time limit, names what it waited for
// and what came instead, and leaves no process behind.
TEST_P(FailingCheck, FailsAtTheStepWithinTheTimeLimit) {
    write("said.txt", "one\nthree\n");
    std::string check = write("failing.check", GetParam().check);
    Outcome o = run({"--timeout", "2", check});
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + GetParam().message)) << o.output;
    EXPECT_LT(o.seconds, 10) << "the time limit is 2 s a wait";
    EXPECT_NE(std::string::npos, o.output.find("1 check file, 0 passed, 1 failed")) << o.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingCheck, testing::ValuesIn(failing),
                         [](const testing::TestParamInfo<Failing>& info) { return std::string(info.param.name); });

TEST_F(VelloCheck, AProgramStillRunningAtTheEndIsStoppedWithItsChildren) {
    std::string script =
        write("spawn.sh", "#!/bin/sh\nsleep 300 &\necho $! > child.pid\necho started\nexec sleep 300\n");
    chmod(script.c_str(), 0755);
    Outcome o = run({write("spawn.check", "run spawn.sh\nexpect started\n")});
    EXPECT_EQ(0, o.status) << o.output;
    pid_t child = pid_t(std::atoi(readFile(dir + "/child.pid").c_str()));
    ASSERT_GT(child, 0);
    EXPECT_FALSE(alive(child)) << "a process of the checked program outlived the check";
}

TEST_F(VelloCheck, CheckFilesThatCannotBeReadStopEverythingWithStatusTwo) {
    struct Bad {
        std::string content;  // "" for no file at all
        std::string message;
    };
    const Bad bad[] = {
        {"", "cannot read the check file"},
        {"run /bin/true\nwait 5\n", ":2: unknown step \"wait\""},
        {"click 10\n", ":1: click needs two numbers, X and Y, of 0 or more"},
        {"key ctrl+nosuchkey\n", ":1: unknown key name \"nosuchkey\""},
        {"picture a.png 2\n", ":1: the tolerance is a share from 0 to 1"},
        {"exit 256\n", ":1: exit needs a status from 0 to 255"},
        {"expect a\\qb\n", ":1: unknown backslash sequence"},
        {"run \"/bin/true\n", ":1: unclosed double quote"},
    };
    std::string good = write("good.check", "run /bin/sh -c \"echo ran > ran.txt\"\n");
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.message);
        std::string path = b.content.empty() ? dir + "/none.check" : write("bad.check", b.content);
        Outcome o = run({good, path});
        EXPECT_EQ(2, o.status) << o.output;
        EXPECT_NE(std::string::npos, o.output.find("vello-check: " + path)) << o.output;
        EXPECT_NE(std::string::npos, o.output.find(b.message)) << o.output;
        EXPECT_FALSE(exists(dir + "/ran.txt")) << "nothing runs when a check file is bad";
    }
    EXPECT_EQ(2, run({dir}).status) << "a folder is no check file";
    EXPECT_EQ(2, run({}).status) << "no check file at all";
    EXPECT_EQ(2, run({"--timeout", "0", good}).status);
    EXPECT_EQ(2, run({"--frobnicate", good}).status);
}

// Well-formed XML, read with GLib's parser: one testcase per check file, a
// failure element for the failing one.
struct JunitCounts {
    int suites = 0, cases = 0, failures = 0, outputs = 0;
    std::string failureMessage;
};

void onStart(GMarkupParseContext*, const char* element, const char** names, const char** values, gpointer data,
             GError**) {
    JunitCounts& c = *static_cast<JunitCounts*>(data);
    std::string e = element;
    if (e == "testsuite") c.suites++;
    if (e == "testcase") c.cases++;
    if (e == "system-out") c.outputs++;
    if (e == "failure") {
        c.failures++;
        for (int i = 0; names[i]; i++) {
            if (std::string(names[i]) == "message") c.failureMessage = values[i];
        }
    }
}

TEST_F(VelloCheck, JunitReportIsWellFormed) {
    // Markup characters, a control character and a Latin-1 byte in the console text.
    std::string script = write("odd.sh", "#!/bin/sh\nprintf '<&>\"\\001\\351'\n");
    chmod(script.c_str(), 0755);
    std::string pass = write("pass.check", "run odd.sh\nexit 0\n");
    std::string fail = write("fail.check", "run /bin/sh -c \"echo '<b>&'\"\nexpect </b>\n");
    Outcome o = run({"--timeout", "2", "--junit", "report.xml", pass, fail});
    EXPECT_EQ(1, o.status) << o.output;
    std::string xml = readFile(dir + "/report.xml");
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(0u, xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_TRUE(g_utf8_validate(xml.data(), gssize(xml.size()), nullptr));
    JunitCounts counts;
    GMarkupParser parser = {onStart, nullptr, nullptr, nullptr, nullptr};
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &counts, nullptr);
    GError* error = nullptr;
    bool parsed = g_markup_parse_context_parse(context, xml.data(), gssize(xml.size()), &error) &&
                  g_markup_parse_context_end_parse(context, &error);
    EXPECT_TRUE(parsed) << (error ? error->message : "") << "\n" << xml;
    if (error) g_error_free(error);
    g_markup_parse_context_free(context);
    EXPECT_EQ(1, counts.suites);
    EXPECT_EQ(2, counts.cases);
    EXPECT_EQ(1, counts.failures);
    EXPECT_EQ(2, counts.outputs);
    EXPECT_EQ(fail +
                  ":2: FAIL: expect </b>: the program ended with status 0 without writing \"</b>\"; console "
                  "text seen after the last match: \"<b>&\\n\"",
              counts.failureMessage);
}

}  // namespace
