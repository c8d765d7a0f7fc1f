// The real GTK window under Xvfb: its geometry, what reaches the screen and
// when (screenshots through the harness's XGetImage), closing, and the
// message box (dismissed with xdotool). Drives GWindow directly from the test's main thread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"
#include "screenimage.h"
#include "support/guiprocess.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The id of the visible window with exactly this title, or "" after 5 s.
std::string findWindow(const std::string& title) {
    return visibleWindow(title, 5000);
}

// xdotool's WIDTH, HEIGHT, X, Y of a window (the harness reports no place).
std::map<std::string, int> geometry(const std::string& id) {
    std::map<std::string, int> values;
    std::istringstream in(commandOutput("xdotool getwindowgeometry --shell " + id));
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return values;
}

// One pixel of a window read straight from the X server over our own
// connection: fast enough that the 50 ms tick cannot have painted meanwhile.
class ServerPixels {
public:
    ServerPixels() : display(XOpenDisplay(nullptr)) {}
    ~ServerPixels() {
        if (display != nullptr) XCloseDisplay(display);
    }
    int at(const std::string& id, int x, int y) {
        if (display == nullptr) return -1;
        XImage* image = XGetImage(display, std::stoul(id), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return -1;
        int rgb = static_cast<int>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return rgb;
    }

    // Reads (x, y) until it shows rgb, for at most 2 s; the colour last read.
    // The tick shows a drawing within 50 ms, but a loaded machine may hold the
    // graphics thread up longer: the poll waits for the state, not a time.
    int waitFor(const std::string& id, int x, int y, int rgb) {
        int shown = at(id, x, y);
        for (int waited = 0; waited < 2000 && shown != rgb; waited += 5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            shown = at(id, x, y);
        }
        return shown;
    }

private:
    Display* display;
};

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        pcgraphics::useHeadlessBackend(false);
    }

    void TearDown() override {
        window.reset();
        pcgraphics::resetGraphicsForTesting();
    }

    // Opens the window and finds it on the screen; the drawing area lies
    // below the menu bar, whose height is what the window has beyond H.
    void open(int width, int height) {
        window.reset(new GWindow(width, height));
        id = findWindow("Graphics Window");
        ASSERT_NE(id, "");
        std::map<std::string, int> g = geometry(id);
        menuHeight = g["HEIGHT"] - height;
    }

    std::unique_ptr<GWindow> window;
    std::string id;
    int menuHeight = 0;
};

TEST_F(RealWindow, DrawingAreaIsExactlyTheImageSizeBelowTheMenuBar) {
    open(500, 300);
    std::map<std::string, int> g = geometry(id);
    EXPECT_EQ(g["WIDTH"], 500);
    EXPECT_GT(menuHeight, 10);
    EXPECT_LT(menuHeight, 60);
    EXPECT_EQ(g["X"], 10);
    EXPECT_EQ(g["Y"], 2);
    // The image starts right below the menu bar: white there, the bar above is not.
    window->fillRect(0, 0, 500, 300);
    window->repaint();
    Picture shot = screenshot(id);
    ASSERT_EQ(shot.width, 500);
    ASSERT_EQ(shot.height, 300 + menuHeight);
    EXPECT_EQ(shot.at(0, menuHeight), 0);
    EXPECT_EQ(shot.at(499, menuHeight + 299), 0);
    EXPECT_NE(shot.at(250, menuHeight - 1), 0);
}

// What the window tells a window manager: a 32 x 32 icon, a fixed size,
// and a close button that sends WM_DELETE_WINDOW (no function is withheld).
TEST_F(RealWindow, IconFixedSizeAndACloseButtonForTheWindowManager) {
    open(200, 100);
    std::string icon = commandOutput("xprop -id " + id + " -notype 32c _NET_WM_ICON");
    EXPECT_EQ(icon.rfind("_NET_WM_ICON = 32, 32, ", 0), 0u) << icon.substr(0, 80);
    std::string hints = commandOutput("xprop -id " + id + " WM_NORMAL_HINTS");
    std::string size = "200 by " + std::to_string(100 + menuHeight);
    EXPECT_NE(hints.find("minimum size: " + size), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: " + size), std::string::npos) << hints;
    std::string motif = commandOutput("xprop -id " + id + " -notype _MOTIF_WM_HINTS");
    EXPECT_NE(motif.find("no such atom"), std::string::npos) << motif;
    std::string protocols = commandOutput("xprop -id " + id + " WM_PROTOCOLS");
    EXPECT_NE(protocols.find("WM_DELETE_WINDOW"), std::string::npos) << protocols;
}

TEST_F(RealWindow, NarrowWindowKeepsItsWidth) {
    open(60, 40);
    window->fillRect(0, 0, 60, 40);
    window->repaint();
    Picture shot = screenshot(id);
    ASSERT_GE(shot.width, 60);
    int black = 0;
    for (int y = 0; y < shot.height; y++) {
        for (int x = 0; x < shot.width; x++) black += shot.at(x, y) == 0;
    }
    EXPECT_EQ(black, 60 * 40);
}

TEST_F(RealWindow, DrawingShowsWithinATickWithoutRepaint) {
    open(300, 200);
    window->setColor("Red");
    window->fillRect(20, 30, 40, 50);
    ServerPixels server;
    EXPECT_EQ(server.waitFor(id, 59, menuHeight + 79, 0xFF0000), 0xFF0000);
    Picture shot = screenshot(id);
    ASSERT_GT(shot.height, 0);
    EXPECT_EQ(shot.at(20, menuHeight + 30), 0xFF0000);
    EXPECT_EQ(shot.at(59, menuHeight + 79), 0xFF0000);
    EXPECT_EQ(shot.at(60, menuHeight + 79), 0xFFFFFF);
}

// Waits until the repaint tick has found nothing to show and sleeps.
bool tickFallsAsleep() {
    for (int waited = 0; waited < 2000; waited += 10) {
        if (pcgraphics::repaintTickAsleep()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// An idle window's tick sleeps; the first drawing wakes it, and is on the
// screen within a tick as before, without a repaint. Twice, so the tick
// that woke can sleep and wake again.
TEST_F(RealWindow, DrawingShowsWithinATickWithoutRepaintAfterTheTickSlept) {
    open(300, 200);
    ServerPixels server;
    const char* colours[] = {"Red", "Blue"};
    const int rgbs[] = {0xFF0000, 0x0000FF};
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(tickFallsAsleep());
        window->setColor(colours[round]);
        window->fillRect(20 + 100 * round, 30, 40, 50);
        EXPECT_EQ(server.waitFor(id, 20 + 100 * round, menuHeight + 30, rgbs[round]), rgbs[round]);
        Picture shot = screenshot(id);
        ASSERT_GT(shot.height, 0);
        EXPECT_EQ(shot.at(20 + 100 * round, menuHeight + 30), rgbs[round]);
        EXPECT_EQ(shot.at(59 + 100 * round, menuHeight + 79), rgbs[round]);
        EXPECT_EQ(shot.at(60 + 100 * round, menuHeight + 79), 0xFFFFFF);
    }
}

// A wait repaints only what was drawn since the last completed flush: the
// moves and presses it takes and drops on the way to a click cost no
// repaint when nothing was drawn, and a drawing is on the screen before the
// wait blocks, shown by one flush.
TEST_F(RealWindow, AWaitRepaintsOnlyWhenSomethingWasDrawnSinceTheLastFlush) {
    open(300, 200);
    ServerPixels server;
    window->fillRect(10, 10, 20, 20);
    window->repaint();
    std::string moves;
    for (int i = 0; i < 20; i++) {
        moves +=
            " mousemove --window " + id + " " + std::to_string(100 + i % 2) + " " + std::to_string(menuHeight + 80);
    }
    auto clickAfterMoves = [&] { ASSERT_EQ(std::system(("xdotool" + moves + " click 1 &").c_str()), 0); };
    int before = pcgraphics::flushRequestCount();
    clickAfterMoves();
    waitForClick();
    EXPECT_EQ(pcgraphics::flushRequestCount(), before);

    // Shown by the tick meanwhile: nothing left to repaint either.
    window->setColor("Green");
    window->fillRect(40, 10, 20, 20);
    EXPECT_EQ(server.waitFor(id, 40, menuHeight + 10, 0x00FF00), 0x00FF00);
    // The tick that showed it has finished its flush once it finds nothing more.
    ASSERT_TRUE(tickFallsAsleep());
    clickAfterMoves();
    waitForClick();
    EXPECT_EQ(pcgraphics::flushRequestCount(), before);

    ASSERT_TRUE(tickFallsAsleep());
    window->setColor("Blue");
    window->fillRect(70, 10, 20, 20);
    clickAfterMoves();
    waitForClick();
    EXPECT_EQ(pcgraphics::flushRequestCount(), before + 1);
    EXPECT_EQ(server.at(id, 70, menuHeight + 10), 0x0000FF);
    EXPECT_EQ(pcgraphics::getPixel(70, 10), 0x0000FF);
}

TEST_F(RealWindow, RepaintReturnsWhenTheScreenShowsTheDrawing) {
    open(300, 200);
    ServerPixels server;
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE(round);
        int rgb = round % 2 == 0 ? 0x0000FF : 0x00FF00;
        window->setColor(rgb == 0x0000FF ? "Blue" : "Green");
        window->fillRect(10 + round * 10, 50, 8, 8);
        window->repaint();
        EXPECT_EQ(server.at(id, 10 + round * 10, menuHeight + 50), rgb);
    }
    Picture shot = screenshot(id);
    ASSERT_GT(shot.height, 0);
    EXPECT_EQ(shot.at(10, menuHeight + 50), 0x0000FF);
}

// A single pixel is marked changed like any drawing: the tick shows it
// without a repaint, and getPixel reads what the screen then shows.
TEST_F(RealWindow, SetPixelReachesTheScreen) {
    open(300, 200);
    ServerPixels server;
    window->setColor("#FF00FF");
    window->setPixel(120, 70);
    int shown = server.waitFor(id, 120, menuHeight + 70, 0xFF00FF);
    EXPECT_EQ(shown, 0xFF00FF);
    EXPECT_EQ(server.at(id, 121, menuHeight + 70), 0xFFFFFF);
    EXPECT_EQ(window->getPixel(120, 70), shown);
}

// A loop of setPixel ends and the program calls nothing more (a long
// computation follows): its last pixels, which took no lock, still reach
// the screen by the tick, whether the tick slept before the loop or was
// awake; and a single pixel more, after the tick has shown a loop, too. Once a repaint has shown all,
// an idle window's tick sleeps again (while a trail of such pixels may still
// be on its way, it does not).
TEST_F(RealWindow, ASetPixelLoopReachesTheScreenWithoutAnotherCall) {
    open(300, 200);
    ServerPixels server;
    const char* colours[] = {"Red", "Blue", "#00FF00", "Magenta"};
    const int rgbs[] = {0xFF0000, 0x0000FF, 0x00FF00, 0xFF00FF};
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE(round);
        if (round == 3) window->repaint();  // ends the trail of the rounds before
        if (round == 0 || round == 3) {
            ASSERT_TRUE(tickFallsAsleep());
        }
        int y = 20 + 40 * round;
        window->setColor(colours[round]);
        for (int x = 10; x < 200; x++) window->setPixel(x, y);
        if (round == 2) {
            // The tick shows the loop; then one pixel more.
            ASSERT_EQ(server.waitFor(id, 199, menuHeight + y, rgbs[round]), rgbs[round]);
            window->setPixel(200, y);
        }
        auto drawn = std::chrono::steady_clock::now();
        int last = round == 2 ? 200 : 199;
        EXPECT_EQ(server.waitFor(id, last, menuHeight + y, rgbs[round]), rgbs[round]);
        RecordProperty("shown_after_ms_" + std::to_string(round),
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - drawn)
                                            .count()));
        EXPECT_EQ(server.at(id, 10, menuHeight + y), rgbs[round]);
        EXPECT_EQ(server.at(id, last + 1, menuHeight + y), 0xFFFFFF);
    }
    window->repaint();
    EXPECT_TRUE(tickFallsAsleep());
}

TEST_F(RealWindow, ScreenPixelsEqualTheImage) {
    open(240, 160);
    window->setColor("#8b7765");
    window->drawLine(3, 150, 230, 7);
    window->setColor("Magenta");
    window->fillOval(20, 20, 70, 45);
    window->setColor("#2e8b57");
    window->drawArc(100, 40, 90, 90, 30, 200);
    window->drawRect(5, 5, 230, 150);
    Vector<GPoint> triangle;
    triangle.add(GPoint(150, 100));
    triangle.add(GPoint(200, 150));
    triangle.add(GPoint(120, 140));
    window->fillPolygon(triangle);
    window->repaint();
    Picture shot = screenshot(id);
    ASSERT_EQ(shot.width, 240);
    int differences = 0;
    for (int y = 0; y < 160; y++) {
        for (int x = 0; x < 240; x++) differences += shot.at(x, menuHeight + y) != pcgraphics::getPixel(x, y);
    }
    EXPECT_EQ(differences, 0);
}

// The window shows a cairo image: no OpenGL library is probed or mapped when
// GTK opens the display (each case has an X server of its own, so GTK's
// cached visuals cannot have spared the probe), and the setting that keeps
// it away is not left in the environment for child processes.
TEST_F(RealWindow, NoOpenGlIsLoadedAndTheEnvironmentIsLeftAsItWas) {
    ASSERT_EQ(getenv("GDK_GL"), nullptr);
    open(200, 100);
    window->repaint();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::vector<std::string> found;
    while (std::getline(maps, line)) {
        for (const char* name : {"libGL", "libEGL", "mesa", "LLVM", "/dri/"}) {
            if (line.find(name) != std::string::npos) found.push_back(line);
        }
    }
    EXPECT_TRUE(found.empty()) << found.front();
    EXPECT_EQ(getenv("GDK_GL"), nullptr);
}

TEST_F(RealWindow, TitleAndVisibility) {
    open(200, 100);
    window->setWindowTitle("Recursive Trees");
    EXPECT_NE(findWindow("Recursive Trees"), "");
    window->setVisible(false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(visibleWindow("Recursive Trees", 0), "");
    window->fillRect(0, 0, 10, 10);  // drawing goes on into the image
    EXPECT_EQ(pcgraphics::getPixel(5, 5), 0);
    window->setVisible(true);
    EXPECT_NE(findWindow("Recursive Trees"), "");
}

// Repaints go straight to the X window, while the server asks GTK to paint
// what it uncovers: after the window was hidden (drawing on meanwhile) and
// shown again, and after a small drawing repainted alone, the screen shows
// the image exactly.
TEST_F(RealWindow, AWindowShownAgainAndThenRepaintedInPartShowsTheImage) {
    open(240, 160);
    window->setColor("#2e8b57");
    window->fillOval(10, 10, 120, 80);
    window->repaint();
    window->setVisible(false);
    window->setColor("Magenta");
    window->fillRect(60, 40, 100, 90);
    window->repaint();
    window->setVisible(true);
    ASSERT_NE(findWindow("Graphics Window"), "");
    auto differing = [this] { return pixelsDifferingFromImage(id, 240, 160); };
    int shownAgain = differing();
    for (int waited = 0; waited < 2000 && shownAgain != 0; waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shownAgain = differing();
    }
    EXPECT_EQ(shownAgain, 0);
    window->setColor("Blue");
    window->drawLine(200, 10, 230, 150);
    window->repaint();
    EXPECT_EQ(differing(), 0);
}

TEST_F(RealWindow, TypingIntoTheWindowChangesNothing) {
    open(200, 100);
    window->fillRect(10, 10, 20, 20);
    window->repaint();
    Picture before = screenshot(id);
    EXPECT_TRUE(pointAt(id, 50, menuHeight + 50));
    EXPECT_TRUE(pressKeys(id, "h e l l o"));
    window->repaint();
    Picture after = screenshot(id);
    EXPECT_TRUE(before == after);
    EXPECT_EQ(window->getWindowTitle(), "Graphics Window");
}

TEST_F(RealWindow, CloseEndsTheGraphicsThreadAndASecondCloseDoesNothing) {
    open(200, 100);
    EXPECT_TRUE(pcgraphics::graphicsThreadRunning());
    window->close();
    EXPECT_EQ(pcgraphics::graphicsThreadState(), pcgraphics::ThreadState::Stopped);
    EXPECT_EQ(visibleWindow("Graphics Window", 0), "");
    window->close();
    window->fillRect(0, 0, 10, 10);
    window->repaint();
    pause(1);
    EXPECT_FALSE(pcgraphics::graphicsThreadRunning());
}

// Presses Return in the box titled `caption` once it appears; writes its id
// to `seen`. A box that does not come under that caption in time is still
// dismissed when `window` names the one other window on the screen (so a
// wrong caption fails the test instead of blocking it).
void dismissBoxLater(const std::string& caption, const std::string& seen, const std::string& window = "") {
    // xdotool in a shell of its own: the test's thread is inside the box
    // meanwhile, and the harness runs in the calling thread only.
    std::string fallback =
        window.empty()
            ? ""
            : "; [ -n \"$id\" ] || id=$(xdotool search --onlyvisible --name . | grep -vx " + window + " | head -n1)";
    std::string command = "(id=$(timeout 10 xdotool search --sync --onlyvisible --name '^" + caption +
                          "$' | head -n1); echo \"$id\" > " + seen + fallback +
                          "; xdotool windowfocus --sync \"$id\" key Return) >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

TEST_F(RealWindow, ErrorBoxAppearsOverTheWindowAndIsDismissedWithAKey) {
    open(200, 100);
    std::string seen = testing::TempDir() + "error-box-" + std::to_string(getpid());
    dismissBoxLater("Error!", seen);
    showMessageBox("Error!", "Error: something failed", MessageBoxIcon::Error);
    EXPECT_NE(readFile(seen), "");
    EXPECT_TRUE(pcgraphics::graphicsThreadRunning());
    std::remove(seen.c_str());
}

// Texts that are not UTF-8 are Latin-1 bytes; the box must show them as the
// window title does, not hand GTK bytes that are not UTF-8 (the caption would
// then not match).
TEST_F(RealWindow, MessageBoxCaptionAndTextReachTheScreenAsUtf8) {
    open(200, 100);
    std::string seen = testing::TempDir() + "latin1-box-" + std::to_string(getpid());
    dismissBoxLater("Fehler \xC3\xA4", seen);
    showMessageBox("Fehler \xE4", "Error: stringToInteger: Illegal integer format (\xBD)", MessageBoxIcon::Error);
    EXPECT_NE(readFile(seen), "");
    std::remove(seen.c_str());
}

TEST_F(RealWindow, MessageBoxWithoutAWindowStartsAndEndsItsOwnThread) {
    std::string seen = testing::TempDir() + "warning-box-" + std::to_string(getpid());
    dismissBoxLater("VelloLib application", seen);
    showLibraryWarning("A warning without a window.");
    EXPECT_NE(readFile(seen), "");
    EXPECT_FALSE(pcgraphics::graphicsThreadRunning());
    std::remove(seen.c_str());
}

// What a window manager and a task bar show: the caption as UTF-8 (a title
// that is not UTF-8 is Latin-1 bytes, like every text), and the window's class.
TEST_F(RealWindow, TitleReachesTheScreenAsUtf8AndTheClassIsVelloGraphicsWindow) {
    open(200, 100);
    window->setWindowTitle("B\xE4ume \xFC\xBD");
    std::string name;
    for (int waited = 0; waited < 5000; waited += 50) {
        name = commandOutput("xprop -id " + id + " _NET_WM_NAME");
        if (name.find("B") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(name, "_NET_WM_NAME(UTF8_STRING) = \"B\xC3\xA4ume \xC3\xBC\xC2\xBD\"\n");
    EXPECT_EQ(window->getWindowTitle(), "B\xE4ume \xFC\xBD");
    std::string wmClass = commandOutput("xprop -id " + id + " WM_CLASS");
    EXPECT_NE(wmClass.find(", \"VelloGraphicsWindow\"\n"), std::string::npos) << wmClass;
}

// Texts from a UTF-8 source file (this one) are UTF-8 already: the title
// and a box's caption and text reach the screen as written, not read again
// as Latin-1 ("BÃ¤ume").
TEST_F(RealWindow, Utf8TitleAndBoxReachTheScreenAsWritten) {
    open(200, 100);
    window->setWindowTitle("Bäume");
    EXPECT_NE(findWindow("Bäume"), "");
    EXPECT_EQ(commandOutput("xprop -id " + id + " _NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Bäume\"\n");
    EXPECT_EQ(window->getWindowTitle(), "Bäume");

    std::string seen = testing::TempDir() + "utf8-box-" + std::to_string(getpid());
    dismissBoxLater("Größe", seen, id);
    showMessageBox("Größe", "Error: Größe ist 5 €", MessageBoxIcon::Error);
    EXPECT_NE(readFile(seen), "");
    std::remove(seen.c_str());
}

// saveImage writes what the window shows: a BMP and a PNG, read back by
// ImageMagick, equal to a screenshot of the drawing area.
TEST_F(RealWindow, SaveImageWritesBmpAndPngEqualToTheScreen) {
    open(250, 170);
    window->setColor("#8b7765");
    window->fillRect(10, 10, 100, 60);
    window->setColor("#00A0FF");
    window->fillOval(120, 40, 110, 100);
    window->setColor("#2e8b57");
    window->drawLine(0, 169, 249, 0);
    window->setFont("Times-Bold-18");
    window->drawString("Saved", 20, 150);
    window->repaint();
    std::string folder = makeTempFolder();
    ASSERT_NE(folder, "");
    window->saveImage(folder + "/code.bmp");
    window->saveImage(folder + "/code.png");
    window->saveImage(folder + "/upper.PNG");
    Picture shown = drawingArea(id, 250, 170);
    ASSERT_EQ(shown.width, 250);
    for (const char* name : {"code.bmp", "code.png", "upper.PNG"}) {
        SCOPED_TRACE(name);
        std::string path = folder + "/" + name;
        // ImageMagick, not the harness: a reader apart from the gdk-pixbuf that saves.
        Picture saved = pictureFromPpm(commandOutput("convert '" + path + "' -depth 8 ppm:- 2>/dev/null"));
        ASSERT_EQ(saved.width, 250);
        ASSERT_EQ(saved.height, 170);
        EXPECT_TRUE(saved == shown);
    }
    std::ifstream bmp(folder + "/code.bmp", std::ios::binary), png(folder + "/upper.PNG", std::ios::binary);
    char head[4] = {};
    bmp.read(head, 2);
    EXPECT_EQ(std::string(head, 2), "BM");
    png.read(head, 4);
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
