// guiprocess.h: drives a VelloLib program end to end under Xvfb: its console
// through pipes, its window through XTest, its picture through XGetImage
// screenshots, all by vello_harness (tools/harness), the layer vello-check
// runs on. Shared by the window and transcript tests of the programs.
#ifndef VELLO_TESTS_GUIPROCESS_H
#define VELLO_TESTS_GUIPROCESS_H

#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

#include "harness/process.h"

// A screenshot, 8-bit RGB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // 0xRRGGBB of the pixel at (x, y); -1 outside the picture.
    int at(int x, int y) const;
    // The part starting at (x, y), w x h pixels.
    Picture crop(int x, int y, int w, int h) const;
    bool operator==(const Picture& other) const;
};

// How a program is started.
struct ProcessOptions {
    std::vector<std::string> env;  // extra environment entries ("NAME=value"; "NAME" alone removes it)
    std::string folder;            // working folder; "" keeps the test's own
    bool captureErrors = false;    // standard error to errors(), not the test's
};

// A running program whose standard input and output are pipes to the test.
class GuiProcess {
public:
    // Starts `path` with extra environment entries ("NAME=value").
    explicit GuiProcess(const std::string& path, const std::vector<std::string>& env = {});
    GuiProcess(const std::string& path, const ProcessOptions& options);
    // Kills the program if it still runs.
    ~GuiProcess();
    GuiProcess(const GuiProcess&) = delete;
    GuiProcess& operator=(const GuiProcess&) = delete;

    // Writes text to the program's standard input.
    void type(const std::string& text);
    // Ends the program's standard input.
    void closeInput();

    // Reads output until everything written so far contains `text` after
    // position `from`, or the time is up; true when found.
    bool waitForOutput(const std::string& text, int timeoutMs = 10000, size_t from = 0);
    // Everything the program has written to standard output so far.
    const std::string& output() const {
        return program.output();
    }
    // Everything written to standard error so far (with captureErrors).
    const std::string& errors() const {
        return program.errors();
    }

    // Waits for the program to end; its exit status, or -1 when it still runs
    // after the time (or ended by a signal).
    int waitForExit(int timeoutMs = 10000);
    bool running();

    // The X window id of the visible toplevel with this exact title ("" if none in time).
    std::string findWindow(const std::string& title, int timeoutMs = 10000);

    // Presses Return in the visible box with this exact title once it shows,
    // again while it stays open, until it is gone; true when it went in time.
    // Output keeps being read meanwhile.
    bool pressOk(const std::string& title, int timeoutMs = 30000);

private:
    void start(const std::string& path, const ProcessOptions& options);
    void readAvailable(int timeoutMs);

    harness::Program program;
    bool startFailed = false;  // as a child that could not exec: status 127
};

// What a shell command writes to its standard output.
std::string commandOutput(const std::string& command);

// A screenshot of the X window (its whole toplevel, menu bar included).
Picture screenshot(const std::string& windowId);

// An 8-bit binary PPM; an empty picture for anything else.
Picture pictureFromPpm(const std::string& data);

// The window's drawing area: the bottom `imageHeight` rows, the left
// `imageWidth` columns (the menu bar sits above it).
Picture drawingArea(const std::string& windowId, int imageWidth, int imageHeight);

// A left click at (x, y) of the drawing area of a window whose image is
// `imageHeight` pixels high.
void clickInImage(const std::string& windowId, int x, int y, int imageHeight);

// The X window id of the visible window with this exact title, toplevel or
// drop-down menu ("" if none in time).
std::string visibleWindow(const std::string& title, int timeoutMs = 10000);

// Gives the window the keyboard focus and types chords separated by blanks,
// X keysym names with "+" (vello-check's `key`: "alt+f x", "ctrl+c",
// "Return"); false when a name is unknown or the window is gone.
bool pressKeys(const std::string& windowId, const std::string& keys);

// Moves the pointer to (x, y) of the window's own coordinates.
bool pointAt(const std::string& windowId, int x, int y);

// A left click at (x, y) of the window's own coordinates, 100 ms after the
// pointer arrived there.
bool clickAt(const std::string& windowId, int x, int y);

// The window's whole size (menu bar included); false when it is gone.
bool windowSize(const std::string& windowId, int& width, int& height);

// The process id the window names (_NET_WM_PID), or 0.
pid_t windowPid(const std::string& windowId);

// A picture file (PNG) as a Picture; an empty picture when it cannot be read.
Picture pictureFromFile(const std::string& path);

// Sends the X window the WM_DELETE_WINDOW message a window manager sends for
// its close button or Alt+F4 (no window manager runs under Xvfb); false when
// the display cannot be opened.
bool requestClose(const std::string& windowId);

// Milliseconds to sleep.
void sleepMs(int ms);

// True when `actual` is `expected` with each `wildcard` character in it
// replaced by one of `choices` (the empty text matches only when listed).
bool matchesWithWildcards(const std::string& expected, const std::string& actual, char wildcard,
                          const std::vector<std::string>& choices);

// A fresh empty folder under the temporary folder ("" if it cannot be made).
std::string makeTempFolder();

// The lines of `errors` that GLib, GDK or GTK wrote ("(prog:123):
// Gtk-CRITICAL **: ..."), warnings and criticals; "" when there are none.
std::string toolkitWarnings(const std::string& errors);

// Writes `content` to `path`, replacing it.
void writeFile(const std::string& path, const std::string& content);

#endif
