// guiprocess.cpp: the end-to-end tests' driver on vello_harness: its
// Program for the pipes, an XSession on $DISPLAY for windows, input and
// screenshots (a connection for each call, so a test may take the server
// away between calls).
#include "guiprocess.h"
#include "tempfolder.h"

#include <X11/keysym.h>

#include "harness/image.h"
#include "harness/xsession.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>


namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps a change of the system time from stretching or cutting a time limit.
int msSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Reads one header token of a PPM file, skipping white space and comments.
std::string ppmToken(const std::string& data, size_t& pos) {
    while (pos < data.size()) {
        // The comment is skipped up to its line break, which the next round then takes as white
        // space.
        if (data[pos] == '#') {
            while (pos < data.size() && data[pos] != '\n') pos++;
        } else if (isspace(static_cast<unsigned char>(data[pos]))) {
            pos++;
        } else {
            break;
        }
    }
    size_t start = pos;
    while (pos < data.size() && !isspace(static_cast<unsigned char>(data[pos]))) pos++;
    // Leaves pos on the white space that ended the token. At the end of the data the token is
    // empty, which atoi turns into 0 and pictureFromPpm then refuses.
    return data.substr(start, pos - start);
}

}  // namespace

// The colour as 0xRRGGBB, or -1 outside the picture, which no colour can equal: red 255, green
// 128, blue 0 gives 0xFF8000.
int Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    // Rows lie one after another, three bytes a pixel: in a picture 10 wide, (2, 1) starts at byte
    // 3 * (1 * 10 + 2) = 36.
    size_t i = 3 * (size_t(y) * width + x);
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
}

Picture Picture::crop(int x, int y, int w, int h) const {
    Picture part;
    part.width = w;
    part.height = h;
    // Starts all black, and whatever part of the area lies outside this picture stays so, because
    // at gives -1 there. The result thus has the size asked for in any case; w and h must not be
    // negative, since they become unsigned here.
    part.rgb.assign(size_t(w) * h * 3, 0);
    for (int row = 0; row < h; row++) {
        for (int col = 0; col < w; col++) {
            int v = at(x + col, y + row);
            if (v < 0) continue;
            size_t i = 3 * (size_t(row) * w + col);
            part.rgb[i] = uint8_t(v >> 16);
            part.rgb[i + 1] = uint8_t(v >> 8);
            part.rgb[i + 2] = uint8_t(v);
        }
    }
    return part;
}

bool Picture::operator==(const Picture& other) const {
    // The sizes count too: 2 by 3 and 3 by 2 pixels fill equally many bytes.
    return width == other.width && height == other.height && rgb == other.rgb;
}

GuiProcess::GuiProcess(const std::string& path, const std::vector<std::string>& env) {
    ProcessOptions options;
    options.env = env;
    start(path, options);
}

GuiProcess::GuiProcess(const std::string& path, const ProcessOptions& options) {
    start(path, options);
}

// Both constructors end here. A failed start does not throw: it is printed and kept in
// startFailed, after which running is false and waitForExit gives 127, as a shell does for a
// command it cannot find.
void GuiProcess::start(const std::string& path, const ProcessOptions& options) {
    harness::Spawn how;
    how.argv = {path};
    how.folder = options.folder;
    how.environment = options.env;
    how.err = options.captureErrors ? harness::Stream::Pipe : harness::Stream::Inherit;
    how.dieWithParent = false;  // a test may start it from a thread that ends first
    if (options.captureErrors) {
        // Under LeakSanitizer the list of suppressions used would end up
        // in errors() as if the program had written it; leaks still show.
        std::string lsan;
        if (const char* ours = getenv("LSAN_OPTIONS")) lsan = ours;
        for (const std::string& entry : options.env) {
            // 13 is the length of "LSAN_OPTIONS=". An entry in the options replaces the value from
            // the test's own environment, and of several the last one counts.
            if (entry.compare(0, 13, "LSAN_OPTIONS=") == 0) lsan = entry.substr(13);
        }
        // Options already set are kept in front, parted by a colon: "a=1" becomes
        // "LSAN_OPTIONS=a=1:print_suppressions=0".
        how.environment.push_back("LSAN_OPTIONS=" + (lsan.empty() ? "" : lsan + ":") + "print_suppressions=0");
    }
    program.keptOutput = SIZE_MAX;  // tests index into all of it
    // Writing to a program that has already ended would otherwise kill the test by SIGPIPE; now
    // the write fails instead. This holds for the whole test process from here on.
    signal(SIGPIPE, SIG_IGN);
    std::string error;
    if (!program.start(how, error)) {
        std::fprintf(stderr, "guiprocess: %s\n", error.c_str());
        startFailed = true;
    }
}

GuiProcess::~GuiProcess() {
    program.stop(0);
}

void GuiProcess::type(const std::string& text) {
    program.write(text, 60000);
}

void GuiProcess::closeInput() {
    program.closeInput();
}

// Both pipes are read together: a program that fills one while the test
// waits on the other must not stall.
void GuiProcess::readAvailable(int timeoutMs) {
    program.pump(timeoutMs);
}

// Searches the output from byte `from` on, so a test can wait for a text that already appeared
// earlier. What has arrived is searched before the time is checked, so a timeoutMs of 0 still
// gives a proper answer.
bool GuiProcess::waitForOutput(const std::string& text, int timeoutMs, size_t from) {
    Clock::time_point start = Clock::now();
    while (true) {
        const std::string& out = program.output();
        if (out.size() >= from && out.find(text, from) != std::string::npos) return true;
        int left = timeoutMs - msSince(start);
        if (left <= 0) return false;
        // With the pipes at their end and the program gone nothing more can come, so the answer
        // need not wait for the time limit.
        if (!program.reading() && !running()) return out.find(text, from) != std::string::npos;
        // Short slices let the loop notice the program's end soon, and the last one is cut to the
        // time left.
        readAvailable(std::min(left, 100));
    }
}

bool GuiProcess::running() {
    return !startFailed && program.running();
}

// Gives the exit status, 127 for a program that never started, and -1 both for one still running
// after timeoutMs and for one ended by a signal.
int GuiProcess::waitForExit(int timeoutMs) {
    if (startFailed) return 127;
    Clock::time_point start = Clock::now();
    while (running()) {
        if (msSince(start) > timeoutMs) return -1;
        // Reading must go on during the wait: a program blocked on a full pipe would never reach
        // its end.
        readAvailable(20);
    }
    // Collect whatever output is still in the pipes; a child the program left
    // behind may hold them open, so only while the time lasts.
    while (program.reading() && msSince(start) <= timeoutMs) readAvailable(100);
    int status = program.status();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// A connection to the test's display for one call; false when there is none.
bool connectToDisplay(harness::XSession& x) {
    const char* display = getenv("DISPLAY");
    std::string error;
    return display != nullptr && *display != '\0' && x.connect(display, error);
}

unsigned long windowNumber(const std::string& windowId) {
    // Base 0 takes decimal text, as visibleWindowTitled makes it, as well as hexadecimal with 0x
    // in front. Text that is no number gives 0.
    return std::strtoul(windowId.c_str(), nullptr, 0);
}

// The visible window with exactly this title, as a number in text ("" if none).
std::string visibleWindowTitled(const std::string& title) {
    harness::XSession x;
    if (!connectToDisplay(x)) return "";
    for (const harness::WindowInfo& w : x.visibleWindows()) {
        // When several windows share the title, the first in the session's list is taken.
        if (w.title == title) return std::to_string(w.id);
    }
    return "";
}

}  // namespace

std::string GuiProcess::findWindow(const std::string& title, int timeoutMs) {
    Clock::time_point start = Clock::now();
    // A look needs a timeoutMs above 0, such as the 1 that pressOk passes. Between looks the
    // program's output is read, so a full pipe cannot keep it from opening the window.
    while (msSince(start) < timeoutMs) {
        std::string id = visibleWindowTitled(title);
        if (!id.empty()) return id;
        readAvailable(100);
    }
    return "";
}

bool GuiProcess::pressOk(const std::string& title, int timeoutMs) {
    Clock::time_point start = Clock::now();
    std::string box = findWindow(title, timeoutMs);
    // A Return that comes before the box takes the focus is lost: press
    // again while the box stays.
    while (!box.empty()) {
        {
            harness::XSession x;
            std::string error;
            if (!connectToDisplay(x) || !x.typeChord(windowNumber(box), {XK_Return}, error)) {
                // A failed press is only reported; the loop goes on and tries again while time
                // lasts.
                std::fprintf(stderr, "guiprocess: Return in %s failed: %s\n", box.c_str(), error.c_str());
            }
        }
        Clock::time_point pressed = Clock::now();
        while (msSince(pressed) < 1500) {
            // The number is looked up anew each time, so the next Return goes to the window that
            // bears the title by then.
            box = findWindow(title, 1);
            if (box.empty()) return true;
            readAvailable(100);
        }
        // Checked only after a whole round, so the call can outlast its limit: with timeoutMs 1000
        // a box that stays gets one Return and 1.5 s to go before the answer is false.
        if (msSince(start) > timeoutMs) return false;
    }
    return false;
}

// Runs the command through the shell and returns its standard output byte for byte, zero bytes
// included. The exit status is dropped, and the result is empty when popen fails.
std::string commandOutput(const std::string& command) {
    std::string result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, n);
    pclose(pipe);
    return result;
}

Picture screenshot(const std::string& windowId) {
    Picture picture;
    harness::XSession x;
    if (!connectToDisplay(x)) return picture;
    unsigned long window = windowNumber(windowId);
    harness::Area whole;
    harness::Image image;
    std::string error;
    // The size has to come first, since `whole` carries it into the capture. If either step fails,
    // the caller gets the Picture as it was made, with no field set.
    if (!x.windowSize(window, whole.width, whole.height) || !x.capture(window, whole, image, error)) return picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb = std::move(image.rgb);
    return picture;
}

Picture pictureFromPpm(const std::string& data) {
    Picture picture;
    size_t pos = 0;
    if (ppmToken(data, pos) != "P6") return picture;
    int w = std::atoi(ppmToken(data, pos).c_str());
    int h = std::atoi(ppmToken(data, pos).c_str());
    int maxval = std::atoi(ppmToken(data, pos).c_str());
    // Exactly one white space byte parts the header from the pixels. Skipping more, as ppmToken
    // does, could eat pixels whose bytes have the value of a space.
    pos++;
    // Tested before the copy so that it cannot run past the data: 2 by 2 pixels need 12 bytes
    // after the header. Further bytes behind them are ignored, and only samples of one byte
    // (maxval 255) are taken.
    if (w <= 0 || h <= 0 || maxval != 255 || data.size() < pos + size_t(w) * h * 3) return picture;
    picture.width = w;
    picture.height = h;
    picture.rgb.assign(data.begin() + long(pos), data.begin() + long(pos + size_t(w) * h * 3));
    return picture;
}

Picture drawingArea(const std::string& windowId, int imageWidth, int imageHeight) {
    Picture whole = screenshot(windowId);
    if (whole.height < imageHeight || whole.width < imageWidth) return Picture();
    // The image is taken to fill the bottom of the window, at its left edge: in a window 240 high
    // an image of 200 starts at row 40.
    return whole.crop(0, whole.height - imageHeight, imageWidth, imageHeight);
}

// x and y count from the image's top left corner, placed as in drawingArea: with a window 240 high
// and an image of 200, y = 10 is clicked at 50. A failure is printed, not returned.
void clickInImage(const std::string& windowId, int x, int y, int imageHeight) {
    harness::XSession session;
    unsigned long window = windowNumber(windowId);
    int width = 0, height = 0;
    // This text stands when the connection fails, because connectToDisplay keeps its own error to
    // itself.
    std::string error = "no display";
    if (!connectToDisplay(session) || !session.windowSize(window, width, height) ||
        !session.click(window, x, y + height - imageHeight, error, 100)) {
        std::fprintf(stderr, "guiprocess: click at (%d, %d) in %s failed: %s\n", x, y, windowId.c_str(), error.c_str());
    }
}

std::string visibleWindow(const std::string& title, int timeoutMs) {
    Clock::time_point start = Clock::now();
    while (true) {
        std::string id = visibleWindowTitled(title);
        // Looks at least once, even with a timeoutMs of 0, which findWindow does not. No program's
        // output is read during the wait, so a caller whose program writes much has to read
        // between calls.
        if (!id.empty() || msSince(start) >= timeoutMs) return id;
        sleepMs(50);
    }
}

bool pressKeys(const std::string& windowId, const std::string& keys) {
    harness::XSession x;
    if (!connectToDisplay(x)) return false;
    std::istringstream chords(keys);
    std::string chord, error;
    // Chords are parted by white space and sent in order: "alt+f x" is two of them. The first
    // failure ends the loop, with the chords before it already sent.
    while (chords >> chord) {
        std::vector<unsigned long> keysyms = harness::chordKeysyms(chord, error);
        if (keysyms.empty() || !x.typeChord(windowNumber(windowId), keysyms, error)) {
            std::fprintf(stderr, "guiprocess: keys \"%s\" failed at %s: %s\n", keys.c_str(), chord.c_str(),
                         error.c_str());
            return false;
        }
    }
    return true;
}

bool pointAt(const std::string& windowId, int x, int y) {
    harness::XSession session;
    std::string error;
    return connectToDisplay(session) && session.movePointer(windowNumber(windowId), x, y, error);
}

bool clickAt(const std::string& windowId, int x, int y) {
    harness::XSession session;
    std::string error;
    return connectToDisplay(session) && session.click(windowNumber(windowId), x, y, error, 100);
}

bool windowSize(const std::string& windowId, int& width, int& height) {
    harness::XSession x;
    return connectToDisplay(x) && x.windowSize(windowNumber(windowId), width, height);
}

pid_t windowPid(const std::string& windowId) {
    harness::XSession x;
    if (!connectToDisplay(x)) return 0;
    for (const harness::WindowInfo& w : x.visibleWindows()) {
        // Only visible windows are searched, so a hidden one gives 0, as a missing display does.
        if (w.id == windowNumber(windowId)) return w.pid;
    }
    return 0;
}

Picture pictureFromFile(const std::string& path) {
    Picture picture;
    harness::Image image;
    std::string error;
    if (!harness::loadPicture(path, image, error)) return picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb = std::move(image.rgb);
    return picture;
}

bool requestClose(const std::string& windowId) {
    harness::XSession x;
    std::string error;
    return connectToDisplay(x) && x.requestClose(windowNumber(windowId), error);
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Tells whether all of `actual` fits `expected`, where each wildcard stands for one of the
// choices. With "a*c" and the choices "b" and "bb", both "abc" and "abbc" fit, but "ac" does not.
bool matchesWithWildcards(const std::string& expected, const std::string& actual, char wildcard,
                          const std::vector<std::string>& choices) {
    // Every place in `actual` the expected text so far can reach; a set keeps
    // several wildcards from multiplying the work.
    std::vector<bool> reach(actual.size() + 1, false);
    reach[0] = true;
    size_t from = 0;
    while (true) {
        size_t star = expected.find(wildcard, from);
        // Empty when two wildcards stand side by side or one comes first or last; the loop below
        // then carries every reached place over unchanged.
        std::string literal = expected.substr(from, star == std::string::npos ? std::string::npos : star - from);
        std::vector<bool> next(actual.size() + 1, false);
        for (size_t p = 0; p + literal.size() <= actual.size(); p++) {
            if (reach[p] && actual.compare(p, literal.size(), literal) == 0) next[p + literal.size()] = true;
        }
        reach.swap(next);
        // After the last literal the match counts only if it used up `actual` to its end.
        if (star == std::string::npos) return reach[actual.size()];
        // Each reached place moves on by every choice that fits there. For "a*c" against "abbc",
        // "a" reaches 1, the choices "b" and "bb" reach 2 and 3, and "c" fits only at 3, reaching
        // 4, the end.
        std::vector<bool> after(actual.size() + 1, false);
        for (size_t p = 0; p <= actual.size(); p++) {
            if (!reach[p]) continue;
            for (const std::string& choice : choices) {
                if (p + choice.size() <= actual.size() && actual.compare(p, choice.size(), choice) == 0) {
                    after[p + choice.size()] = true;
                }
            }
        }
        reach.swap(after);
        from = star + 1;
    }
}

std::string makeTempFolder() {
    return makeTempFolderNamed("vello-test");
}

std::string toolkitWarnings(const std::string& errors) {
    std::string found, line;
    std::istringstream in(errors);
    while (std::getline(in, line)) {
        // These are the marks GLib puts in its log lines, as in "Gtk-WARNING **". Other lines are
        // dropped, so an empty result means that neither mark appeared.
        if (line.find("-WARNING **") != std::string::npos || line.find("-CRITICAL **") != std::string::npos) {
            found += line + "\n";
        }
    }
    return found;
}

void writeFile(const std::string& path, const std::string& content) {
    // Old content is dropped first. The stream closes when the function returns, so a program
    // started afterwards does not miss text still held in its buffer.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}
