// guiprocess.cpp: pipes, xdotool and ImageMagick for the end-to-end tests.
#include "guiprocess.h"
#include "tempfolder.h"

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

// Last: Xlib's macros (None, Status) would clash with names above.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Reads one header token of a PPM file, skipping white space and comments.
std::string ppmToken(const std::string& data, size_t& pos) {
    while (pos < data.size()) {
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
    return data.substr(start, pos - start);
}

}  // namespace

int Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    size_t i = 3 * (size_t(y) * width + x);
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
}

Picture Picture::crop(int x, int y, int w, int h) const {
    Picture part;
    part.width = w;
    part.height = h;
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

void GuiProcess::start(const std::string& path, const ProcessOptions& options) {
    int toChild[2], fromChild[2], errors[2] = {-1, -1};
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    if (options.captureErrors && pipe(errors) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        if (errors[1] >= 0) dup2(errors[1], 2);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], errors[0], errors[1]}) {
            if (fd >= 0) close(fd);
        }
        if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(126);
        for (const std::string& entry : options.env) putenv(strdup(entry.c_str()));
        if (options.captureErrors) {
            // Under LeakSanitizer the list of suppressions used would end up
            // in errors() as if the program had written it; leaks still show.
            const char* lsan = getenv("LSAN_OPTIONS");
            std::string value = std::string(lsan && *lsan ? std::string(lsan) + ":" : "") + "print_suppressions=0";
            setenv("LSAN_OPTIONS", value.c_str(), 1);
        }
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (errors[1] >= 0) close(errors[1]);
    inFd = toChild[1];
    outFd = fromChild[0];
    errFd = errors[0];
    signal(SIGPIPE, SIG_IGN);
}

GuiProcess::~GuiProcess() {
    if (running()) {
        kill(pid, SIGKILL);
        waitForExit(5000);
    }
    if (inFd >= 0) close(inFd);
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);
}

void GuiProcess::type(const std::string& text) {
    if (inFd < 0) return;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(inFd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

void GuiProcess::closeInput() {
    if (inFd >= 0) close(inFd);
    inFd = -1;
}

// Both pipes are read together: a program that fills one while the test
// waits on the other must not stall.
void GuiProcess::readAvailable(int timeoutMs) {
    int* fds[2] = {&outFd, &errFd};
    std::string* sinks[2] = {&out, &err};
    pollfd polls[2];
    int which[2];
    int count = 0;
    for (int i = 0; i < 2; i++) {
        if (*fds[i] < 0) continue;
        polls[count] = {*fds[i], POLLIN, 0};
        which[count++] = i;
    }
    if (count == 0) {
        sleepMs(timeoutMs);
        return;
    }
    if (poll(polls, nfds_t(count), timeoutMs) <= 0) return;
    for (int j = 0; j < count; j++) {
        if (!(polls[j].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        ssize_t n = read(polls[j].fd, buffer, sizeof buffer);
        if (n > 0) {
            sinks[which[j]]->append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            close(*fds[which[j]]);
            *fds[which[j]] = -1;
        }
    }
}

bool GuiProcess::waitForOutput(const std::string& text, int timeoutMs, size_t from) {
    Clock::time_point start = Clock::now();
    while (true) {
        if (out.size() >= from && out.find(text, from) != std::string::npos) return true;
        int left = timeoutMs - msSince(start);
        if (left <= 0) return false;
        if (outFd < 0 && !running()) return out.find(text, from) != std::string::npos;
        readAvailable(std::min(left, 100));
    }
}

bool GuiProcess::running() {
    if (exited) return false;
    int st;
    pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == pid) {
        exited = true;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return false;
    }
    return true;
}

int GuiProcess::waitForExit(int timeoutMs) {
    Clock::time_point start = Clock::now();
    while (running()) {
        if (msSince(start) > timeoutMs) return -1;
        readAvailable(20);
    }
    // Collect whatever output is still in the pipes; a child the program left
    // behind may hold them open, so only while the time lasts.
    while ((outFd >= 0 || errFd >= 0) && msSince(start) <= timeoutMs) readAvailable(100);
    return status;
}

std::string GuiProcess::findWindow(const std::string& title, int timeoutMs) {
    Clock::time_point start = Clock::now();
    while (msSince(start) < timeoutMs) {
        std::string ids = commandOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
        if (!ids.empty()) return ids.substr(0, ids.find('\n'));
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
        std::string command = "xdotool windowfocus --sync " + box + " key --clearmodifiers Return >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "guiprocess: %s failed\n", command.c_str());
        Clock::time_point pressed = Clock::now();
        while (msSince(pressed) < 1500) {
            box = findWindow(title, 1);
            if (box.empty()) return true;
            readAvailable(100);
        }
        if (msSince(start) > timeoutMs) return false;
    }
    return false;
}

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
    return pictureFromPpm(commandOutput("import -window " + windowId + " -depth 8 ppm:- 2>/dev/null"));
}

Picture pictureFromPpm(const std::string& data) {
    Picture picture;
    size_t pos = 0;
    if (ppmToken(data, pos) != "P6") return picture;
    int w = std::atoi(ppmToken(data, pos).c_str());
    int h = std::atoi(ppmToken(data, pos).c_str());
    int maxval = std::atoi(ppmToken(data, pos).c_str());
    pos++;
    if (w <= 0 || h <= 0 || maxval != 255 || data.size() < pos + size_t(w) * h * 3) return picture;
    picture.width = w;
    picture.height = h;
    picture.rgb.assign(data.begin() + long(pos), data.begin() + long(pos + size_t(w) * h * 3));
    return picture;
}

Picture drawingArea(const std::string& windowId, int imageWidth, int imageHeight) {
    Picture whole = screenshot(windowId);
    if (whole.height < imageHeight || whole.width < imageWidth) return Picture();
    return whole.crop(0, whole.height - imageHeight, imageWidth, imageHeight);
}

void clickInImage(const std::string& windowId, int x, int y, int imageHeight) {
    Picture whole = screenshot(windowId);
    int top = whole.height - imageHeight;
    std::string command = "xdotool mousemove --window " + windowId + " " + std::to_string(x) + " " +
                          std::to_string(y + top) + " sleep 0.1 click 1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "guiprocess: %s failed\n", command.c_str());
}

bool requestClose(const std::string& windowId) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = std::stoul(windowId);
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(display, message.xclient.window, False, NoEventMask, &message) != 0;
    XCloseDisplay(display);
    return sent;
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool matchesWithWildcards(const std::string& expected, const std::string& actual, char wildcard,
                          const std::vector<std::string>& choices) {
    // Every place in `actual` the expected text so far can reach; a set keeps
    // several wildcards from multiplying the work.
    std::vector<bool> reach(actual.size() + 1, false);
    reach[0] = true;
    size_t from = 0;
    while (true) {
        size_t star = expected.find(wildcard, from);
        std::string literal = expected.substr(from, star == std::string::npos ? std::string::npos : star - from);
        std::vector<bool> next(actual.size() + 1, false);
        for (size_t p = 0; p + literal.size() <= actual.size(); p++) {
            if (reach[p] && actual.compare(p, literal.size(), literal) == 0) next[p + literal.size()] = true;
        }
        reach.swap(next);
        if (star == std::string::npos) return reach[actual.size()];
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
        if (line.find("-WARNING **") != std::string::npos || line.find("-CRITICAL **") != std::string::npos) {
            found += line + "\n";
        }
    }
    return found;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}
