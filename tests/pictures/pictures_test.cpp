// Pictures through GWindow on the headless image: where a name is looked
// for, what the cache keeps, sizes and pixels drawn, and the messages of
// every failure. The pictures are made here, in a folder of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/pcpictures.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/errorof.h"
#include "support/sanitizers.h"
#include "support/tempfolder.h"

namespace {

const int WHITE = 0xFFFFFF;

using Colours = std::function<std::uint32_t(int x, int y)>;  // 0xAARRGGBB

// Four opaque quadrants: red, green / blue, black.
std::uint32_t quadrants(int x, int y, int w, int h) {
    bool right = x >= w / 2, lower = y >= h / 2;
    if (!lower) return right ? 0xFF00FF00u : 0xFFFF0000u;
    return right ? 0xFF000000u : 0xFF0000FFu;
}

// Saves a w x h picture with gdk-pixbuf ("png", "bmp", "jpeg", "tiff", "ico").
void savePicture(const std::string& path, const char* format, int w, int h, const Colours& colour) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
    guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            std::uint32_t c = colour(x, y);
            guchar* p = data + y * stride + 4 * x;
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
            p[3] = c >> 24;
        }
    }
    GError* failure = nullptr;
    gboolean saved = gdk_pixbuf_save(pixbuf, path.c_str(), format, &failure, nullptr);
    g_object_unref(pixbuf);
    ASSERT_TRUE(saved) << path << ": " << (failure ? failure->message : "");
}

void put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A BMP information header (40 bytes) after a file header (14 bytes).
std::string bmpHeaders(int w, int h, int bits, int compression, std::uint32_t dataOffset, std::uint32_t fileSize,
                       int coloursUsed) {
    std::string s = "BM";
    put32(s, fileSize);
    put32(s, 0);
    put32(s, dataOffset);
    put32(s, 40);
    put32(s, static_cast<std::uint32_t>(w));
    put32(s, static_cast<std::uint32_t>(h));
    put16(s, 1);
    put16(s, static_cast<unsigned>(bits));
    put32(s, static_cast<std::uint32_t>(compression));
    put32(s, 0);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, static_cast<std::uint32_t>(coloursUsed));
    put32(s, 0);
    return s;
}

// An uncompressed 24-bit BMP, bottom row first, rows padded to 4 bytes.
std::string bmpBytes(int w, int h, const Colours& colour) {
    int row = (3 * w + 3) / 4 * 4;
    std::string pixels;
    for (int y = h - 1; y >= 0; y--) {
        for (int x = 0; x < w; x++) {
            std::uint32_t c = colour(x, y);
            pixels += char(c & 0xFF);
            pixels += char((c >> 8) & 0xFF);
            pixels += char((c >> 16) & 0xFF);
        }
        pixels.append(static_cast<size_t>(row - 3 * w), '\0');
    }
    return bmpHeaders(w, h, 24, 0, 54, static_cast<std::uint32_t>(54 + pixels.size()), 0) + pixels;
}

// An 8-bit run-length BMP of any size whose data is only "end of picture":
// a few dozen bytes that describe w x h pixels.
std::string rleBmpBytes(int w, int h) {
    std::string palette;
    put32(palette, 0x00FF0000);
    put32(palette, 0x000000FF);
    std::string data = std::string("\0\1", 2);
    std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
    return bmpHeaders(w, h, 8, 1, offset, offset + static_cast<std::uint32_t>(data.size()), 2) + palette + data;
}

// A GIF of a screen of w x h with one frame of fw x fh at the top left;
// frame pixel (x, y) has colour index `index(x, y)` of red, green, blue,
// white. The data is uncompressed LZW: a clear code before every second
// pixel keeps every code three bits wide.
std::string gifBytes(int w, int h, int fw, int fh, const std::function<int(int, int)>& index) {
    std::string s = "GIF89a";
    put16(s, static_cast<unsigned>(w));
    put16(s, static_cast<unsigned>(h));
    s += char(0x81);  // a global table of 4 colours
    s += '\0';
    s += '\0';
    s += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    s += ',';
    put16(s, 0);
    put16(s, 0);
    put16(s, static_cast<unsigned>(fw));
    put16(s, static_cast<unsigned>(fh));
    s += '\0';
    s += char(2);  // minimum code size
    std::vector<unsigned char> packed;
    std::uint32_t bits = 0;
    int count = 0;
    auto emit = [&](unsigned code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(static_cast<unsigned char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < fh; y++) {
        for (int x = 0; x < fw; x++, n++) {
            if (n % 2 == 0) emit(4);
            emit(static_cast<unsigned>(index(x, y)));
        }
    }
    emit(5);
    if (count > 0) packed.push_back(static_cast<unsigned char>(bits & 0xFF));
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t len = std::min<size_t>(255, packed.size() - at);
        s += char(len);
        s.append(reinterpret_cast<const char*>(packed.data() + at), len);
    }
    s += '\0';
    s += ';';
    return s;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One window for the whole program, as in an application, in a working
// folder of its own with an images folder below it.
class PictureTest : public ::testing::Test {
protected:
    static GWindow* window;
    static std::string folder;
    static void SetUpTestSuite() {
        pcgraphics::useHeadlessBackend(true);
        window = new GWindow(200, 150);
        folder = makeTempFolderNamed("pictures-test");
        ASSERT_FALSE(folder.empty());
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_EQ(mkdir("images", 0755), 0);
    }
    static void TearDownTestSuite() {
        if (chdir("/") == 0) std::system(("rm -rf '" + folder + "'").c_str());
    }
    void SetUp() override {
        window->setColor("White");
        window->clear();
        window->setColor("Black");
    }
    GWindow& gw() {
        return *window;
    }
    int pixel(int x, int y) {
        return pcgraphics::getPixel(x, y);
    }
    // A file of a small red-and-green picture: left half red, right half green.
    static void redGreen(const std::string& path, int w = 4, int h = 2) {
        writeFile(path, bmpBytes(w, h, [w](int x, int) { return x < w / 2 ? 0xFFFF0000u : 0xFF00FF00u; }));
    }
};
GWindow* PictureTest::window = nullptr;
std::string PictureTest::folder;

TEST_F(PictureTest, ANameIsTriedAsGivenThenUnderImages) {
    writeFile("here.bmp", bmpBytes(1, 1, [](int, int) { return 0xFFFF0000u; }));
    writeFile("images/below.bmp", bmpBytes(1, 1, [](int, int) { return 0xFF0000FFu; }));
    writeFile("both.bmp", bmpBytes(1, 1, [](int, int) { return 0xFFFF0000u; }));
    writeFile("images/both.bmp", bmpBytes(1, 1, [](int, int) { return 0xFF0000FFu; }));
    ASSERT_EQ(mkdir("folder.bmp", 0755), 0);  // a folder does not hide images/folder.bmp
    writeFile("images/folder.bmp", bmpBytes(1, 1, [](int, int) { return 0xFF00FF00u; }));
    ASSERT_EQ(mkdir("images/sub", 0755), 0);
    writeFile("images/sub/deep.bmp", bmpBytes(1, 1, [](int, int) { return 0xFF00FF00u; }));
    const struct {
        const char* name;
        int rgb;
    } cases[] = {
        {"here.bmp", 0xFF0000}, {"images/below.bmp", 0x0000FF}, {"below.bmp", 0x0000FF},
        {"both.bmp", 0xFF0000}, {"folder.bmp", 0x00FF00},       {"sub/deep.bmp", 0x00FF00},
    };
    int x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gw().drawImage(c.name, x, 0);
        EXPECT_EQ(pixel(x, 0), c.rgb);
        x += 2;
    }
    EXPECT_EQ(errorOf([&] { gw().drawImage("nowhere.bmp", 0, 0); }), "The picture nowhere.bmp could not be loaded.");
    EXPECT_EQ(errorOf([&] { gw().drawImage("deep.bmp", 0, 0); }), "The picture deep.bmp could not be loaded.");
}

TEST_F(PictureTest, ASecondUseDoesNotReadTheFileAgain) {
    redGreen("cached.bmp");
    gw().drawImage("cached.bmp", 0, 0);
    int count = pcgraphics::pictureCount();
    // A different picture under the same name, and then none at all.
    writeFile("cached.bmp", bmpBytes(8, 8, [](int, int) { return 0xFF0000FFu; }));
    gw().drawImage("cached.bmp", 10, 0);
    EXPECT_EQ(pixel(10, 0), 0xFF0000);
    EXPECT_EQ(pixel(13, 0), 0x00FF00);
    ASSERT_EQ(unlink("cached.bmp"), 0);
    EXPECT_EQ(gw().getImageBounds("cached.bmp"), GRectangle(0, 0, 4, 2));
    EXPECT_EQ(pcgraphics::pictureCount(), count);
    // The cache is keyed by the name as given: another spelling is another picture.
    redGreen("images/spelt.bmp", 6, 2);
    gw().drawImage("spelt.bmp", 0, 0);
    gw().drawImage("images/spelt.bmp", 0, 0);
    EXPECT_EQ(pcgraphics::pictureCount(), count + 2);
}

TEST_F(PictureTest, AFailedNameIsTriedAgainLater) {
    int count = pcgraphics::pictureCount();
    EXPECT_EQ(errorOf([&] { gw().drawImage("late.bmp", 0, 0); }), "The picture late.bmp could not be loaded.");
    writeFile("late.bmp", "not yet a picture");
    EXPECT_EQ(errorOf([&] { gw().drawImage("late.bmp", 0, 0); }), "The picture late.bmp could not be loaded.");
    EXPECT_EQ(pcgraphics::pictureCount(), count);
    redGreen("late.bmp");
    EXPECT_EQ(errorOf([&] { gw().drawImage("late.bmp", 0, 0); }), "(no error)");
    EXPECT_EQ(pixel(0, 0), 0xFF0000);
    EXPECT_EQ(pcgraphics::pictureCount(), count + 1);
}

TEST_F(PictureTest, BoundsAreTheNaturalSizeInPixels) {
    Colours opaque = [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 7 + y * 3); };
    const struct {
        const char* name;
        const char* format;  // null: own bytes below
        int w, h;
    } cases[] = {
        {"size.png", "png", 7, 5},   {"size.jpg", "jpeg", 16, 9}, {"size.tiff", "tiff", 3, 11},
        {"size.ico", "ico", 32, 32}, {"one.png", "png", 1, 1},    {"size.bmp", nullptr, 5, 3},
        {"size.gif", nullptr, 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.format != nullptr) {
            savePicture(c.name, c.format, c.w, c.h, opaque);
        } else if (std::string(c.name).find(".gif") != std::string::npos) {
            writeFile(c.name, gifBytes(c.w, c.h, c.w, c.h, [](int x, int) { return x % 4; }));
        } else {
            writeFile(c.name, bmpBytes(c.w, c.h, opaque));
        }
        EXPECT_EQ(gw().getImageBounds(c.name), GRectangle(0, 0, c.w, c.h));
    }
}

// Pixel (x, y) of the window against the picture of `quadrants` drawn into
// the rectangle at (left, top) of w x h.
void expectQuadrants(PictureTest* test, int left, int top, int w, int h, const std::function<int(int, int)>& pixel) {
    (void)test;
    const struct {
        int x, y, rgb;
    } probes[] = {
        {left, top, 0xFF0000},
        {left + w - 1, top, 0x00FF00},
        {left, top + h - 1, 0x0000FF},
        {left + w - 1, top + h - 1, 0x000000},
        {left + w / 2 - 1, top + h / 2 - 1, 0xFF0000},
        {left + w / 2, top + h / 2, 0x000000},
        {left - 1, top, WHITE},
        {left, top - 1, WHITE},
        {left + w, top + h - 1, WHITE},
        {left + w - 1, top + h, WHITE},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
        EXPECT_EQ(pixel(p.x, p.y), p.rgb);
    }
}

TEST_F(PictureTest, DrawsAtNaturalSizeFromTheRoundedCorner) {
    savePicture("quad.png", "png", 10, 6, [](int x, int y) { return quadrants(x, y, 10, 6); });
    gw().setColor("Magenta");  // pictures take no colour of the pen
    gw().drawImage("quad.png", 20.4, 30.5);
    expectQuadrants(this, 20, 31, 10, 6, [this](int x, int y) { return pixel(x, y); });
    gw().drawImage("quad.png", GPoint(-5, -1));  // partly outside: the rest is drawn
    EXPECT_EQ(pixel(0, 0), 0x00FF00);
    EXPECT_EQ(pixel(4, 1), 0x00FF00);
    EXPECT_EQ(pixel(0, 2), 0x000000);
    EXPECT_EQ(pixel(4, 4), 0x000000);
    EXPECT_EQ(pixel(5, 0), WHITE);
    EXPECT_EQ(pixel(0, 5), WHITE);
}

TEST_F(PictureTest, DrawsScaledIntoARectangle) {
    savePicture("scale.png", "png", 2, 2, [](int x, int y) { return quadrants(x, y, 2, 2); });
    const struct {
        double x, y, w, h;
        int left, top, width, height;
    } cases[] = {
        {50, 40, 40, 20, 50, 40, 40, 20},        // larger
        {10.6, 100.2, 8.4, 6.5, 11, 100, 8, 7},  // every number rounded
        {150, 10, 30, 80, 150, 10, 30, 80},      // another shape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
        SetUp();
        gw().drawImage("scale.png", c.x, c.y, c.w, c.h);
        const int w = c.width, h = c.height;
        // Scaling blurs the seam between quadrants; the corners stay pure.
        EXPECT_EQ(pixel(c.left, c.top), 0xFF0000);
        EXPECT_EQ(pixel(c.left + w - 1, c.top), 0x00FF00);
        EXPECT_EQ(pixel(c.left, c.top + h - 1), 0x0000FF);
        EXPECT_EQ(pixel(c.left + w - 1, c.top + h - 1), 0x000000);
        EXPECT_EQ(pixel(c.left - 1, c.top), WHITE);
        EXPECT_EQ(pixel(c.left, c.top - 1), WHITE);
        EXPECT_EQ(pixel(c.left + w, c.top + h - 1), WHITE);
        EXPECT_EQ(pixel(c.left + w - 1, c.top + h), WHITE);
    }
    // Shrunk, through the GRectangle form: four pixels, one per quadrant.
    SetUp();
    gw().drawImage("scale.png", GRectangle(1, 1, 2, 2));
    expectQuadrants(this, 1, 1, 2, 2, [this](int x, int y) { return pixel(x, y); });
    // Nothing to draw into: nothing drawn.
    SetUp();
    gw().drawImage("scale.png", 5, 5, 0, 10);
    for (int y = 4; y < 16; y++) EXPECT_EQ(pixel(5, y), WHITE);
}

TEST_F(PictureTest, TransparentPartsLetTheImageShowThrough) {
    savePicture("glass.png", "png", 4, 1, [](int x, int) {
        const std::uint32_t row[] = {0x00FF0000u, 0x80FF0000u, 0xFF0000FFu, 0x00000000u};
        return row[x];
    });
    gw().setColor("#00FF00");
    gw().fillRect(0, 0, 10, 10);
    gw().drawImage("glass.png", 0, 0);
    EXPECT_EQ(pixel(0, 0), 0x00FF00);
    int half = pixel(1, 0);  // half red over green
    EXPECT_NEAR((half >> 16) & 0xFF, 128, 2);
    EXPECT_NEAR((half >> 8) & 0xFF, 127, 2);
    EXPECT_EQ(half & 0xFF, 0);
    EXPECT_EQ(pixel(2, 0), 0x0000FF);
    EXPECT_EQ(pixel(3, 0), 0x00FF00);
}

TEST_F(PictureTest, OwnGifAndBmpBytesDecodeToTheirPixels) {
    writeFile("pattern.gif", gifBytes(3, 2, 3, 2, [](int x, int y) { return (x + 2 * y) % 4; }));
    writeFile("padded.bmp", bmpBytes(3, 2, [](int x, int y) {
                  const std::uint32_t c[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
                  return c[(x + 2 * y) % 4];
              }));
    const int expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    gw().setColor("Black");
    gw().fillRect(0, 0, 20, 10);
    gw().drawImage("pattern.gif", 0, 0);
    gw().drawImage("padded.bmp", 10, 0);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 3; x++) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            EXPECT_EQ(pixel(x, y), expected[(x + 2 * y) % 4]);
            EXPECT_EQ(pixel(10 + x, y), expected[(x + 2 * y) % 4]);
        }
    }
}

TEST_F(PictureTest, EveryFailureHasItsMessageAndLoadsNothing) {
    std::string png;
    {
        savePicture("whole.png", "png", 40, 40, [](int x, int y) { return 0xFF000000u | (x * 5) << 8 | y * 6; });
        png = readFile("whole.png");
        ASSERT_GT(png.size(), 100u);
    }
    writeFile("empty.png", "");
    writeFile("text.png", "This is a line of text, not a picture.\n");
    writeFile("truncated.png", png.substr(0, png.size() / 2));
    writeFile("headonly.png", png.substr(0, 33));
    std::string corrupt = png;
    for (size_t i = 60; i < corrupt.size() - 20; i += 7) corrupt[i] = char(corrupt[i] ^ 0x5A);
    writeFile("corrupt.png", corrupt);
    writeFile("badsize.bmp", bmpBytes(4, 4, [](int, int) { return 0xFF000000u; }).substr(0, 70));
    ASSERT_EQ(mkdir("adir.png", 0755), 0);
    ASSERT_EQ(mkfifo("pipe.png", 0644), 0);
    // Pictures over 2^26 pixels are refused before their pixels are made.
    writeFile("huge.gif", gifBytes(9000, 9000, 1, 1, [](int, int) { return 0; }));
    writeFile("huge.bmp", rleBmpBytes(10000, 7000));
    writeFile("wide.bmp", rleBmpBytes(1 << 26, 2));
    // The same constructions at a modest size are fine pictures.
    writeFile("modest.gif", gifBytes(300, 200, 1, 1, [](int, int) { return 0; }));
    writeFile("modest.bmp", rleBmpBytes(300, 200));

    struct Case {
        std::string name;
        std::string message;  // empty: loads
    };
    std::vector<Case> cases = {
        {"missing.png", "The picture missing.png could not be loaded."},
        {"empty.png", "The picture empty.png is empty."},
        {"text.png", "The picture text.png could not be loaded."},
        {"truncated.png", "The picture truncated.png could not be loaded."},
        {"headonly.png", "The picture headonly.png could not be loaded."},
        {"corrupt.png", "The picture corrupt.png could not be loaded."},
        {"badsize.bmp", "The picture badsize.bmp could not be loaded."},
        {"adir.png", "The picture adir.png could not be loaded."},
        {"pipe.png", "The picture pipe.png is empty."},
        {"/dev/null", "The picture /dev/null is empty."},
        {"", "The picture  could not be loaded."},
        {"huge.gif", "The picture huge.gif could not be loaded."},
        {"huge.bmp", "The picture huge.bmp could not be loaded."},
        {"wide.bmp", "The picture wide.bmp could not be loaded."},
        {"modest.gif", ""},
        {"modest.bmp", ""},
    };
    // A kernel file says it has 4096 bytes and gives a few: the read fails.
    const char* shortFile = "/sys/devices/system/cpu/online";
    struct stat info;
    if (::stat(shortFile, &info) == 0 && info.st_size > 100 && readFile(shortFile).size() < 100) {
        cases.push_back({shortFile, std::string("The picture ") + shortFile + " could not be read."});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int count = pcgraphics::pictureCount();
        std::string got = errorOf([&] { gw().drawImage(c.name, 0, 0); });
        if (c.message.empty()) {
            EXPECT_EQ(got, "(no error)");
            EXPECT_EQ(pcgraphics::pictureCount(), count + 1);
        } else {
            EXPECT_EQ(got, c.message);
            EXPECT_EQ(errorOf([&] { gw().getImageBounds(c.name); }), c.message);
            EXPECT_EQ(errorOf([&] { gw().drawImage(c.name, 0, 0, 10, 10); }), c.message);
            EXPECT_EQ(pcgraphics::pictureCount(), count);
        }
    }
    EXPECT_EQ(gw().getImageBounds("modest.gif"), GRectangle(0, 0, 300, 200));
}

TEST_F(PictureTest, DecodingBytesNamesThePictureInItsMessage) {
    const std::string gif = gifBytes(2, 2, 2, 2, [](int x, int) { return x; });
    pcgraphics::PicturePixels image =
        pcgraphics::decodePicture(reinterpret_cast<const unsigned char*>(gif.data()), gif.size(), "bytes");
    ASSERT_EQ(image.pixels.size(), 4u);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    const std::string cut = gif.substr(0, 10);
    EXPECT_EQ(errorOf([&] {
                  pcgraphics::decodePicture(reinterpret_cast<const unsigned char*>(cut.data()), cut.size(), "cut.gif");
              }),
              "The picture cut.gif could not be loaded.");
    EXPECT_EQ(errorOf([&] { pcgraphics::decodePicture(nullptr, 0, "nothing"); }),
              "The picture nothing could not be loaded.");
}

// The decoders for the other formats gdk-pixbuf knows (SVG through libxml2
// above all) are not for files of unknown origin: a nest of <use> takes
// seconds and hundreds of megabytes, entities leak. Only raster formats
// are decoded, told by the content, whatever the name says.
TEST_F(PictureTest, OnlyRasterFormatsAreDecodedWhateverTheName) {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
        "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>\n";
    std::string nested =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"9\" "
        "height=\"9\"><defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= 8; level++) {
        nested += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; i++) nested += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        nested += "</g>";
    }
    nested += "</defs><use xlink:href=\"#l8\"/></svg>\n";
    const std::string entities =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"<rect width='1' height='1'/>\">\n"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">&c;</svg>\n";
    std::string tga = std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x18\0", 18) + std::string("\0\0\xFF\0\0\xFF", 6);
    savePicture("real.png", "png", 3, 2, [](int, int) { return 0xFF00FF00u; });
    savePicture("real.tiff", "tiff", 3, 2, [](int, int) { return 0xFF0000FFu; });
    const struct {
        std::string name;
        std::string bytes;  // empty: written above
        int rgb;            // pixel (0, 0) when it loads; -1: refused
    } cases[] = {
        {"tiny.svg", svg, -1},
        {"svg-named.png", svg, -1},
        {"nested.svg", nested, -1},
        {"entities.svg", entities, -1},
        {"x.xpm", "/* XPM */\nstatic char * x[] = {\"2 2 1 1\", \"a c #FF0000\", \"aa\", \"aa\"};\n", -1},
        {"x.xbm", "#define x_width 2\n#define x_height 2\nstatic char x_bits[] = {0x03, 0x03};\n", -1},
        {"x.tga", tga, -1},
        {"real.png", "", 0x00FF00},
        {"real.tiff", "", 0x0000FF},
        {"png-named.svg", readFile("real.png"), 0x00FF00},
        {"binary.ppm", std::string("P6\n2 1\n255\n\xFF\0\0\0\0\xFF", 17), 0xFF0000},
        {"text.pgm", "P2\n2 1\n255\n0 255\n", 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) writeFile(c.name, c.bytes);
        SetUp();
        std::string got = errorOf([&] { gw().drawImage(c.name, 0, 0); });
        if (c.rgb < 0) {
            EXPECT_EQ(got, "The picture " + c.name + " could not be loaded.");
        } else {
            EXPECT_EQ(got, "(no error)");
            EXPECT_EQ(pixel(0, 0), c.rgb);
        }
    }
}

// Counts what gdk-pixbuf writes to GLib's log while it lives.
class PixbufLogCount {
public:
    PixbufLogCount() {
        id = g_log_set_handler(
            "GdkPixbuf", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK),
            [](const gchar*, GLogLevelFlags, const gchar*, gpointer n) { ++*static_cast<int*>(n); }, &count);
    }
    ~PixbufLogCount() {
        g_log_remove_handler("GdkPixbuf", id);
    }
    int count = 0;

private:
    guint id;
};

// GIFs of a screen or a frame of width or height 0 made gdk-pixbuf's GIF
// decoder fail an assertion (a CRITICAL line) before it gave up; they are
// refused before it sees them. The last two came from the fuzzer.
TEST_F(PictureTest, AGifWithAnEmptyAreaIsRefusedBeforeTheDecoder) {
    auto index = [](int x, int) { return x % 4; };
    const std::string files[] = {
        gifBytes(4, 3, 0, 2, index),
        gifBytes(4, 3, 2, 0, index),
        gifBytes(0, 3, 2, 2, index),
        gifBytes(4, 0, 2, 2, index),
        std::string("GIF89a\xFF\xFF\x01\x00\x81\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF,\x00\x00"
                    "\x00\x00\x02\x00\x00\x00\x03\x02\x04"
                    "D(q(\x00;",
                    43),
        std::string("GIF89a\x03\x00\x0A\x00\x81\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF\x03\x00"
                    "\x02\x00\x00\x00\xFB\xFF\xFF\xFF,\xFF,\x00\x00\x00\x00\x03\x00\x02\x00\x00\x02\x04"
                    "DaGFI;",
                    54),
    };
    for (size_t i = 0; i < sizeof files / sizeof files[0]; i++) {
        SCOPED_TRACE(i);
        std::string name = "empty" + std::to_string(i) + ".gif";
        writeFile(name, files[i]);
        PixbufLogCount log;
        EXPECT_EQ(errorOf([&] { gw().drawImage(name, 0, 0); }), "The picture " + name + " could not be loaded.");
        EXPECT_EQ(log.count, 0);
    }
    // The same construction with an area is a picture.
    writeFile("whole.gif", gifBytes(4, 3, 2, 2, index));
    EXPECT_EQ(errorOf([&] { gw().drawImage("whole.gif", 0, 0); }), "(no error)");
}

// A file too big for the memory the process may have gives its own message.
// In a child process with a small address-space limit (the sanitizers'
// allocators end the process on such a failure instead, so not there).
TEST_F(PictureTest, AFileTooBigForMemoryHasItsMessage) {
    if (UNDER_ASAN) GTEST_SKIP() << "the sanitizer's allocator does not report failure";
    int fd = ::open("big.png", O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64LL << 30), 0);  // sparse: takes no disk
    ::close(fd);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        rlimit limit{8LL << 30, 8LL << 30};
        setrlimit(RLIMIT_AS, &limit);
        std::string got = errorOf([&] { gw().drawImage("big.png", 0, 0); });
        if (write(channel[1], got.data(), got.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(channel[1]);
    std::string got;
    char buffer[256];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got, "Not enough memory to load image file big.png.");
    unlink("big.png");
}

}  // namespace
