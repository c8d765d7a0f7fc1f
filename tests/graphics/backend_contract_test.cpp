// The contract every backend keeps, written once and run on each system
// the build has: open, show and hide, the title, the flush of the changed
// area, input reaching the queue in order, the click rule, timers, the
// close request, each dialog shown and dismissed, and display loss where a
// system has one. Each system comes with a driver that plays its user: on
// GTK real input under Xvfb (XTest through the harness; xdotool where a
// button is held across a move, which the harness's click cannot do) and
// the screen read back; on Win32 (under Wine on Xvfb) input synthesized by
// SendInput and the window's pixels read back; on headless, which has no
// user and no screen, the driver reports input as a backend would, and
// nothing is shown; in the browser the suite is a page, and its driver asks
// the test's browser driver (tests/web/window.mjs) through the console for
// real pointer and key events, the canvas's pixels and the page's dialogs.
#ifdef _WIN32
#include <windows.h>
// The console API's record kinds share names with the event classes and types.
#undef KEY_EVENT
#undef MOUSE_EVENT
#undef MOUSE_MOVED
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/eventqueue.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"
#include "support/errorof.h"
#if defined(__EMSCRIPTEN__)
#include <iostream>
#elif !defined(_WIN32)
#include "graphics/xserver.h"
#include "support/guiprocess.h"
#endif

namespace {

#if defined(__EMSCRIPTEN__)
void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
#endif

const int WIDTH = 240;
const int HEIGHT = 160;

// One system as its user meets it.
class Driver {
public:
    virtual ~Driver() = default;
    // Whether the system puts a window on a screen.
    virtual bool hasScreen() const = 0;
    // Whether the test can take that screen away while the window is up.
    virtual bool canLoseScreen() const {
        return hasScreen();
    }
    // After the GWindow is made: finds its window.
    virtual void opened() = 0;
    // Whether a window with exactly this title is visible now (waiting up to 2 s
    // for `expected`).
    virtual bool showsWindow(const std::string& title, bool expected) = 0;
    // What the screen shows at (x, y) of the image; -1 without a screen.
    virtual int screenPixel(int x, int y) = 0;
    virtual void click(int x, int y) = 0;
    // Press, a one-pixel drag, release.
    virtual void dragOnePixel(int x, int y) = 0;
    virtual void typeLetterA() = 0;
    virtual void askToClose() = 0;
    // Runs `show` (which blocks while a dialog titled `title` is up) and
    // dismisses that dialog; whether it was seen.
    virtual bool dismissDialog(const std::string& title, const std::function<void()>& show) = 0;
    // File > Save picture..., its dialog cancelled; whether the dialog was seen.
    virtual bool saveCancelled() = 0;
    // Edit > Copy image to clipboard; the clipboard's image types, "" for none.
    virtual std::string copyToClipboard() = 0;
};

// No user and no screen: input comes as a backend reports it.
class HeadlessDriver : public Driver {
public:
    bool hasScreen() const override {
        return false;
    }
    void opened() override {}
    bool showsWindow(const std::string&, bool) override {
        return false;
    }
    int screenPixel(int, int) override {
        return -1;
    }
    void click(int x, int y) override {
        pcgraphics::reportPointer(pcgraphics::MouseMessage::LeftDown, x, y);
        pcgraphics::reportPointer(pcgraphics::MouseMessage::LeftUp, x, y);
    }
    void dragOnePixel(int x, int y) override {
        pcgraphics::reportPointer(pcgraphics::MouseMessage::LeftDown, x, y);
        pcgraphics::reportPointer(pcgraphics::MouseMessage::Move, x + 1, y);
        pcgraphics::reportPointer(pcgraphics::MouseMessage::LeftUp, x + 1, y);
    }
    void typeLetterA() override {
        const unsigned int key = 38;  // any hardware key number
        pcgraphics::reportKeyPress(key, pcgraphics::KeyMeaning{'a', true}, 0);
        pcgraphics::reportKeyRelease(key, 0);
    }
    void askToClose() override {
        pcgraphics::reportCloseRequest();
    }
    bool dismissDialog(const std::string&, const std::function<void()>& show) override {
        show();
        return false;
    }
    bool saveCancelled() override {
        pcgraphics::reportMenuCommand(pcgraphics::MenuCommand::SavePicture);
        return false;
    }
    std::string copyToClipboard() override {
        pcgraphics::reportMenuCommand(pcgraphics::MenuCommand::CopyToClipboard);
        return "";
    }
};

#if defined(__EMSCRIPTEN__)
// The page in headless Chromium: each request is a console line the
// browser driver acts on, answered by a line typed back.
class WebDriver : public Driver {
public:
    bool hasScreen() const override {
        return true;
    }
    void opened() override {
        EXPECT_EQ(ask("opened"), "1");
    }
    bool showsWindow(const std::string& title, bool expected) override {
        return ask(std::string("shows ") + (expected ? "1 " : "0 ") + title) == "1";
    }
    int screenPixel(int x, int y) override {
        return std::stoi(ask("pixel " + std::to_string(x) + " " + std::to_string(y)));
    }
    void click(int x, int y) override {
        ask("click " + std::to_string(x) + " " + std::to_string(y));
    }
    void dragOnePixel(int x, int y) override {
        ask("drag " + std::to_string(x) + " " + std::to_string(y));
    }
    void typeLetterA() override {
        ask("type-a");
    }
    void askToClose() override {
        ask("close");
    }
    bool dismissDialog(const std::string& title, const std::function<void()>& show) override {
        request("dialog " + title);
        show();
        return answer() == "1";
    }
    bool saveCancelled() override {
        return ask("save-cancel") == "1";
    }
    std::string copyToClipboard() override {
        return ask("copy");
    }

private:
    static void request(const std::string& what) {
        std::cout << "@@vello-driver " << what << std::endl;
    }
    static std::string answer() {
        std::string line;
        std::getline(std::cin, line);
        return line;
    }
    static std::string ask(const std::string& what) {
        request(what);
        return answer();
    }
};
#elif !defined(_WIN32)
void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "failed: " << command;
}

// The GTK window on this test's Xvfb.
class GtkDriver : public Driver {
public:
    bool hasScreen() const override {
        return true;
    }
    void opened() override {
        id = visibleWindow("Graphics Window", 5000);
        ASSERT_NE(id, "");
        int width = 0, height = 0;
        ASSERT_TRUE(windowSize(id, width, height));
        top = height - HEIGHT;
        // Without a window manager the keyboard follows the pointer.
        run("xdotool mousemove --sync --window " + id + " 5 " + std::to_string(top + 5) + " windowfocus --sync " + id);
    }
    bool showsWindow(const std::string& title, bool expected) override {
        std::string found;
        for (int waited = 0; waited <= 2000; waited += 50) {
            found = commandOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
            if (found.empty() != expected) break;
            sleepMs(50);
        }
        return !found.empty();
    }
    int screenPixel(int x, int y) override {
        Picture area = drawingArea(id, WIDTH, HEIGHT);
        return area.height == 0 ? -2 : static_cast<int>(area.at(x, y));
    }
    void click(int x, int y) override {
        clickInImage(id, x, y, HEIGHT);
    }
    void dragOnePixel(int x, int y) override {
        run("xdotool mousemove --sync --window " + id + " " + place(x, y) + " mousedown 1 mousemove --sync --window " +
            id + " " + place(x + 1, y) + " mouseup 1");
    }
    void typeLetterA() override {
        run("xdotool key --delay 30 a");
    }
    void askToClose() override {
        EXPECT_TRUE(requestClose(id));
    }
    bool dismissDialog(const std::string& title, const std::function<void()>& show) override {
        std::string seen = makeTempFolder() + "/seen";
        // In a shell of its own: this thread is inside the dialog meanwhile.
        run("(id=$(timeout 10 xdotool search --sync --onlyvisible --name '^" + title +
            "$' | head -n1); echo \"$id\" > " + seen +
            "; xdotool windowfocus --sync \"$id\" key Return) >/dev/null 2>&1 &");
        show();
        std::ifstream in(seen);
        std::string dialog;
        std::getline(in, dialog);
        return !dialog.empty();
    }
    bool saveCancelled() override {
        run("xdotool key alt+f s");
        bool seen = showsWindow("Save image as bitmap file", true);
        run("xdotool key Escape");
        return seen && !showsWindow("Save image as bitmap file", false);
    }
    std::string copyToClipboard() override {
        run("xdotool key alt+e c");
        // The clipboard's owner is this process: ask it while it runs.
        for (int waited = 0; waited < 2000; waited += 50) {
            std::string targets = commandOutput("xclip -o -selection clipboard -t TARGETS 2>/dev/null");
            if (targets.find("image/") != std::string::npos) return "image";
            sleepMs(50);
        }
        return "";
    }

private:
    std::string place(int x, int y) const {
        return std::to_string(x) + " " + std::to_string(y + top);
    }
    std::string id;
    int top = 0;  // the menu bar above the drawing area
};
#else
void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The visible top-level window of this exact title, waiting up to `ms` for
// it to be there (`expected`) or gone; null when none.
HWND visibleWindow(const std::string& title, bool expected, int ms) {
    HWND found = nullptr;
    for (int waited = 0; waited <= ms; waited += 50) {
        found = FindWindowA(nullptr, title.c_str());
        if (found != nullptr && !IsWindowVisible(found)) found = nullptr;
        if ((found != nullptr) == expected) break;
        sleepMs(50);
    }
    return found;
}

void sendKeys(std::initializer_list<WORD> chord) {
    std::vector<INPUT> inputs;
    for (WORD key : chord) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, 0));
        inputs.push_back(in);
    }
    for (auto it = chord.end(); it != chord.begin();) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *--it;
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(*it, 0));
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    sleepMs(100);
}

void sendButton(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}

// The Win32 window under Wine on this test's Xvfb.
class Win32Driver : public Driver {
public:
    bool hasScreen() const override {
        return true;
    }
    // Windows has no display that goes away under a running program.
    bool canLoseScreen() const override {
        return false;
    }
    void opened() override {
        window = visibleWindow("Graphics Window", true, 5000);
        ASSERT_NE(window, nullptr);
        RECT client;
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, WIDTH);
        EXPECT_EQ(client.bottom, HEIGHT);
        moveTo(5, 5);
        SetForegroundWindow(window);
        sleepMs(100);
    }
    bool showsWindow(const std::string& title, bool expected) override {
        return visibleWindow(title, expected, 2000) != nullptr;
    }
    int screenPixel(int x, int y) override {
        HDC dc = GetDC(window);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        if (c == CLR_INVALID) return -2;
        return static_cast<int>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
    void click(int x, int y) override {
        moveTo(x, y);
        sendButton(MOUSEEVENTF_LEFTDOWN);
        sendButton(MOUSEEVENTF_LEFTUP);
    }
    void dragOnePixel(int x, int y) override {
        moveTo(x, y);
        sendButton(MOUSEEVENTF_LEFTDOWN);
        moveTo(x + 1, y);
        sendButton(MOUSEEVENTF_LEFTUP);
    }
    void typeLetterA() override {
        sendKeys({'A'});
    }
    // Alt+F4, which the window's system menu turns into a close request.
    void askToClose() override {
        SetForegroundWindow(window);
        sendKeys({VK_MENU, VK_F4});
    }
    bool dismissDialog(const std::string& title, const std::function<void()>& show) override {
        bool seen = false;
        // On a thread of its own: this one is inside the dialog meanwhile.
        std::thread dismisser([&] {
            HWND box = visibleWindow(title, true, 10000);
            seen = box != nullptr;
            if (!seen) return;
            SetForegroundWindow(box);
            sendKeys({VK_RETURN});
        });
        show();
        dismisser.join();
        return seen;
    }
    bool saveCancelled() override {
        SetForegroundWindow(window);
        sendKeys({VK_MENU, 'F'});
        sendKeys({'S'});
        HWND dialog = visibleWindow("Save image as bitmap file", true, 5000);
        if (dialog == nullptr) return false;
        SetForegroundWindow(dialog);
        sendKeys({VK_ESCAPE});
        return visibleWindow("Save image as bitmap file", false, 3000) == nullptr;
    }
    std::string copyToClipboard() override {
        SetForegroundWindow(window);
        sendKeys({VK_MENU, 'E'});
        sendKeys({'C'});
        for (int waited = 0; waited < 2000; waited += 50) {
            if (IsClipboardFormatAvailable(CF_DIB)) return "image";
            sleepMs(50);
        }
        return "";
    }

private:
    // The pointer to (x, y) of the client area, and time for the system to
    // take the move in before a button goes.
    void moveTo(int x, int y) {
        POINT p{x, y};
        ClientToScreen(window, &p);
        SetCursorPos(p.x, p.y);
        sleepMs(100);
    }
    HWND window = nullptr;
};
#endif

struct System {
    const char* name;
    bool headless;
};

void PrintTo(const System& system, std::ostream* out) {
    *out << system.name;
}

class BackendContract : public ::testing::TestWithParam<System> {
protected:
    void SetUp() override {
        static int token;
        applicationStarted = true;
        programInstance = &token;
        pcgraphics::useHeadlessBackend(GetParam().headless);
        if (GetParam().headless) {
            driver.reset(new HeadlessDriver);
        } else {
#if defined(__EMSCRIPTEN__)
            driver.reset(new WebDriver);
#elif defined(_WIN32)
            driver.reset(new Win32Driver);
#else
            driver.reset(new GtkDriver);
#endif
        }
        eventqueue::resetForTesting();
    }

    void TearDown() override {
        window.reset();
        pcgraphics::resetGraphicsForTesting();
        pcgraphics::useHeadlessBackend(false);
        eventqueue::resetForTesting();
    }

    void open() {
        window.reset(new GWindow(WIDTH, HEIGHT));
        driver->opened();
    }

    // The next `count` events other than pointer moves (the pointer moving
    // to its place), as text; what came within 5 s.
    std::vector<std::string> takeEvents(size_t count) {
        std::vector<std::string> taken;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (taken.size() < count && std::chrono::steady_clock::now() < deadline) {
            GEvent e;
            if (!getNextEvent(e)) {
                sleepMs(2);
                continue;
            }
            if (e.getEventClass() == MOUSE_EVENT && GMouseEvent(e).getEventType() == MOUSE_MOVED) continue;
            taken.push_back(e.toString());
        }
        return taken;
    }

    std::unique_ptr<Driver> driver;
    std::unique_ptr<GWindow> window;
};

TEST_P(BackendContract, OpensShowsHidesAndTitlesTheWindow) {
    open();
    EXPECT_EQ(window->getWidth(), WIDTH);
    EXPECT_EQ(window->getHeight(), HEIGHT);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(driver->showsWindow("Graphics Window", true), driver->hasScreen());
    EXPECT_EQ(pcgraphics::graphicsThreadRunning(), driver->hasScreen());

    window->setVisible(false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(driver->showsWindow("Graphics Window", false));
    window->setVisible(true);
    EXPECT_EQ(driver->showsWindow("Graphics Window", true), driver->hasScreen());

    window->setWindowTitle("Contract");
    EXPECT_EQ(window->getWindowTitle(), "Contract");
    EXPECT_EQ(driver->showsWindow("Contract", true), driver->hasScreen());
    EXPECT_FALSE(driver->showsWindow("Graphics Window", false));
}

// A flush takes the changed area; where there is a screen, it then shows it.
TEST_P(BackendContract, AFlushShowsTheChangedArea) {
    open();
    window->setColor("Red");
    window->fillRect(20, 30, 40, 50);
    EXPECT_TRUE(pcgraphics::hasChangedArea());
    window->repaint();
    EXPECT_FALSE(pcgraphics::hasChangedArea());
    EXPECT_EQ(pcgraphics::getPixel(20, 30), 0xFF0000);
    if (driver->hasScreen()) {
        EXPECT_EQ(driver->screenPixel(20, 30), 0xFF0000);
        EXPECT_EQ(driver->screenPixel(59, 79), 0xFF0000);
        EXPECT_EQ(driver->screenPixel(60, 79), 0xFFFFFF);
    } else {
        EXPECT_EQ(driver->screenPixel(20, 30), -1);
    }
}

TEST_P(BackendContract, InputReachesTheQueueInOrder) {
    open();
    driver->click(50, 40);
    EXPECT_EQ(takeEvents(3),
              (std::vector<std::string>{"GMouseEvent:MOUSE_PRESSED(50, 40)", "GMouseEvent:MOUSE_RELEASED(50, 40)",
                                        "GMouseEvent:MOUSE_CLICKED(50, 40)"}));
    driver->typeLetterA();
    EXPECT_EQ(takeEvents(3), (std::vector<std::string>{"GKeyEvent:KEY_PRESSED('a')", "GKeyEvent:KEY_TYPED('a')",
                                                       "GKeyEvent:KEY_RELEASED('a')"}));
    EXPECT_FALSE(window->isKeyDown('a'));
    EXPECT_EQ(window->getMouseX(), 50);
}

// A drag between press and release is no click.
TEST_P(BackendContract, TheClickRuleHolds) {
    open();
    driver->dragOnePixel(80, 60);
    EXPECT_EQ(takeEvents(3),
              (std::vector<std::string>{"GMouseEvent:MOUSE_PRESSED(80, 60)", "GMouseEvent:MOUSE_DRAGGED(81, 60)",
                                        "GMouseEvent:MOUSE_RELEASED(81, 60)"}));
    sleepMs(100);
    GMouseEvent more;
    bool clicked = false;
    while (getNextMouseEvent(more)) clicked = clicked || more.getEventType() == MOUSE_CLICKED;
    EXPECT_FALSE(clicked);
}

TEST_P(BackendContract, ATimerTicksUntilStopped) {
    open();
    int timer = window->startTimer(20);
    GEvent e;
    do {
        waitForEvent(e);
    } while (e.getEventClass() != TIMER_EVENT);
    EXPECT_EQ(GTimerEvent(e).getTimerId(), timer);
    window->stopTimer(timer);
    sleepMs(100);
    bool ticked = false;
    while (getNextEvent(e)) ticked = ticked || e.getEventClass() == TIMER_EVENT;
    EXPECT_FALSE(ticked);
}

// A program that reads window events is told, and its window stays; one
// that never does ends as File > Exit ends it (status 0, no exit prompt).
TEST_P(BackendContract, ACloseRequestFollowsTheCloseRule) {
    open();
    GWindowEvent windowEvent;
    EXPECT_FALSE(getNextWindowEvent(windowEvent));
    driver->askToClose();
    waitForWindowEvent(windowEvent);
    EXPECT_EQ(windowEvent.getEventType(), WINDOW_CLOSING);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(driver->showsWindow("Graphics Window", true), driver->hasScreen());
}

#if GTEST_HAS_DEATH_TEST
TEST_P(BackendContract, ACloseRequestEndsAProgramThatReadsNoWindowEvents) {
    // The child starts afresh, so no thread of this process is forked half-way.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            open();
            driver->askToClose();
            // The system's thread ends the process; this one waits meanwhile,
            // and fails if nothing ends it.
            sleepMs(5000);
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

TEST_P(BackendContract, EachDialogIsShownAndDismissed) {
    open();
    bool shown = true;
    bool seen = driver->dismissDialog("Contract box", [&] {
        shown = pcgraphics::activeBackend().showMessageBox("Contract box", "A box.", MessageBoxIcon::Warning);
    });
    EXPECT_EQ(shown, driver->hasScreen());
    EXPECT_EQ(seen, driver->hasScreen());
    EXPECT_EQ(driver->saveCancelled(), driver->hasScreen());
    window->fillRect(0, 0, 10, 10);
    EXPECT_EQ(driver->copyToClipboard(), driver->hasScreen() ? "image" : "");
    // The window is still there and still takes input.
    driver->click(30, 30);
    EXPECT_EQ(takeEvents(1), (std::vector<std::string>{"GMouseEvent:MOUSE_PRESSED(30, 30)"}));
}

#if !defined(__EMSCRIPTEN__)
// The display gone, the main thread goes on drawing, and a wait says why
// no event can come. (A page has no display to lose.)
TEST_P(BackendContract, ALostDisplayEndsTheInputAndDrawingGoesOn) {
    if (!driver->canLoseScreen()) GTEST_SKIP() << "no display to lose";
#ifndef _WIN32
    pid_t xvfb = startXvfb();
    ASSERT_GT(xvfb, 0);
    open();
    killXvfb(xvfb);
    for (int i = 0; i < 200 && pcgraphics::graphicsThreadRunning(); i++) {
        window->drawLine(0, i % HEIGHT, WIDTH - 1, i % HEIGHT);
        window->repaint();
        sleepMs(10);
    }
    EXPECT_EQ(pcgraphics::graphicsThreadState(), pcgraphics::ThreadState::DisplayLost);
    window->setColor("Blue");
    window->fillRect(100, 50, 10, 10);
    EXPECT_EQ(pcgraphics::getPixel(105, 55), 0x0000FF);
    EXPECT_EQ(errorOf([] { waitForClick(); }), "waitForClick: No event can come, because the display was lost");
#endif
}

#endif

#if defined(__EMSCRIPTEN__)
const System SYSTEMS[] = {{"headless", true}, {"web", false}};
#elif defined(_WIN32)
const System SYSTEMS[] = {{"headless", true}, {"win32", false}};
#else
const System SYSTEMS[] = {{"headless", true}, {"gtk", false}};
#endif

INSTANTIATE_TEST_SUITE_P(Systems, BackendContract, ::testing::ValuesIn(SYSTEMS),
                         [](const ::testing::TestParamInfo<System>& info) { return std::string(info.param.name); });

}  // namespace
