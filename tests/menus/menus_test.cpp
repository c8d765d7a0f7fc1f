// The graphics window driven as a user would: pointer presses, moves and
// releases with xdotool; the File and Edit menus with the keyboard and the
// save dialog; the results read back with ImageMagick and xclip. xdotool
// stays here for what the harness (tools/harness) does not do: a press, a
// move and a release as separate steps, and a file name typed into the save
// dialog; ImageMagick reads the saved files with a decoder other than the
// gdk-pixbuf that wrote them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "support/guiprocess.h"
#include "support/tempfolder.h"

namespace {

const int W = 650, H = 350;

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "failed: " << command;
}

// Decodes any picture file with ImageMagick (an independent reader).
Picture decodeFile(const std::string& path) {
    return pictureFromPpm(commandOutput("convert '" + path + "' -depth 8 ppm:- 2>/dev/null"));
}

long fileSize(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempFolderNamed("menus-test");
        probe.reset(new GuiProcess(MENUS_PROBE, probeOptions()));
        ASSERT_TRUE(probe->waitForOutput("ready\n"));
        window = probe->findWindow("Menus Probe");
        ASSERT_FALSE(window.empty());
        Picture whole = screenshot(window);
        top = whole.height - H;
        ASSERT_GT(top, 0);  // the menu bar
        mark = probe->output().size();
    }
    void TearDown() override {
        probe.reset();
        run("rm -rf '" + dir + "'");
    }
    // How the probe is started.
    virtual ProcessOptions probeOptions() {
        return ProcessOptions();
    }
    std::string at(int x, int y) {
        return "--window " + window + " " + std::to_string(x) + " " + std::to_string(y + top);
    }
    // xdotool words that put the pointer on (x, y) of the image and wait
    // until it is there. The pointer first leaves for the screen's corner:
    // a synchronous move to where it already is waits out xdotool's own
    // time limit (15 s) instead of returning.
    std::string pointTo(int x, int y) {
        return "mousemove 0 0 mousemove --sync " + at(x, y);
    }
    // The event lines written since SetUp (or the last call), after a pause
    // for the program to take them.
    std::string newEvents(int waitMs = 800) {
        probe->waitForOutput("\x01", waitMs, mark);  // just lets output arrive
        std::string text = probe->output().substr(mark);
        mark = probe->output().size();
        return text;
    }
    // Opens a menu with its access key and chooses the item with its own
    // once the drop-down is on the screen (a key typed before that would go
    // to the window instead). The drop-down is a window named after the
    // program.
    bool chooseMenuItem(const std::string& menuKey, const std::string& itemKey) {
        run("xdotool " + pointTo(W / 2, H / 2) + " windowfocus --sync " + window + " key " + menuKey);
        if (probe->findWindow("menus_probe", 10000).empty()) return false;
        run("xdotool key " + itemKey);
        return true;
    }
    // True once no visible window has this title (bounded).
    bool waitUntilGone(const std::string& title, int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            if (probe->findWindow(title, 1).empty()) return true;
            sleepMs(100);
        }
        return false;
    }
    // Types a file name into the save dialog and accepts it. A Return that
    // comes while the dialog is still completing the typed name is taken by
    // the name entry: then the dialog is still open and Return goes again (a
    // second Return to a dialog that is already closing does nothing).
    void saveAs(const std::string& path) {
        ASSERT_TRUE(chooseMenuItem("alt+f", "s"));
        std::string dialog = probe->findWindow("Save image as bitmap file");
        ASSERT_FALSE(dialog.empty());
        run("xdotool windowfocus --sync " + dialog + " key ctrl+a type --delay 20 '" + path + "'");
        for (int tries = 0; tries < 5; tries++) {
            std::string open = probe->findWindow("Save image as bitmap file", 1);
            if (open.empty()) return;
            run("xdotool windowfocus --sync " + open + " key Return");
            if (waitUntilGone("Save image as bitmap file", 1500)) return;
        }
        ADD_FAILURE() << "the save dialog stayed open";
    }
    // As saveAs, for a name that exists already: the dialog asks before
    // replacing it, and Return gives that question its default answer, yes.
    // A Return the name entry takes for its completion is followed by
    // another while the dialog stays open.
    void saveOver(const std::string& path) {
        ASSERT_TRUE(chooseMenuItem("alt+f", "s"));
        std::string dialog = probe->findWindow("Save image as bitmap file");
        ASSERT_FALSE(dialog.empty());
        run("xdotool windowfocus --sync " + dialog + " key ctrl+a type --delay 20 '" + path + "'");
        run("xdotool key Return");
        for (int tries = 0; tries < 10; tries++) {
            if (waitUntilGone("Save image as bitmap file", 1000)) return;
            run("xdotool key Return");
        }
        ADD_FAILURE() << "the save dialog stayed open";
    }
    // Dismisses the error box, which must come (a save that blocks never shows it).
    void expectErrorBox() {
        std::string box = probe->findWindow("VelloLib application");
        ASSERT_FALSE(box.empty()) << "no error box";
        run("xdotool windowfocus --sync " + box + " key Return");
        EXPECT_TRUE(waitUntilGone("VelloLib application", 5000));
    }
    // Waits (bounded) until the file has its final size.
    bool waitForFile(const std::string& path, long size, int timeoutMs = 10000) {
        for (int waited = 0; waited < timeoutMs && fileSize(path) != size; waited += 50) sleepMs(50);
        return fileSize(path) == size;
    }

    std::unique_ptr<GuiProcess> probe;
    std::string window, dir;
    int top = 0;
    size_t mark = 0;
};

TEST_F(WindowTest, AClickQueuesPressedReleasedClicked) {
    run("xdotool " + pointTo(100, 60) + " sleep 0.2 click 1");
    std::string events = newEvents();
    EXPECT_NE(events.find("GMouseEvent:MOUSE_PRESSED(100, 60)\nGMouseEvent:MOUSE_RELEASED(100, 60)\n"
                          "GMouseEvent:MOUSE_CLICKED(100, 60)\n"),
              std::string::npos)
        << events;
}

TEST_F(WindowTest, AMoveBetweenPressAndReleaseIsNoClick) {
    run("xdotool " + pointTo(100, 60) + " sleep 0.2 mousedown 1 mousemove --sync " + at(101, 60) + " mouseup 1");
    std::string events = newEvents();
    EXPECT_NE(events.find("GMouseEvent:MOUSE_PRESSED(100, 60)\nGMouseEvent:MOUSE_DRAGGED(101, 60)\n"
                          "GMouseEvent:MOUSE_RELEASED(101, 60)\n"),
              std::string::npos)
        << events;
    EXPECT_EQ(events.find("MOUSE_CLICKED"), std::string::npos) << events;
}

TEST_F(WindowTest, ASlowReleaseIsNoClick) {
    run("xdotool " + pointTo(200, 200) + " sleep 0.2 mousedown 1 sleep 0.6 mouseup 1");
    std::string events = newEvents();
    EXPECT_NE(events.find("GMouseEvent:MOUSE_PRESSED(200, 200)\nGMouseEvent:MOUSE_RELEASED(200, 200)\n"),
              std::string::npos)
        << events;
    EXPECT_EQ(events.find("MOUSE_CLICKED"), std::string::npos) << events;
}

// The probe waits for every class of event, window events too: the close
// button is its to answer, so it is told and goes on, window and all.
TEST_F(WindowTest, TheCloseButtonOfAProgramThatReadsWindowEventsIsAnEvent) {
    ASSERT_TRUE(requestClose(window));
    EXPECT_TRUE(probe->waitForOutput("GWindowEvent:WINDOW_CLOSING(0, 0)\n", 10000, mark)) << newEvents();
    sleepMs(300);
    EXPECT_TRUE(probe->running());
    EXPECT_EQ(probe->findWindow("Menus Probe", 1000), window);
}

TEST_F(WindowTest, SavePictureWritesTheImageAsBmp) {
    const long rowSize = 1952;  // 3 x 650 = 1950, padded to a multiple of 4
    std::string path = dir + "/saved.bmp";
    saveAs(path);
    ASSERT_TRUE(waitForFile(path, 58 + rowSize * H));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 58);
    for (int row = 0; row < H; row++) {  // each row ends in two zero bytes
        ASSERT_EQ(bytes[58 + row * rowSize + 1950], 0);
        ASSERT_EQ(bytes[58 + row * rowSize + 1951], 0);
    }
    Picture saved = decodeFile(path);
    Picture shown = drawingArea(window, W, H);
    ASSERT_EQ(saved.width, W);
    ASSERT_EQ(saved.height, H);
    EXPECT_EQ(saved.at(10, 10), 0xFF0000);
    EXPECT_EQ(saved.at(360, 195), 0x00A0FF);
    EXPECT_TRUE(saved == shown);
}

TEST_F(WindowTest, ANameWithoutExtensionGetsBmp) {
    saveAs(dir + "/plain");
    EXPECT_TRUE(waitForFile(dir + "/plain.bmp", 58 + 1952L * H));
    EXPECT_EQ(fileSize(dir + "/plain"), -1);
}

TEST_F(WindowTest, AnUnwritableFileShowsTheErrorBox) {
    saveAs("/proc/vello-cannot-write.bmp");
    std::string box = probe->findWindow("VelloLib application");
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(fileSize("/proc/vello-cannot-write.bmp"), -1);
    run("xdotool windowfocus --sync " + box + " key Return");
    EXPECT_TRUE(probe->running());
}

TEST_F(WindowTest, CopyImagePutsThePictureOnTheClipboard) {
    ASSERT_TRUE(chooseMenuItem("alt+e", "c"));
    // Until the window owns the clipboard, xclip finds nothing (or an empty
    // selection): ask again, bounded.
    std::string path = dir + "/clip.png";
    Picture copied;
    for (int waited = 0; waited < 10000 && copied.width == 0; waited += 100) {
        if (std::system(("xclip -selection clipboard -t image/png -o > '" + path + "' 2>/dev/null").c_str()) == 0)
            copied = decodeFile(path);
        if (copied.width == 0) sleepMs(100);
    }
    ASSERT_EQ(copied.width, W);
    ASSERT_EQ(copied.height, H);
    EXPECT_TRUE(copied == drawingArea(window, W, H));
}

// Opening a pipe for writing waits for a reader: the graphics thread would
// hang in the save, and the window with it. The pipe is refused instead.
TEST_F(WindowTest, SavingOntoAPipeShowsTheErrorBoxAndTheWindowGoesOn) {
    std::string pipe = dir + "/pipe.bmp";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    saveOver(pipe);
    expectErrorBox();
    newEvents(200);
    run("xdotool " + pointTo(100, 60) + " sleep 0.2 click 1");
    EXPECT_NE(newEvents().find("GMouseEvent:MOUSE_CLICKED(100, 60)\n"), std::string::npos);
    struct stat info;
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A machine without a D-Bus session (a lab machine over SSH, a container):
// no bus address, no bus socket, and GSETTINGS_BACKEND left to the library.
// The Save dialog must neither warn on the console nor fail.
class WindowWithoutSessionBus : public WindowTest {
protected:
    ProcessOptions probeOptions() override {
        ProcessOptions o;
        runtimeDir = makeTempFolderNamed("menus-no-bus");
        o.env = {"GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR=" + runtimeDir};
        o.captureErrors = true;
        return o;
    }
    void TearDown() override {
        WindowTest::TearDown();
        run("rm -rf '" + runtimeDir + "'");
    }
    std::string runtimeDir;
};

TEST_F(WindowWithoutSessionBus, TheSaveDialogWorksWithoutAWord) {
    std::string path = dir + "/quiet.bmp";
    saveAs(path);
    EXPECT_TRUE(waitForFile(path, 58 + 1952L * H));
    // Once more: the dialog stores its settings when it closes.
    saveAs(dir + "/again.bmp");
    EXPECT_TRUE(waitForFile(dir + "/again.bmp", 58 + 1952L * H));
    probe->waitForOutput("\x01", 500);  // lets late lines arrive
    EXPECT_EQ(probe->errors(), "");
}

// The program ends while its File menu is open: it returns after a line is
// typed ("line"), or at a timer's tick after that ("timer"). Nothing of the
// toolkit reaches the console.
class WindowEndingWithTheMenuOpen : public WindowTest, public testing::WithParamInterface<const char*> {
protected:
    ProcessOptions probeOptions() override {
        ProcessOptions o;
        o.env = {std::string("MENUS_PROBE_END=") + GetParam()};
        o.captureErrors = true;
        return o;
    }
};

TEST_P(WindowEndingWithTheMenuOpen, SaysNothingOfTheToolkit) {
    run("xdotool " + pointTo(W / 2, H / 2) + " windowfocus --sync " + window + " key alt+f");
    ASSERT_FALSE(probe->findWindow("menus_probe").empty());  // the drop-down
    probe->type("end\n");
    EXPECT_TRUE(waitUntilGone("Menus Probe", 10000));
    probe->closeInput();
    EXPECT_EQ(probe->waitForExit(10000), 0);
    EXPECT_EQ(toolkitWarnings(probe->errors()), "");
}

INSTANTIATE_TEST_SUITE_P(Ends, WindowEndingWithTheMenuOpen, testing::Values("line", "timer"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A small file system of its own, mounted for the test (root only).
struct SmallDisk {
    std::string path;
    bool mounted = false;
    SmallDisk(const std::string& folder, const char* size) : path(folder + "/disk") {
        if (geteuid() != 0 || mkdir(path.c_str(), 0755) != 0) return;
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, size) == 0;
    }
    ~SmallDisk() {
        if (mounted) umount2(path.c_str(), MNT_DETACH);
    }
};

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        }
        closedir(d);
    }
    return names;
}

// Saving over a picture on a disk too full for the new one: the old one
// must still be there, whole, and nothing else beside it.
TEST_F(WindowTest, ASaveThatRunsOutOfSpaceKeepsTheOldFile) {
    SmallDisk disk(dir, "size=512k");  // the picture needs 683258 bytes
    if (!disk.mounted) GTEST_SKIP() << "mounting a small tmpfs needs root; the full-disk save is not run";
    std::string old = disk.path + "/picture.bmp";
    std::string oldBytes(200000, 'o');
    {
        std::ofstream out(old, std::ios::binary);
        out << oldBytes;
    }
    saveOver(old);
    expectErrorBox();
    std::ifstream in(old, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == oldBytes) << "the old picture has " << bytes.size() << " bytes";
    EXPECT_EQ(namesIn(disk.path), std::set<std::string>{"picture.bmp"});
}

}  // namespace
