// guiprocess.cpp: pipes, xdotool and ImageMagick for the end-to-end tests.
#include "guiprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Runs a shell command and returns what it wrote to standard output.
std::string capture(const std::string& command) {
    std::string result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, n);
    pclose(pipe);
    return result;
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
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        for (const std::string& entry : env) putenv(strdup(entry.c_str()));
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    inFd = toChild[1];
    outFd = fromChild[0];
    signal(SIGPIPE, SIG_IGN);
}

GuiProcess::~GuiProcess() {
    if (running()) {
        kill(pid, SIGKILL);
        waitForExit(5000);
    }
    if (inFd >= 0) close(inFd);
    if (outFd >= 0) close(outFd);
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

void GuiProcess::readAvailable(int timeoutMs) {
    if (outFd < 0) {
        sleepMs(timeoutMs);
        return;
    }
    pollfd p = {outFd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[4096];
    ssize_t n = read(outFd, buffer, sizeof buffer);
    if (n > 0) {
        out.append(buffer, size_t(n));
    } else if (n == 0) {
        close(outFd);
        outFd = -1;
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
    // Collect whatever output is still in the pipe.
    while (outFd >= 0) readAvailable(100);
    return status;
}

std::string GuiProcess::findWindow(const std::string& title, int timeoutMs) {
    Clock::time_point start = Clock::now();
    while (msSince(start) < timeoutMs) {
        std::string ids = capture("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
        if (!ids.empty()) return ids.substr(0, ids.find('\n'));
        readAvailable(100);
    }
    return "";
}

Picture screenshot(const std::string& windowId) {
    std::string data = capture("import -window " + windowId + " -depth 8 ppm:- 2>/dev/null");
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

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
