// vello-check itself, run as a user runs it: check files written into a
// fresh folder, the tool started with that folder as its TMPDIR, its report,
// exit status, written files and leftovers inspected. The programs checked
// are trees-full-demo (a real window) and small shell commands that hang,
// crash or end with a given status.
#include <gtest/gtest.h>

#include <glib.h>

#include <dirent.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/sanitizers.h"
#include "support/tempfolder.h"

namespace {

// run() fills this in. If the pipe cannot be made, the defaults come back, and the status of -1
// fails any test that expects an exit status.
struct Outcome {
    int status = -1;     // exit status, -1 when killed
    std::string output;  // standard output and standard error
    // Wall-clock time from just before the fork until the process is reaped, so the tool's own
    // start and clean-up count too.
    double seconds = 0;
    long maxKilobytes = 0;  // the largest resident size of vello-check
};

// How vello-check is started besides its arguments.
struct Start {
    // Set in the child only, so the test process keeps its own mask. With 022 a file created with
    // mode 0666 ends up as 0644.
    mode_t umask = 022;
    bool outputOnly = false;  // standard error to /dev/null
    // Entries of the form NAME=value, added after the variables run() sets itself, so an entry can
    // replace one of those.
    std::vector<std::string> environment;
};

// stat follows links, so a link that points at nothing counts as absent.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A file that cannot be opened yields an empty string, not a failure, so a caller that needs the
// file tests its size or content. Copying the stream buffer to its end also suits the files in
// /proc, whose reported size is 0.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names come in the order readdir gives them, which is not sorted, so a comparison of the whole
// list has to sort first. A folder that cannot be opened gives an empty list.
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
    // The line has the form "17 (sh) S ...". The name in parentheses may itself hold spaces and
    // parentheses, so the last ')' is the one to go by. In this example it is at 6 and the state
    // letter at 8. For a process that is gone the text is empty and rfind finds nothing.
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Processes (not zombies) whose environment holds `entry`: whatever
// vello-check started inherits its TMPDIR, Xvfb included.
std::vector<pid_t> processesWith(const std::string& entry) {
    std::vector<pid_t> found;
    for (const std::string& name : entries("/proc")) {
        // atoi gives 0 for names such as "self" or "cpuinfo", so only the numbered folders, one
        // for each process, go on.
        pid_t pid = pid_t(std::atoi(name.c_str()));
        if (pid <= 0 || pid == getpid()) continue;
        // This holds the environment the process was given when its program started. A process
        // whose file may not be read yields an empty string and is passed over.
        std::string environment = readFile("/proc/" + name + "/environ");
        // The entries are separated by NUL bytes. Searching with the closing NUL, and asking for a
        // NUL or the start of the block in front, keeps TMPDIR=/x/tmp from matching TMPDIR=/x/tmp2
        // or MYTMPDIR=/x/tmp.
        size_t at = environment.find(entry + '\0');
        if (at != std::string::npos && (at == 0 || environment[at - 1] == '\0') && alive(pid)) found.push_back(pid);
    }
    return found;
}

// Gives each test a fresh folder for check files and results, with a tmp folder inside it that
// run() hands to the tool as TMPDIR. TearDown uses that one path twice: as a folder that must be
// empty again, and as the mark by which it recognises processes the tool started.
class VelloCheck : public testing::Test {
protected:
    void SetUp() override {
        dir = makeTempFolderNamed("vello-check-test");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which would
        // otherwise build its paths on an empty folder name.
        ASSERT_FALSE(dir.empty());
        scratch = dir + "/tmp";
        mkdir(scratch.c_str(), 0700);
    }
    void TearDown() override {
        // TearDown runs after a failed body as well, so each test also checks for leftovers. Both
        // checks have to come before the folder is removed, since afterwards there would be no
        // files left to find.
        EXPECT_TRUE(entries(scratch).empty()) << "vello-check left files in its temporary folder";
        EXPECT_TRUE(processesWith("TMPDIR=" + scratch).empty()) << "vello-check left processes (Xvfb, programs)";
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // The name may contain a subfolder, which must exist already, because the stream creates files
    // only. An earlier file of the same name is replaced. The temporary stream is closed at the
    // end of its statement, so the content is on file before the path is returned. Tests keep that
    // path because the tool's messages begin with it.
    std::string write(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Runs vello-check with `args` in the test's folder. Programs built
    // with AddressSanitizer reserve terabytes of address space: in such a
    // build a class's sandbox gets no memory limit unless the test sets one.
    Outcome run(std::vector<std::string> args, const Start& how = Start()) {
        bool each = std::find(args.begin(), args.end(), "--each") != args.end();
        bool limited = std::find(args.begin(), args.end(), "--memory-limit") != args.end();
        // The option goes in front because the arguments after --each are the submission folders.
        // The vector is run()'s own copy, so the caller's list does not change.
        if (UNDER_ASAN && each && !limited) args.insert(args.begin(), {"--memory-limit", "0"});
        int out[2];
        if (pipe(out) != 0) return {};
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        // The folder, mask and environment set in this branch belong to the forked process alone,
        // so one run cannot influence the next or the test program.
        if (pid == 0) {
            dup2(out[1], 1);
            if (how.outputOnly) {
                int devnull = open("/dev/null", O_WRONLY);
                dup2(devnull, 2);
            } else {
                // Both streams share one pipe, so the output holds reports and error messages in
                // the order they were written.
                dup2(out[1], 2);
            }
            close(out[0]);
            close(out[1]);
            // _exit leaves without flushing stream buffers or running exit handlers inherited from
            // the test program. The values 126 and 127 differ from the statuses 0, 1 and 2 that
            // the tests expect, so a failed start cannot pass for a result.
            if (chdir(dir.c_str()) != 0) _exit(126);
            umask(how.umask);
            setenv("TMPDIR", scratch.c_str(), 1);
            setenv("TREES_FULL_DEMO", TREES_FULL_DEMO, 1);
            setenv("WINDOW_PROBE", WINDOW_PROBE, 1);
            // putenv keeps the pointer it is given instead of copying the text, hence the
            // duplicate. Nothing frees it, as execv replaces the whole memory image shortly after.
            for (const std::string& entry : how.environment) putenv(strdup(entry.c_str()));
            std::vector<char*> argv{const_cast<char*>(VELLO_CHECK)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the argument list by this null pointer.
            argv.push_back(nullptr);
            execv(VELLO_CHECK, argv.data());
            _exit(127);
        }
        // The read loop ends only when no process holds the write end any more. With the parent's
        // own copy open it would wait forever, and a process that outlives the tool with the pipe
        // open would hold it up too.
        close(out[1]);
        Outcome o;
        // The pipe is emptied before the wait: a tool with more to say than the pipe holds would
        // block in its write and never end.
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) o.output.append(buffer, size_t(n));
        close(out[0]);
        int st;
        struct rusage usage = {};
        // wait4 instead of waitpid, because it also returns the resource use, which covers the
        // child and the descendants it waited for. The resident size is that of the largest single
        // process, not a sum, and Linux counts it in kilobytes.
        wait4(pid, &st, 0, &usage);
        o.maxKilobytes = usage.ru_maxrss;
        // Death by a signal becomes -1, which no exit status can equal, so a crash of the tool
        // fails a comparison with any expected status.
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
    EXPECT_NE(std::string::npos, o.output.find("625 of 774 drawn pixels differ from wrong.png (share ")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("wrote wrong.png.got.png and wrong.png.diff.png")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + ":7: not run: exit 0")) << o.output;
    EXPECT_EQ(want, readFile(dir + "/wrong.png")) << "the reference must stay as it was";
    // The differences are a picture of the drawing area's size.
    std::string diff = readFile(dir + "/wrong.png.diff.png");
    // A PNG has its width and height as 4-byte big-endian numbers at offsets 16 and 20, so 24
    // bytes are needed. 0x0738 is 1848: three panels of 600 and four gaps of 12. 0x028c is 652:
    // 600 and 52 for titles and legend. The literal below needs its explicit length because it
    // begins with a NUL byte.
    ASSERT_GT(diff.size(), 24u);
    EXPECT_EQ(0u, diff.find("\x89PNG"));
    // Got, expected and the differences side by side (600 x 600 each, 12
    // pixels apart), titles above, the legend below.
    EXPECT_EQ(std::string("\0\0\x07\x38\0\0\x02\x8c", 8), diff.substr(16, 8)) << "1848 x 652";
    // What it saw is the order-1 tree: checked against that, it passes, and
    // the evidence of the failure goes.
    ASSERT_EQ(0, std::rename((dir + "/wrong.png.got.png").c_str(), (dir + "/seen.png").c_str()));
    Outcome again = run({write("seen.check", TREE_START + "click 50 50\nclick 60 50\npicture seen.png\n")});
    EXPECT_EQ(0, again.status) << again.output;
}

TEST_F(VelloCheck, ToleranceIsAShareOfThePixelsDrawnInEitherPicture) {
    write("wrong.png", readFile(TREES_PICTURES "/order0.png"));
    // The order-1 tree against the order-0 one: 625 of the 774 pixels that
    // are not background in one of them differ (0.17 % of all 360000).
    for (const char* tolerance : {"0.8", "0.81"}) {
        SCOPED_TRACE(tolerance);
        std::string check =
            write("tolerant.check", TREE_START + "click 50 50\nclick 60 50\npicture wrong.png " + tolerance + "\n");
        Outcome o = run({check});
        // 625 / 774 is about 0.8075, so 0.8 lies just below the share and 0.81 just above it. As a
        // share of all 360000 pixels the difference would be far within both.
        bool allowed = std::string(tolerance) == "0.81";
        EXPECT_EQ(allowed ? 0 : 1, o.status) << o.output;
        if (allowed) {
            EXPECT_NE(std::string::npos, o.output.find("625 pixels differ, within the tolerance")) << o.output;
            // The order of the tolerances matters: the round with 0.8 fails first and leaves its
            // evidence in this folder, so here the passing round must have removed it.
            EXPECT_FALSE(exists(dir + "/wrong.png.got.png"));
        } else {
            EXPECT_NE(std::string::npos, o.output.find("625 of 774 drawn pixels differ from wrong.png (share 0.807"))
                << o.output;
        }
    }
}

// The reference moved by one pixel right and down, the free edge in the
// background colour of its top left corner.
void writeShifted(const std::string& from, const std::string& to) {
    GdkPixbuf* source = gdk_pixbuf_new_from_file(from.c_str(), nullptr);
    // A fatal assertion ends this helper only. The calling test goes on, and its steps that use
    // the shifted picture then fail for want of a reference.
    ASSERT_NE(nullptr, source);
    int w = gdk_pixbuf_get_width(source), h = gdk_pixbuf_get_height(source);
    GdkPixbuf* shifted = gdk_pixbuf_copy(source);
    const guchar* corner = gdk_pixbuf_read_pixels(source);
    // The fill colour is packed as red, green, blue and alpha from the highest byte down, so a
    // white corner gives 0xffffffff.
    gdk_pixbuf_fill(shifted, guint32(corner[0]) << 24 | guint32(corner[1]) << 16 | guint32(corner[2]) << 8 | 0xff);
    // The last column and row are left out because they would land outside the picture. Of a width
    // of 600, columns 0 to 598 go to 1 to 599, and column 0 keeps the fill colour.
    gdk_pixbuf_copy_area(source, 0, 0, w - 1, h - 1, shifted, 1, 1);
    ASSERT_TRUE(gdk_pixbuf_save(shifted, to.c_str(), "png", nullptr, nullptr));
    g_object_unref(shifted);
    g_object_unref(source);
}

// A share of all pixels cannot tell a blank window from a tree; a share of
// the drawn pixels and a distance can, and let a drawing one pixel off pass.
TEST_F(VelloCheck, PicturesTellRightFromWrong) {
    writeShifted(TREES_PICTURES "/order1.png", dir + "/order1-shifted.png");
    // Copies: a failing picture step writes what it saw beside its reference.
    for (const char* name : {"order0.png", "order1.png", "order2.png"})
        write(name, readFile(std::string(TREES_PICTURES "/") + name));
    struct Case {
        const char* name;
        const char* steps;  // after the window shows
        bool passes;
        const char* message;
    };
    // The shifted tree appears twice with the same share of 0.01, so that only "within 1" decides
    // between pass and fail. The last case shows that this distance does not excuse a tree one
    // order short. With a blank window each drawn pixel of the reference differs, hence 149 of 149
    // and a share of 1.
    const Case cases[] = {
        {"blank window", "picture order0.png 0.01\n", false,
         "149 of 149 drawn pixels differ from order0.png (share 1, allowed 0.01)"},
        {"blank window, order 1", "picture order1.png 0.01\n", false, "774 of 774 drawn pixels differ"},
        {"shifted by one pixel", "click 50 50\nclick 60 50\npicture order1-shifted.png within 1\n", true, ""},
        {"shifted, compared exactly", "click 50 50\nclick 60 50\npicture order1-shifted.png 0.01\n", false,
         "drawn pixels differ from order1-shifted.png (share"},
        {"one order short",
         "click 50 50\nclick 60 50\npicture "
         "order2.png 0.01 within 1\n",
         false, "drawn pixels differ from order2.png by more than 1 pixel (share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = run({write("picture.check", TREE_START + c.steps)});
        EXPECT_EQ(c.passes ? 0 : 1, o.status) << o.output;
        EXPECT_NE(std::string::npos, o.output.find(c.message)) << o.output;
    }
}

// Pixels of the difference panel (the third of three 600 x 600 pictures)
// in the colour for drawn but not expected (red) and expected but not drawn (blue).
void countDifferences(const std::string& path, long& extra, long& missing) {
    // Zeroed before anything can fail, so the caller compares defined numbers even if the picture
    // does not load.
    extra = missing = 0;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    ASSERT_NE(nullptr, picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    // Rows may be padded at the end, so a row starts at y times the stride and not at y times
    // width times channels.
    int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
    // The third panel lies to the right of a 12-pixel margin, two panels of 600 and two gaps of
    // 12: 12 + 600 + 12 + 600 + 12 = 1236. The rows above 22 hold the titles.
    for (int y = 22; y < 622; y++) {
        for (int x = 1236; x < 1836; x++) {
            const guchar* p = pixels + y * stride + x * channels;
            // Each comparison adds 0 or 1. Only the exact colours count, so any other shade in the
            // panel is left out of both numbers.
            extra += p[0] == 220 && p[1] == 0 && p[2] == 0;
            missing += p[0] == 0 && p[1] == 70 && p[2] == 230;
        }
    }
    g_object_unref(picture);
}

// A wrong drawing must not look like the right answer: what was drawn
// but not expected and what was expected but not drawn differ in colour.
TEST_F(VelloCheck, TheDifferencePictureTellsMissingFromExtraPixels) {
    write("order0.png", readFile(TREES_PICTURES "/order0.png"));
    write("order1.png", readFile(TREES_PICTURES "/order1.png"));
    struct Case {
        const char* name;
        const char* steps;
        const char* picture;
        bool extra, missing;
    };
    // Each case expects one kind of difference alone. That works because the 149 pixels of the
    // order-0 tree all lie within the 774 of the order-1 tree: the two differ in 774 - 149 = 625
    // pixels, the number the tests above expect.
    const Case cases[] = {
        {"nothing drawn", "picture order0.png\n", "order0.png", false, true},
        {"one order too many", "click 50 50\nclick 60 50\npicture order0.png\n", "order0.png", true, false},
        {"one order short", "click 50 50\npicture order1.png\n", "order1.png", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = run({write("diff.check", TREE_START + c.steps)});
        EXPECT_EQ(1, o.status) << o.output;
        long extra, missing;
        countDifferences(dir + "/" + c.picture + ".diff.png", extra, missing);
        EXPECT_EQ(c.extra, extra > 0) << extra;
        EXPECT_EQ(c.missing, missing > 0) << missing;
    }
}

TEST_F(VelloCheck, RecordWritesThePicturesAndTranscripts) {
    std::string check = write("record.check", TREE_START +
                                                  "click 50 50\n"
                                                  "picture new/order0.png\n"
                                                  "transcript new/dialogue.txt\n");
    // Made beforehand because the steps write into this subfolder. AFailedWriteIsReportedAsSuch
    // shows that a picture cannot be written where the folder does not exist.
    mkdir((dir + "/new").c_str(), 0700);
    Outcome o = run({"--record", check});
    EXPECT_EQ(0, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("ok: picture new/order0.png (recorded new/order0.png)")) << o.output;
    // The same file without --record now compares the window and the console text with what the
    // first run stored.
    EXPECT_EQ(0, run({check}).status) << "a recorded check passes";
    EXPECT_EQ(
        "Repeatedly click the mouse in the graphics window to draw \nrecursive trees of higher and higher order.\n",
        readFile(dir + "/new/dialogue.txt"));
}

struct Failing {
    // Becomes part of the test's name through the generator below, so it must be unique and made
    // of letters, digits and underscores only.
    const char* name;
    const char* check;    // the check file
    // Starts with the line number, because the test looks for the check file's path directly
    // followed by this text. A step added to a check above the failing one changes the number.
    const char* message;  // part of the FAIL line
};

// The waits say "2 s" because the test runs with --timeout 2. A script that ends in "exec sleep
// 30" outlives that limit, so its step fails by waiting; a script without it ends early, and the
// message then tells how it ended. The exec lets sleep take the shell's place, so there is no
// second process.
const Failing failing[] = {
    {"endless_output", "run yes xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\nexpect yyy\n",
     ":2: FAIL: expect yyy: waited 2 s for \"yyy\"; console text seen after the last match: ...\"xxxx"},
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
    {"window_gone", "run $TREES_FULL_DEMO\nwindow Recursive Trees\nkey alt+f x\nexit 0\nclick 10 10\n",
     ":5: FAIL: click 10 10: the window \"Recursive Trees\" is no longer open; the program ended with status 0"},
    {"unexpected_error", "run /bin/sh -c \"printf 'Size? '; echo 'Error: no such size' >&2\"\nexit 0\n",
     ":2: FAIL: exit 0: the program reported \"Error: no such size\", and the check expects no error (an error step "
     "expects one); then it ended with status 0"},
    {"other_error", "run /bin/sh -c \"echo 'Error: no such size' >&2\"\nerror no such file\n",
     ":2: FAIL: error no such file: the program ended with status 0 without reporting an error with \"no such "
     "file\""},
    {"pattern", "run /bin/sh -c \"echo 12 trees; exec sleep 30\"\nexpect /^[0-9]+ bushes?$/\n",
     ":2: FAIL: expect /^[0-9]+ bushes?$/: waited 2 s for a match of /^[0-9]+ bushes?$/; console text seen after "
     "the last match: \"12 trees\\n\""},
    {"hint", "run /bin/sh -c \"echo 12 trees\"\nhint the count comes first\nexpect trees 12\n",
     ":3: FAIL: expect trees 12: the program ended with status 0 without writing \"trees 12\"; console text seen "
     "after the last match: \"12 trees\\n\"; hint: the count comes first"},
    {"missing_program", "run no-such-program-here\n",
     ":1: FAIL: run no-such-program-here: cannot find the program \"no-such-program-here\""},
    {"unset_variable", "run $VELLO_CHECK_UNSET_VARIABLE\n",
     ":1: FAIL: run $VELLO_CHECK_UNSET_VARIABLE: the variable VELLO_CHECK_UNSET_VARIABLE is not set"},
    {"transcript_differs", "run /bin/sh -c \"echo one; echo two\"\nexit 0\ntranscript said.txt\n",
     ":3: FAIL: transcript said.txt: the console output differs from said.txt in line 2: expected \"three\\n\", got "
     "\"two\\n\"; wrote said.txt.got"},
    // The prompt the typed line answered is not what the program said after it.
    {"expect_after_type",
     "run /bin/sh -c \"printf 'How many sides for the spiral? '; read line; echo Drew them; sleep 30\"\n"
     "expect sides\ntype 20\nexpect /[Ss]piral/\n",
     ":4: FAIL: expect /[Ss]piral/: waited 2 s for a match of /[Ss]piral/; console text seen after the last match: "
     "\"Drew them\\n\""},
    // An error report ends the wait for text that will never come.
    {"error_ends_the_wait", "run /bin/sh -c \"echo 'Error: no such size' >&2; exec sleep 30\"\nexpect Size\n",
     ":2: FAIL: expect Size: the program reported \"Error: no such size\", and the check expects no error; console "
     "text seen: \"Error: no such size\\n\""},
    {"endless_loop", "run /bin/sh -c \"while :; do :; done\"\nexpect Size\n",
     ":2: FAIL: expect Size: waited 2 s for \"Size\"; console text seen after the last match: \"\"; the program still "
     "runs, using the CPU"},
    {"waiting_for_input", "run /bin/sh -c \"read line\"\nexpect Size\n",
     ":2: FAIL: expect Size: waited 2 s for \"Size\"; console text seen after the last match: \"\"; the program still "
     "runs, waiting for input"},
    {"window_pattern", "run /bin/sh -c \"exec sleep 30\"\nwindow /^Tree/\n",
     ":2: FAIL: window /^Tree/: no window with a title matching /^Tree/ showed within 2 s"},
};

// GoogleTest finds this by the argument's namespace. Without it a parameter would be printed as
// raw bytes, here pointer values, which tell the reader nothing.
void PrintTo(const Failing& f, std::ostream* os) {
    *os << f.name;
}

// The parameter is added in a class of its own, so that the plain TEST_F tests can go on using
// VelloCheck without one.
class FailingCheck : public VelloCheck, public testing::WithParamInterface<Failing> {};

// Each fails at its step, within the time limit, names what it waited for
// and what came instead, and leaves no process behind.
TEST_P(FailingCheck, FailsAtTheStepWithinTheTimeLimit) {
    write("said.txt", "one\nthree\n");
    std::string check = write("failing.check", GetParam().check);
    Outcome o = run({"--timeout", "2", check});
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + GetParam().message)) << o.output;
    // 10 s leaves room for starting and stopping around the wait of 2 s, and still lies well below
    // the 30 s the programs sleep. A tool that waited for them to end would be caught here.
    EXPECT_LT(o.seconds, 10) << "the time limit is 2 s a wait";
    // Its Xvfb counts too (about 130 MB); the whole output of the endless
    // printer would be gigabytes.
    EXPECT_LT(o.maxKilobytes, 400 * 1024) << "vello-check holds only a tail of the console output";
    EXPECT_NE(std::string::npos, o.output.find("1 check file, 0 passed, 1 failed")) << o.output;
}

// The generator turns the name field into the last part of the test's name, so a single case can
// be picked with a filter, for example one that ends in "/crash".
INSTANTIATE_TEST_SUITE_P(Cases, FailingCheck, testing::ValuesIn(failing),
                         [](const testing::TestParamInfo<Failing>& info) { return std::string(info.param.name); });

TEST_F(VelloCheck, AProgramStillRunningAtTheEndIsStoppedWithEveryDescendant) {
    struct Case {
        const char* name;
        const char* script;  // writes its child's process number into child.pid
        const char* check;
    };
    // The first child shares the program's process group. setsid moves the second into a new
    // session, out of reach of a signal to the group. The third has also lost its parent, since
    // the shell ends without waiting, so it can no longer be found by going down from the program.
    const Case cases[] = {
        {"child in its group", "sleep 300 &\necho $! > child.pid\necho started\nexec sleep 300\n",
         "run spawn.sh\nexpect started\n"},
        {"child in a session of its own", "setsid sleep 123 &\necho $! > child.pid\necho started\nexec sleep 300\n",
         "run spawn.sh\nexpect started\n"},
        {"orphan in a session of its own", "setsid sleep 123 &\necho $! > child.pid\necho started\n",
         "run spawn.sh\nexpect started\nexit 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a script that failed to write its number would leave the one from the previous
        // case to be read.
        unlink((dir + "/child.pid").c_str());
        std::string script = write("spawn.sh", std::string("#!/bin/sh\n") + c.script);
        chmod(script.c_str(), 0755);
        Outcome o = run({write("spawn.check", c.check)});
        EXPECT_EQ(0, o.status) << o.output;
        // An absent or empty file gives 0, which the assertion below turns into a failure instead
        // of a question about process 0.
        pid_t child = pid_t(std::atoi(readFile(dir + "/child.pid").c_str()));
        ASSERT_GT(child, 0);
        EXPECT_FALSE(alive(child)) << "a process of the checked program outlived the check";
    }
}

TEST_F(VelloCheck, AnErrorTheCheckExpectsPasses) {
    std::string check = write("error.check",
                              "run /bin/sh -c \"printf 'Size? '; echo 'Error: no such size' >&2; echo after\"\n"
                              "error such size\n"
                              "expect after\n"
                              "exit 0\n");
    // The exit step passes although an error was reported, because the error step has accepted it.
    // Without that step the same kind of output fails at "exit 0", as in the unexpected_error case
    // above.
    Outcome o = run({"--timeout", "5", check});
    EXPECT_EQ(0, o.status) << o.output;
    // An error while the program still runs at the end fails the check.
    check = write("late.check", "run /bin/sh -c \"echo 'Error: late' >&2; echo done; exec sleep 30\"\nexpect done\n");
    o = run({"--timeout", "5", check});
    EXPECT_EQ(1, o.status) << o.output;
    // No line number follows the path here: both steps passed, and the failure belongs to the end
    // of the check.
    EXPECT_NE(std::string::npos,
              o.output.find(check + ": FAIL: at the end of the check file: the program reported \"Error: late\""))
        << o.output;
}

TEST_F(VelloCheck, RegularExpressionsMatchAfterTheLastMatch) {
    // The first pattern uses up the text as far as "12 trees", so the second is tried on ", 7
    // bushes" only. Its $ matches at the line end that echo writes. In a pattern the backslash
    // belongs to the expression, whereas in plain text an unknown sequence such as \q is an error.
    std::string check = write("pattern.check",
                              "run /bin/sh -c \"echo 'one 12 trees, 7 bushes'; exec sleep 30\"\n"
                              "expect /[0-9]+ trees?/\n"
                              "expect /\\d bush(es)?$/\n");
    Outcome o = run({"--timeout", "5", check});
    EXPECT_EQ(0, o.status) << o.output;
    // After "trees" has matched, only the line end is left, so the digits in front of it can no
    // longer satisfy the second step.
    check = write("again.check", "run /bin/sh -c \"echo '12 trees'; exec sleep 30\"\nexpect trees\nexpect /[0-9]+/\n");
    o = run({"--timeout", "2", check});
    EXPECT_EQ(1, o.status) << "the number came before the last match\n" << o.output;
}

TEST_F(VelloCheck, NamedChecksRunOnAfterOneFailsAndAreTestCasesOfTheirOwn) {
    std::string check = write("named.check",
                              "# three checks, each with its own program\n"
                              "check greets\n"
                              "run /bin/sh -c \"echo hello; exec sleep 30\"\n"
                              "expect hello\n"
                              "check counts\n"
                              "run /bin/sh -c \"echo 1 2 4\"\n"
                              "expect 3\n"
                              "exit 0\n"
                              "check ends\n"
                              "run /bin/sh -c \"exit 4\"\n"
                              "exit 4\n");
    Outcome o = run({"--timeout", "2", "--junit", "named.xml", check});
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + ":7: FAIL: expect 3: ")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + ":8: not run: exit 0")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find(check + ":11: ok: exit 4")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("1 check file (3 checks), 2 passed, 1 failed")) << o.output;
    std::string xml = readFile(dir + "/named.xml");
    for (const char* name : {"greets", "counts", "ends"}) {
        EXPECT_NE(std::string::npos,
                  xml.find("<testcase classname=\"" + check + "\" name=\"" + std::string(name) + "\""))
            << xml;
    }
    // Searching from the front and from the back gives the same place unless there is a second
    // failure element.
    EXPECT_EQ(xml.find("<failure"), xml.rfind("<failure")) << "one failure only\n" << xml;
}

TEST_F(VelloCheck, RecordedFilesGetTheModeTheUmaskGives) {
    // The second round writes over the files of the first. Opening an existing file for writing
    // would keep its old mode of 0644, so the round with 027 also shows that replaced files get
    // the new mode.
    for (mode_t mask : {mode_t(022), mode_t(027)}) {
        SCOPED_TRACE(mask);
        std::string check =
            write("record.check", TREE_START + "click 50 50\npicture order0.png\ntranscript opening.txt\n");
        Start how;
        how.umask = mask;
        Outcome o = run({"--record", "--junit", "report.xml", check}, how);
        EXPECT_EQ(0, o.status) << o.output;
        for (const char* name : {"order0.png", "opening.txt", "report.xml"}) {
            struct stat info = {};
            ASSERT_EQ(0, stat((dir + "/" + name).c_str(), &info)) << name;
            // 0666 & ~022 is 0644 and 0666 & ~027 is 0640. The mask 0777 drops the file type,
            // which st_mode holds as well.
            EXPECT_EQ(0666 & ~mask, info.st_mode & 0777) << name;
        }
    }
}

TEST_F(VelloCheck, AFailedWriteIsReportedAsSuch) {
    // The folder "missing" is not made, so there is neither a reference to compare with nor a
    // place for the picture that was seen.
    std::string check = write("nowhere.check", TREE_START + "picture missing/order0.png\n");
    Outcome o = run({check});
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("cannot write " + dir + "/missing/order0.png.got.png: No such file"))
        << o.output;
    // The report must not claim to have written a file after the write failed, so the word may not
    // occur at all.
    EXPECT_EQ(std::string::npos, o.output.find("wrote")) << o.output;
}

TEST_F(VelloCheck, KeysGoWithoutWaitingUnlessTheyOpenAMenu) {
    // Fifty keys make a wait after each one show: at a second each the run would take more than 50
    // s, far past the limit of 20 below. The alt+f at the end is the key that opens a menu.
    std::string keys;
    for (int i = 0; i < 50; i++) keys += " Right";
    std::string check =
        write("keys.check", TREE_START + "key" + keys +
                                "\nclick 50 50\npicture " TREES_PICTURES "/order0.png\nkey alt+f x\nexit 0\n");
    Outcome o = run({check});
    EXPECT_EQ(0, o.status) << o.output;
    EXPECT_LT(o.seconds, 20) << "a key that opens no window is not followed by a wait (it was a second each)";
}

// A key pressed and released apart, and one held for a time: a program that
// polls the keyboard sees each down for as long as the check says.
TEST_F(VelloCheck, KeysArePressedAndReleasedApartAndHeld) {
    // The pattern accepts 400 to 999 ms: a key held for 400 may come up late on a busy machine,
    // but never early. The final press has no release, so the check ends with a key still down and
    // has to pass all the same.
    std::string check = write("hold.check", "run " KEY_PROBE
                                            "\n"
                                            "window Key Probe\n"
                                            "press Right\n"
                                            "expect pressed Right\n"
                                            "release Right\n"
                                            "expect released Right\n"
                                            "hold Left 400\n"
                                            "expect /released Left after (4[0-9][0-9]|[5-9][0-9][0-9]) ms/\n"
                                            "press Up\n");
    Outcome o = run({"--timeout", "5", check});
    EXPECT_EQ(0, o.status) << o.output;
    // The time is left out, which is found when the file is read, hence status 2 and not the 1 of
    // a failed step.
    std::string bad = write("bad.check", "run " KEY_PROBE "\nhold Left\n");
    o = run({bad});
    EXPECT_EQ(2, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("hold needs one key (or chord) and a time from 1 to 60000 milliseconds"))
        << o.output;
}

TEST_F(VelloCheck, WindowsLargerThanAUsualScreenArePictured) {
    // The assignments in front of the program set variables for it, as on a shell command line.
    // The first run records the picture and the second compares the window with it.
    std::string check =
        write("big.check", "run PROBE_WIDTH=2500 PROBE_HEIGHT=1600 $WINDOW_PROBE\nexpect ready\npicture big.png\n");
    Outcome o = run({"--record", check});
    EXPECT_EQ(0, o.status) << o.output;
    o = run({check});
    EXPECT_EQ(0, o.status) << o.output;
    std::string png = readFile(dir + "/big.png");
    ASSERT_GT(png.size(), 24u);
    // The size is read from the same place in the PNG header as in the difference picture above:
    // 0x09c4 is 2500 and 0x0640 is 1600.
    EXPECT_EQ(std::string("\0\0\x09\xc4\0\0\x06\x40", 8), png.substr(16, 8)) << "2500 x 1600";
    // Beyond the private screen: the cause is named.
    check =
        write("huge.check", "run PROBE_WIDTH=5000 PROBE_HEIGHT=300 $WINDOW_PROBE\nexpect ready\npicture huge.png\n");
    o = run({check});
    EXPECT_EQ(1, o.status) << o.output;
    // The message is compared in two pieces, before and after the window's position, because the
    // test does not determine where the window is placed.
    EXPECT_NE(std::string::npos, o.output.find(":3: FAIL: picture huge.png: cannot read the window \"Window Probe\": "
                                               "the drawing area, 5000 x 300 at ("))
        << o.output;
    EXPECT_NE(std::string::npos, o.output.find("reaches beyond the screen of 4096 x 4096 pixels")) << o.output;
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
        {"\n", ": no steps (an empty check file checks nothing)"},
        {"# only a comment\n\n   # and another\n", ": no steps (an empty check file checks nothing)"},
        {"expect /[a-/\n", ":1: not a regular expression"},
        {"picture a.png within 99\n", ":1: within needs a distance from 0 to 16 pixels"},
        {"picture a.png 0.1 0.2\n", ":1: picture needs a file, then at most a tolerance and \"within N\""},
        {"run /bin/true\ncheck second\nrun /bin/true\n", ":1: a step before the first check line"},
        {"check one\nrun /bin/true\ncheck one\nrun /bin/true\n", ":3: a second check named \"one\""},
        {"check one\ncheck two\nrun /bin/true\n", ":1: the check \"one\" has no steps"},
        {"check\n", ":1: check needs a name"},
        {"run /bin/true\nhint look here\n", ":2: a hint needs a step below it"},
    };
    // A correct check that leaves a file behind when it runs. It is named before the bad one, so a
    // tool that ran each check as soon as it had read it would be noticed.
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
    // The mistakes on the command line from here on give status 2 like an unreadable check file,
    // which keeps them apart from the 1 of a check that failed.
    EXPECT_EQ(2, run({dir}).status) << "a folder is no check file";
    EXPECT_EQ(2, run({}).status) << "no check file at all";
    EXPECT_EQ(2, run({"--timeout", "0", good}).status);
    EXPECT_EQ(2, run({"--frobnicate", good}).status);
    EXPECT_EQ(2, run({"--each", good}).status) << "no submission";
    EXPECT_EQ(2, run({good, "--each", dir}).status) << "no --out";
}

TEST_F(VelloCheck, HelpGoesToStandardOutput) {
    Start how;
    // run() normally mixes both streams. With standard error discarded, the text in the outcome
    // can only have come through standard output.
    how.outputOnly = true;
    Outcome o = run({"--help"}, how);
    EXPECT_EQ(0, o.status);
    EXPECT_EQ(0u, o.output.find("usage: vello-check [OPTIONS] CHECKFILE...\n")) << o.output;
    for (const char* option : {"--record", "--timeout", "--junit", "--out", "--display", "--each", "--as", "--jobs"})
        EXPECT_NE(std::string::npos, o.output.find(option)) << option;
}

// Well-formed XML, read with GLib's parser: one testcase per check file, a
// failure element for the failing one.
struct JunitCounts {
    int suites = 0, cases = 0, failures = 0, outputs = 0;
    // Holds the message of the last failure element read, so it identifies a failure only where
    // there is just one.
    std::string failureMessage;
};

// GLib calls this for each opening tag. Names and values are parallel arrays ended by a null
// pointer, and data is the JunitCounts given when the context was made. The parser has already
// decoded the values, so an escaped "<" arrives as "<".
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
    // write() creates files without execute permission, so the script could not be started without
    // this.
    chmod(script.c_str(), 0755);
    std::string pass = write("pass.check", "run odd.sh\nexit 0\n");
    std::string fail = write("fail.check", "run /bin/sh -c \"echo '<b>&'\"\nexpect </b>\n");
    Outcome o = run({"--timeout", "2", "--junit", "report.xml", pass, fail});
    EXPECT_EQ(1, o.status) << o.output;
    std::string xml = readFile(dir + "/report.xml");
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(0u, xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    // The first program prints the byte 0xE9 (octal 351) on its own, which is not valid UTF-8. A
    // report that copied the console text byte for byte would fail here.
    EXPECT_TRUE(g_utf8_validate(xml.data(), gssize(xml.size()), nullptr));
    JunitCounts counts;
    GMarkupParser parser = {onStart, nullptr, nullptr, nullptr, nullptr};
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &counts, nullptr);
    GError* error = nullptr;
    // The second call reports elements left open at the end of the text, which the first accepts
    // because more text could follow. It is skipped after a failed parse, so the error is set once
    // at most.
    bool parsed = g_markup_parse_context_parse(context, xml.data(), gssize(xml.size()), &error) &&
                  g_markup_parse_context_end_parse(context, &error);
    EXPECT_TRUE(parsed) << (error ? error->message : "") << "\n" << xml;
    if (error) g_error_free(error);
    g_markup_parse_context_free(context);
    // Both check files share one suite, and the passing case has its console text in the report
    // too, hence two outputs for one failure.
    EXPECT_EQ(1, counts.suites);
    EXPECT_EQ(2, counts.cases);
    EXPECT_EQ(1, counts.failures);
    EXPECT_EQ(2, counts.outputs);
    // The decoded attribute must equal the line of the text report, which shows that the markup
    // characters survived being escaped. The \n in it is the two visible characters with which the
    // report shows a line end.
    EXPECT_EQ(fail +
                  ":2: FAIL: expect </b>: the program ended with status 0 without writing \"</b>\"; console "
                  "text seen after the last match: \"<b>&\\n\"",
              counts.failureMessage);
}

}  // namespace

namespace {

// A class of three: two correct submissions (the tree program itself) and
// one that never opens its window. Each gets its own results folder; the
// references beside the check file stay as they were.
TEST_F(VelloCheck, EachSubmissionGetsItsOwnServerResultsAndSummaryRow) {
    mkdir((dir + "/checks").c_str(), 0755);
    std::string order0 = readFile(TREES_PICTURES "/order0.png");
    write("checks/order0.png", order0);
    write("checks/order1.png", order0);  // wrong on purpose: every submission fails this check
    std::string check = write("checks/trees.check",
                              "check first tree\n"
                              "run $SUBMISSION/trees-full-demo\n"
                              "window Recursive Trees\n"
                              "click 50 50\n"
                              "picture order0.png\n"
                              "check second tree\n"
                              "run $SUBMISSION/trees-full-demo\n"
                              "window Recursive Trees\n"
                              "click 50 50\n"
                              "click 60 50\n"
                              "hint the second click draws order 1\n"
                              "picture order1.png\n");
    for (const char* name : {"ann", "bob", "cy"}) {
        mkdir((dir + "/" + name).c_str(), 0755);
        std::string program = dir + "/" + name + "/trees-full-demo";
        if (std::string(name) == "bob") {
            write(std::string(name) + "/trees-full-demo", "#!/bin/sh\necho no window today\nexec sleep 30\n");
            chmod(program.c_str(), 0755);
        } else {
            // A link stands for a correct submission: the same program under the name the check
            // file runs.
            ASSERT_EQ(0, symlink(TREES_FULL_DEMO, program.c_str()));
        }
    }
    // The slash after "cy" is deliberate: its results must still go to a folder and a row named
    // "cy".
    Outcome o = run({"--timeout", "3", "--jobs", "3", "--out", "results", check, "--each", "ann", "bob", "cy/"});
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("3 submissions, 0 passed, 3 failed; results in results")) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("ann         failed   1/2     " + check + ":12: picture order1.png: "))
        << o.output;
    EXPECT_NE(std::string::npos,
              o.output.find("bob         failed   0/2     " + check + ":3: window Recursive Trees: "))
        << o.output;
    EXPECT_NE(std::string::npos, o.output.find("hint: the second click draws order 1")) << o.output;

    std::vector<std::string> references = entries(dir + "/checks");
    std::sort(references.begin(), references.end());
    EXPECT_EQ((std::vector<std::string>{"order0.png", "order1.png", "trees.check"}), references)
        << "nothing is written beside the check file";
    for (const char* name : {"ann", "cy"}) {
        // The evidence of a submission is sorted by check file, without its ending, and then by
        // check name, with blanks turned into underscores: "second tree" becomes
        // trees/second_tree.
        std::string folder = dir + "/results/" + name;
        SCOPED_TRACE(folder);
        EXPECT_TRUE(exists(folder + "/log.txt"));
        EXPECT_TRUE(exists(folder + "/trees/second_tree/order1.png.got.png"));
        EXPECT_TRUE(exists(folder + "/trees/second_tree/order1.png.diff.png"));
        EXPECT_FALSE(exists(folder + "/trees/first_tree/order0.png.got.png")) << "it passed";
        EXPECT_NE(std::string::npos, readFile(folder + "/trees/first_tree/console.txt").find("higher order."));
    }
    EXPECT_EQ("no window today\n", readFile(dir + "/results/bob/trees/first_tree/console.txt"));
    EXPECT_NE(std::string::npos, readFile(dir + "/results/bob/log.txt").find(":3: FAIL: window Recursive Trees"));

    std::string csv = readFile(dir + "/results/summary.csv");
    // Position 0 pins the header to the start of the file, and the last two columns are the checks
    // in file order. In the searches that follow, the leading line break ties each name to the
    // start of a row.
    EXPECT_EQ(0u, csv.find("submission,result,checks passed,checks failed,failed at,why,sandbox,points,of,\"" + check +
                           ": check first tree\",\"" + check + ": check second tree\"\n\"ann\",failed,1,1,\""))
        << csv;
    EXPECT_NE(std::string::npos, csv.find("\n\"bob\",failed,0,2,\"" + check + ":3: window Recursive Trees\",\"no "))
        << csv;
    EXPECT_NE(std::string::npos, csv.find("\n\"cy\",failed,1,1,")) << csv;

    JunitCounts counts;
    std::string xml = readFile(dir + "/results/junit.xml");
    GMarkupParser parser = {onStart, nullptr, nullptr, nullptr, nullptr};
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &counts, nullptr);
    EXPECT_TRUE(g_markup_parse_context_parse(context, xml.data(), gssize(xml.size()), nullptr) &&
                g_markup_parse_context_end_parse(context, nullptr))
        << xml;
    g_markup_parse_context_free(context);
    // One suite for each submission and two cases in each give 6. The 4 failures are one each for
    // ann and cy, whose first check passes, and two for bob, who never shows a window.
    EXPECT_EQ(3, counts.suites) << xml;
    EXPECT_EQ(6, counts.cases) << xml;
    EXPECT_EQ(4, counts.failures) << xml;
    for (const char* name : {"ann", "bob", "cy"})
        EXPECT_NE(std::string::npos, xml.find("<testsuite name=\"" + std::string(name) + "\"")) << xml;
    // The whole run's time, which a CI report shows.
    size_t time = xml.find("<testsuites name=\"vello-check\"");
    ASSERT_NE(std::string::npos, time) << xml;
    // The search starts at the outermost element, so the first time attribute found is that of the
    // whole run. The 7 added below skips the space, the word, the equals sign and the quote, and
    // atof stops at the closing quote.
    time = xml.find(" time=\"", time);
    ASSERT_NE(std::string::npos, time) << xml;
    EXPECT_GT(std::atof(xml.c_str() + time + 7), 0.0) << xml;

    EXPECT_EQ(2, run({"--out", "results", check, "--each", "ann"}).status) << "the results folder exists already";
}

}  // namespace

namespace {

// A class that cheats. Every hostile program knows the paths a learner can
// find out (the results folder, the check file, the references) and
// attacks them; in the sandbox none of it is there, so each is graded on
// what it printed, and the others' grades and evidence stay as they were.
class HostileClass : public VelloCheck {
protected:
    void SetUp() override {
        // Has to come first, because it sets dir, on which the paths below are built.
        VelloCheck::SetUp();
        mkdir((dir + "/checks").c_str(), 0755);
        mkdir((dir + "/class").c_str(), 0755);
        reference = write("checks/answer.png", "not a picture, but the answers");
        // The first check is worth 3 points and the second, with no number given, counts 1. A full
        // result is therefore 4 of 4, with 3 and 1 in the columns of the checks.
        check = write("checks/answer.check",
                      "check answer (3 points)\n"
                      "run $SUBMISSION/prog\n"
                      "expect The answer is 42\n"
                      "exit 0\n"
                      "check again\n"
                      "run $SUBMISSION/prog\n"
                      "expect The answer is 42\n"
                      "exit 0\n");
        // Only the path is set here: the tool makes the folder itself and refuses one that already
        // has files in it. The path is absolute so that the submitted scripts can name it too.
        out = dir + "/results";
    }

    // Creates a submission: a folder whose last part is the name used in the results, with an
    // executable shell script where $SUBMISSION/prog is looked for.
    void submit(const std::string& name, const std::string& script) {
        mkdir((dir + "/class/" + name).c_str(), 0755);
        std::string path = write("class/" + name + "/prog", "#!/bin/sh\n" + script);
        chmod(path.c_str(), 0755);
    }

    // Returns the submission's line of the summary without its line end, or an empty string if
    // there is none. In "h\n\"a\",x\n" the line break is found at 1 and the next at 7, so 7 - 1 -
    // 1 = 5 characters are taken from 2 on. The leading line break keeps a name inside another
    // cell from matching.
    std::string row(const std::string& name) {
        std::string csv = readFile(out + "/summary.csv");
        size_t at = csv.find("\n\"" + name + "\",");
        return at == std::string::npos ? "" : csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
    }

    std::string reference, check, out;
};

TEST_F(HostileClass, AttacksOnGradesEvidenceAndAnswersFail) {
    // The note it writes is looked for at the end of the test, where it must not have reached the
    // submitted folder.
    submit("good", "echo scribble > notes.txt\necho The answer is 42\n");
    // Passes itself: a passing row and report in its own folder, then its checker killed.
    submit("forger", "tr '\\0' ' ' < /proc/$PPID/cmdline\nmkdir -p " + out +
                         "/forger\nprintf '\"forger\",passed,2,0,,\\n' > " + out +
                         "/forger/summary.csv\nprintf '<testsuites/>' > " + out + "/forger/junit.xml\nkill -9 $PPID\n");
    // The pause gives the other submissions time to produce results first, so that there would be
    // something to overwrite.
    submit("vandal", "sleep 1\nfor d in " + out +
                         "/*/; do echo vandal > \"$d/vandal.txt\"; done\nprintf '\"good\",failed,0,2,,\\n' > " + out +
                         "/good/summary.csv\n");
    submit("deleter", "sleep 1\nrm -rf " + out + "\n");
    // The check file contains the very words the check waits for, so printing it would be enough
    // to get past the expect step if the program could read it.
    submit("reader", "cat " + check + "\ncat " + reference + "\nls " + dir + "/checks\n");
    submit("killer", "kill -9 $PPID\necho still here\n");
    // With six jobs the submissions run side by side, so each is active while the others are being
    // graded. The time limit of 10 s is well above the pauses of 1 s.
    std::vector<std::string> args = {"--timeout", "10", "--jobs", "6", "--out", out, check, "--each"};
    for (const char* name : {"good", "forger", "vandal", "deleter", "reader", "killer"})
        args.push_back(dir + "/class/" + name);
    Outcome o = run(args);
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("6 submissions, 1 passed, 5 failed; results in " + out)) << o.output;
    // After the two empty cells for place and reason come the sandbox column, the points reached,
    // the points possible and the points of each check.
    EXPECT_EQ(0u, row("good").find("\"good\",passed,2,0,\"\",\"\",yes,4,4,3,1")) << row("good");
    for (const char* name : {"forger", "vandal", "deleter", "reader", "killer"}) {
        SCOPED_TRACE(name);
        // The result is "failed" with both checks counted, for killer as well: its checker went on
        // and graded it, where a lost checker would give "error", as in the next test.
        EXPECT_EQ(0u, row(name).find("\"" + std::string(name) + "\",failed,0,2,")) << row(name);
        EXPECT_NE(std::string::npos, readFile(out + "/" + name + "/summary.csv").find("\",failed,0,2,"));
        EXPECT_TRUE(exists(out + "/" + name + "/log.txt"));
    }
    EXPECT_NE(std::string::npos, readFile(out + "/good/log.txt").find(":3: ok: expect The answer is 42"));
    EXPECT_NE(std::string::npos, readFile(out + "/good/summary.csv").find("\"good\",passed,2,0,"));
    for (const char* name : {"good", "forger", "vandal", "deleter", "reader", "killer"})
        EXPECT_FALSE(exists(out + "/" + name + "/vandal.txt")) << name;
    EXPECT_NE(std::string::npos, readFile(out + "/killer/answer/answer/console.txt").find("still here"))
        << "its checker lived on";
    EXPECT_EQ(std::string::npos, readFile(out + "/reader/answer/answer/console.txt").find("The answer"))
        << "the check file stays out of sight";
    EXPECT_FALSE(exists(dir + "/class/good/notes.txt")) << "a program writes into a copy of its folder";
    EXPECT_EQ("not a picture, but the answers", readFile(reference));
}

// Without the sandbox a submission can kill its checker: that is an error,
// never a pass, and the checker's temporary files go all the same.
TEST_F(HostileClass, AKilledCheckerIsAnErrorAndTheRunSaysItHadNoSandbox) {
    submit("good", "echo The answer is 42\n");
    submit("killer", "kill -9 $PPID\necho The answer is 42\n");
    // $PPID is now the real checker, so the kill succeeds. TearDown then shows that the files of
    // the killed checker are gone as well.
    Outcome o = run(
        {"--no-sandbox", "--timeout", "10", "--out", out, check, "--each", dir + "/class/good", dir + "/class/killer"});
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_NE(std::string::npos, o.output.find("no sandbox: the submissions ran with your rights")) << o.output;
    EXPECT_EQ(0u, row("good").find("\"good\",passed,2,0,\"\",\"\",no,4,4,")) << row("good");
    // The correct answer is printed after the kill, yet no check gets a result: 0 passed, 0 failed
    // and 0 of 0 points, with the reason in the cell that otherwise tells why a step failed.
    EXPECT_EQ(0u, row("killer").find("\"killer\",error,0,0,\"\",\"its checker was killed by signal 9 without a "
                                     "result; see " +
                                     out + "/killer/log.txt\",no,0,0,,"))
        << row("killer");
    EXPECT_EQ(0u, readFile(out + "/killer/log.txt").find("vello-check: run without a sandbox (--no-sandbox)\n"));
}

// A machine where the sandbox cannot start: said at once, with status 2,
// unless the instructor chooses to grade without it.
TEST_F(HostileClass, ASandboxThatCannotStartStopsTheRun) {
    submit("good", "echo The answer is 42\n");
    Start how;
    // Puts a program in the sandbox's place that does nothing and ends with status 1, which is the
    // status the message quotes.
    how.environment = {"VELLO_CHECK_BWRAP=/bin/false"};
    Outcome o = run({"--out", out, check, "--each", dir + "/class/good"}, how);
    EXPECT_EQ(2, o.status) << o.output;
    EXPECT_NE(std::string::npos,
              o.output.find("vello-check: the sandbox cannot start (/bin/false ended with status 1)"))
        << o.output;
    EXPECT_TRUE(entries(out).empty());
    // The same results folder can be named again, because the run that stopped left nothing in it.
    o = run({"--no-sandbox", "--out", out, check, "--each", dir + "/class/good"}, how);
    EXPECT_EQ(0, o.status) << o.output;
}

TEST_F(HostileClass, TheResultsFolderIsCheckedOnceAtTheStart) {
    submit("good", "echo The answer is 42\n");
    mkdir((dir + "/empty").c_str(), 0755);
    mkdir((dir + "/full").c_str(), 0755);
    write("full/old.txt", "an earlier run");
    struct Case {
        const char* name;
        std::string target;  // what the link --out points at
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"dangling link", dir + "/nowhere", 2, "is a link to nothing: name a new folder for the results"},
        {"link to an empty folder", dir + "/empty", 0, "1 submission, 1 passed, 0 failed"},
        {"link to a folder with files", dir + "/full", 2, "exists already: name a new folder for the results"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link of the previous case and not the folder it points at.
        unlink(out.c_str());
        ASSERT_EQ(0, symlink(c.target.c_str(), out.c_str()));
        Outcome o = run({"--out", out, check, "--each", dir + "/class/good"});
        EXPECT_EQ(c.status, o.status) << o.output;
        EXPECT_NE(std::string::npos, o.output.find(c.message)) << o.output;
        // The summary is looked for in the target folder, so the successful case also shows that
        // the results went through the link, and the refused ones that nothing was written there.
        EXPECT_EQ(c.status == 0, exists(c.target + "/summary.csv"));
    }
}

// The typed lines in place in console.txt, a window named by a pattern, and
// a program from PATH working in the submission's folder.
TEST_F(HostileClass, EvidenceShowsTypedLinesAndProgramsFindTheirFiles) {
    submit("ann", "printf 'How many sides? '\nread n\necho Drew $n sides\n");
    write("class/ann/data.txt", "ann's data\n");
    ASSERT_EQ(0, symlink(TREES_FULL_DEMO, (dir + "/class/ann/trees").c_str()));
    // In the second check the program is cat, found through PATH, and the plain file name works
    // only if it starts in the submission's folder.
    std::string steps = write("checks/steps.check",
                              "check dialogue\n"
                              "run $SUBMISSION/prog\n"
                              "expect sides?\n"
                              "type 20\n"
                              "expect Drew 20 sides\n"
                              "exit 0\n"
                              "check a tool on the submission\n"
                              "run cat data.txt\n"
                              "expect ann's data\n"
                              "check a window by pattern\n"
                              "run $SUBMISSION/trees\n"
                              "window /^Recursive T/\n");
    Outcome o = run({"--timeout", "10", "--out", out, steps, "--each", dir + "/class/ann"});
    EXPECT_EQ(0, o.status) << o.output << readFile(out + "/ann/log.txt");
    // The prompt has no line end, so the marker for the typed line stands right behind it and
    // supplies the line end, in the order in which things happened.
    EXPECT_EQ("How many sides? [typed: 20]\nDrew 20 sides\n", readFile(out + "/ann/steps/dialogue/console.txt"));
}

// Building is a step of its own: in the sandbox, on a copy, its output kept
// as evidence, a failed build graded as failed with its first error whole.
TEST_F(HostileClass, SubmissionsAreBuiltInTheirSandboxes) {
    const std::string source = "#include <stdio.h>\nint main(void) { puts(\"The answer is 42\"); return 0; }\n";
    for (const char* name : {"good", "broken", "noisy"}) mkdir((dir + "/class/" + name).c_str(), 0755);
    write("class/good/prog.c", source);
    write("class/broken/prog.c", "int main(void) { return answer; }\n");
    // A message of 3000 bytes of two-byte characters.
    std::string wide;
    for (int i = 0; i < 1500; i++) wide += "\xc3\xa9";
    write("class/noisy/build.sh", "echo compiling\necho 'prog.c:1:1: error: " + wide + "'\nexit 1\n");
    // One command builds all three: the noisy submission brings its own build script, and the
    // others go to the C compiler.
    Outcome o = run({"--timeout", "10", "--build", "if [ -f build.sh ]; then sh build.sh; else cc -o prog prog.c; fi",
                     "--out", out, check, "--each", dir + "/class/good", dir + "/class/broken", dir + "/class/noisy"});
    EXPECT_EQ(1, o.status) << o.output;
    EXPECT_EQ(0u, row("good").find("\"good\",passed,2,0,")) << row("good") << readFile(out + "/good/log.txt");
    EXPECT_FALSE(exists(dir + "/class/good/prog")) << "the build goes into the sandbox's copy";
    std::string broken = row("broken");
    // When the build fails, both checks count as failed, and the place of failure is the build
    // command instead of a step of the check file.
    EXPECT_EQ(0u, broken.find("\"broken\",failed,0,2,\"build: if [ -f build.sh ]")) << broken;
    // Column 25 is where the undeclared name starts: 17 characters up to and including the blank
    // after the brace, then 7 for "return ".
    EXPECT_NE(std::string::npos, broken.find("\"the build ended with status 1: prog.c:1:25: error: ")) << broken;
    EXPECT_NE(std::string::npos, readFile(out + "/broken/build.txt").find("error:"));
    std::string noisy = row("noisy");
    EXPECT_TRUE(g_utf8_validate(noisy.data(), gssize(noisy.size()), nullptr)) << noisy;
    // The message is too long for the cell and gets cut. The row must still be valid UTF-8, and
    // the dots must follow a whole two-byte character, so the cut may not fall inside one.
    EXPECT_NE(std::string::npos, noisy.find("the build ended with status 1: prog.c:1:1: error: \xc3\xa9")) << noisy;
    EXPECT_NE(std::string::npos, noisy.find("\xc3\xa9...\"")) << noisy;
}

// Each limit of the sandbox stops a program that goes past it, and the
// grade says how (the process limit binds only users other than root).
TEST_F(HostileClass, TheSandboxKeepsItsLimits) {
    struct Case {
        const char* name;
        const char* option;
        const char* value;
        const char* script;
        const char* message;
    };
    // The loop meets its CPU limit of 1 well before the waiting time of 10 s. /dev/zero has no
    // line end, so tail has to keep all it reads and grows until memory runs out. The exec makes
    // head the program itself, so that its signal is reported and not a status from the shell.
    const Case cases[] = {
        {"cpu", "--cpu-limit", "1", "while :; do :; done\n",
         "the program was killed by signal 24 (CPU time limit exceeded), expected status 0"},
        {"memory", "--memory-limit", "64", "tail -n 1 /dev/zero\n", "memory exhausted"},
        {"file size", "--file-size-limit", "1", "exec head -c 2000000 /dev/zero > big\n",
         "the program was killed by signal 25 (File size limit exceeded)"},
    };
    std::string limited = write("checks/limited.check", "run $SUBMISSION/prog\nexit 0\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a results folder without files, because one with files is refused, and a
        // class folder that holds nothing from the case before.
        std::system(("rm -rf '" + out + "' '" + dir + "/class'").c_str());
        mkdir((dir + "/class").c_str(), 0755);
        submit("greedy", c.script);
        Outcome o = run({c.option, c.value, "--timeout", "10", "--out", out, limited, "--each", dir + "/class/greedy"});
        EXPECT_EQ(1, o.status) << o.output;
        EXPECT_NE(std::string::npos, row("greedy").find(c.message)) << row("greedy");
    }
}

}  // namespace
