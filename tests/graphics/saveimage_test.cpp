// Saving the image from code on the headless image: the BMP and PNG bytes,
// the messages of every failure, and what a failed save leaves on the disk:
// the old file as it was and no stray file beside it. A full disk is a real
// one (a small tmpfs, mounted when the test runs as root); a pipe as the
// target must be refused at once instead of blocking in open.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <set>
#include <string>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/bmp.h"
#include "graphics/pcgraphics/imagefile.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/errorof.h"
#include "support/tempfolder.h"

namespace {

const int W = 90, H = 70;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The BMP the menu writes for the image as it is now.
std::string expectedBmp() {
    pcgraphics::ImageSnapshot shot = pcgraphics::snapshotImage();
    pcgraphics::BmpFile bmp = pcgraphics::encodeBmp(shot.pixels.data(), shot.width * 4, shot.width, shot.height);
    return std::string(reinterpret_cast<const char*>(bmp.fileHeader), sizeof bmp.fileHeader) +
           std::string(reinterpret_cast<const char*>(bmp.infoHeader), sizeof bmp.infoHeader) +
           std::string(bmp.pixelData.begin(), bmp.pixelData.end());
}

class SaveImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int token;
        programInstance = &token;
        applicationStarted = true;
        pcgraphics::useHeadlessBackend(true);
        window.reset(new GWindow(W, H));
        window->setColor("#FF8000");
        window->fillRect(5, 5, 40, 30);
        window->setColor("#0020C0");
        window->drawLine(0, 69, 89, 0);
        folder = makeTempFolderNamed("saveimage-test");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        window.reset();
        pcgraphics::resetGraphicsForTesting();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::unique_ptr<GWindow> window;
    std::string folder;
};

TEST_F(SaveImageTest, BmpIsTheMenusFileAndPngHoldsTheSamePixels) {
    window->saveImage(folder + "/a.bmp");
    EXPECT_EQ(readFile(folder + "/a.bmp"), expectedBmp());
    EXPECT_EQ(readFile(folder + "/a.bmp").size(), 58u + 272u * H);  // 3 x 90 = 270, padded to 272
    // Not ".png": a BMP under the name as given, nothing added.
    window->saveImage(folder + "/b.png.txt");
    EXPECT_EQ(readFile(folder + "/b.png.txt"), expectedBmp());
    for (const char* name : {"c.png", "d.PNG"}) {
        SCOPED_TRACE(name);
        std::string path = folder + "/" + name;
        window->saveImage(path);
        EXPECT_EQ(readFile(path).substr(0, 8), "\x89PNG\r\n\x1A\n");
        GError* failure = nullptr;
        GdkPixbuf* png = gdk_pixbuf_new_from_file(path.c_str(), &failure);
        ASSERT_NE(png, nullptr) << (failure ? failure->message : "");
        ASSERT_EQ(gdk_pixbuf_get_width(png), W);
        ASSERT_EQ(gdk_pixbuf_get_height(png), H);
        int channels = gdk_pixbuf_get_n_channels(png), stride = gdk_pixbuf_get_rowstride(png);
        const guchar* pixels = gdk_pixbuf_read_pixels(png);
        int differences = 0;
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                const guchar* p = pixels + y * stride + x * channels;
                differences += ((p[0] << 16) | (p[1] << 8) | p[2]) != pcgraphics::getPixel(x, y);
            }
        }
        EXPECT_EQ(differences, 0);
        g_object_unref(png);
    }
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"a.bmp", "b.png.txt", "c.png", "d.PNG"}));
}

TEST_F(SaveImageTest, ReplacingKeepsPermissionsAndFollowsALink) {
    std::string old = folder + "/old.bmp";
    writeFile(old, "an older picture");
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    window->saveImage(old);
    EXPECT_EQ(readFile(old), expectedBmp());
    EXPECT_EQ(modeOf(old), 0640u);

    std::string link = folder + "/link.bmp";
    writeFile(folder + "/real.bmp", "older");
    ASSERT_EQ(symlink("real.bmp", link.c_str()), 0);
    window->saveImage(link);
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(folder + "/real.bmp"), expectedBmp());

    // The longest name a file may have still has room for the temporary one.
    std::string longName = std::string(251, 'n') + ".bmp";
    window->saveImage(folder + "/" + longName);
    EXPECT_EQ(readFile(folder + "/" + longName), expectedBmp());
    ASSERT_EQ(unlink((folder + "/" + longName).c_str()), 0);

    // A new file gets the usual permissions less the umask, as fopen gives.
    mode_t mask = umask(027);
    window->saveImage(folder + "/new.bmp");
    umask(mask);
    EXPECT_EQ(modeOf(folder + "/new.bmp"), 0640u);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"old.bmp", "link.bmp", "real.bmp", "new.bmp"}));
}

TEST_F(SaveImageTest, EveryFailureNamesTheFileAndTheReasonAndWritesNothing) {
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("nowhere.bmp", (folder + "/dangling.bmp").c_str()), 0);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {folder + "/sub", "saveImage: cannot write " + folder + "/sub: not a regular file"},
        {"/dev/null", "saveImage: cannot write /dev/null: not a regular file"},
        {folder + "/missing/x.bmp", "saveImage: cannot write " + folder + "/missing/x.bmp: No such file or directory"},
        {folder + "/dangling.bmp", "saveImage: cannot write " + folder + "/dangling.bmp: No such file or directory"},
        {folder + "/sub/", "saveImage: cannot write " + folder + "/sub/: Is a directory"},
        {"", "saveImage: cannot write : No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(errorOf([&] { window->saveImage(c.path); }), c.message);
    }
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"sub", "dangling.bmp"}));
    EXPECT_TRUE(namesIn(folder + "/sub").empty());
    if (geteuid() != 0) {  // root may write anything
        writeFile(folder + "/locked.bmp", "keep");
        ASSERT_EQ(chmod((folder + "/locked.bmp").c_str(), 0444), 0);
        EXPECT_EQ(errorOf([&] { window->saveImage(folder + "/locked.bmp"); }),
                  "saveImage: cannot write " + folder + "/locked.bmp: Permission denied");
        EXPECT_EQ(readFile(folder + "/locked.bmp"), "keep");
    }
    window->close();
    EXPECT_EQ(errorOf([&] { window->saveImage(folder + "/closed.png"); }),
              "saveImage: cannot write " + folder + "/closed.png: the window has no image");
}

// Opening a pipe for writing waits for a reader: the save must not open it.
TEST_F(SaveImageTest, APipeIsRefusedAtOnce) {
    std::string pipe = folder + "/pipe.bmp";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    auto saving = std::async(std::launch::async, [&] { return errorOf([&] { window->saveImage(pipe); }); });
    if (saving.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked writer go, so the test can end.
        int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        char sink[4096];
        while (saving.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            if (read(reader, sink, sizeof sink) < 0) continue;
        }
        ::close(reader);
        FAIL() << "saveImage blocked on a pipe";
    }
    EXPECT_EQ(saving.get(), "saveImage: cannot write " + pipe + ": not a regular file");
    struct stat info;
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A small file system, really full: the write fails part way, and the old
// file must be there afterwards, whole.
TEST_F(SaveImageTest, AFullDiskKeepsTheOldFile) {
    std::string disk = folder + "/disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    if (geteuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root; the full-disk case is not run";
    }
    std::string old = disk + "/picture.bmp";
    std::string oldBytes(30000, 'o');
    writeFile(old, oldBytes);
    // Fill the rest; a write past the end of the space fails with ENOSPC.
    std::ofstream(disk + "/filler", std::ios::binary) << std::string(64 * 1024, 'f');
    ASSERT_EQ(readFile(old), oldBytes);
    for (const char* name : {"picture.bmp", "picture.png"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "picture.png") {
            std::rename(old.c_str(), (disk + "/picture.png").c_str());
            old = disk + "/picture.png";
        }
        EXPECT_EQ(errorOf([&] { window->saveImage(old); }),
                  "saveImage: cannot write " + old + ": No space left on device");
        EXPECT_EQ(readFile(old), oldBytes);
        EXPECT_EQ(namesIn(disk), (std::set<std::string>{name, "filler"}));
    }
    umount2(disk.c_str(), MNT_DETACH);
}

}  // namespace
