// vello-check: runs check files (scripted console dialogue, window input and
// pictures) against programs under a private X server and reports each step.
//
//   vello-check [--record] [--junit FILE] [--timeout SECONDS] [--display :N] CHECKFILE...
//
// Exit status: 0 when every step passed, 1 when one failed, 2 when a check
// file cannot be read or the checker cannot start.
#include <X11/Xlib.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "checkfile.h"
#include "runner.h"
#include "xsession.h"

namespace {

const char* USAGE = "usage: vello-check [--record] [--junit FILE] [--timeout SECONDS] [--display :N] CHECKFILE...\n";

struct StepLine {
    const Step* step;
    StepResult result;
    bool ran;
};

struct FileReport {
    const CheckFile* file;
    std::vector<StepLine> steps;
    bool failed = false;
    double seconds = 0;
};

// What must go even when we end in a hurry (lost X server).
std::string scratch;
pid_t programGroup = -1;
XSession* session = nullptr;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

void removeScratch() {
    if (!scratch.empty()) nftw(scratch.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    scratch.clear();
}

void onSignal(int) {
    interrupted = 1;
}

int onLostServer(Display*) {
    std::fprintf(stderr, "vello-check: lost the connection to the X server\n");
    if (programGroup > 0) kill(-programGroup, SIGKILL);
    if (session && session->serverPid() > 0) kill(session->serverPid(), SIGKILL);
    removeScratch();
    _exit(2);
}

// Valid UTF-8 stays; other bytes are taken as Latin-1 (VelloLib's text).
std::string xmlText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        if (c < 0x20 && c != '\n' && c != '\t') {
            out += "?";
        } else if (c < 0x80) {
            out += char(c);
        } else {
            size_t n = c >= 0xf5 ? 0 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : 0;
            bool valid = n > 0;
            for (size_t j = 1; valid && j <= n; j++) {
                valid = i + j < text.size() && (static_cast<unsigned char>(text[i + j]) & 0xc0) == 0x80;
            }
            if (valid) {
                out.append(text, i, n + 1);
                i += n;
            } else {
                out += char(0xc0 | (c >> 6));
                out += char(0x80 | (c & 0x3f));
            }
        }
    }
    return out;
}

std::string lineOf(const CheckFile& file, const StepLine& s) {
    std::string text = file.path + ":" + std::to_string(s.step->line) + ": ";
    if (!s.ran) return text + "not run: " + s.step->source;
    text += (s.result.ok ? "ok: " : "FAIL: ") + s.step->source;
    if (!s.result.message.empty()) text += (s.result.ok ? " (" + s.result.message + ")" : ": " + s.result.message);
    return text;
}

bool writeJunit(const std::string& path, const std::vector<FileReport>& reports) {
    int failures = 0;
    double total = 0;
    for (const FileReport& r : reports) {
        failures += r.failed;
        total += r.seconds;
    }
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x << "<testsuites name=\"vello-check\" tests=\"" << reports.size() << "\" failures=\"" << failures << "\" time=\""
      << total << "\">\n";
    x << "  <testsuite name=\"vello-check\" tests=\"" << reports.size() << "\" failures=\"" << failures
      << "\" errors=\"0\" skipped=\"0\" time=\"" << total << "\">\n";
    for (const FileReport& r : reports) {
        std::string folder = r.file->path.substr(0, r.file->path.find_last_of('/') + 1);
        x << "    <testcase classname=\"" << xmlText(folder.empty() ? "." : folder) << "\" name=\""
          << xmlText(r.file->path) << "\" time=\"" << r.seconds << "\">\n";
        std::string lines;
        for (const StepLine& s : r.steps) {
            lines += lineOf(*r.file, s) + "\n";
            if (s.ran && !s.result.ok) {
                x << "      <failure message=\"" << xmlText(lineOf(*r.file, s)) << "\" type=\"" << s.step->keyword
                  << "\">" << xmlText(s.result.message) << "</failure>\n";
            }
        }
        x << "      <system-out>" << xmlText(lines) << "</system-out>\n";
        x << "    </testcase>\n";
    }
    x << "  </testsuite>\n</testsuites>\n";
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) return false;
    std::string text = x.str();
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::string junit, display;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--record") {
            settings.record = true;
        } else if (a == "--junit" && hasValue) {
            junit = argv[++i];
        } else if (a == "--display" && hasValue) {
            display = argv[++i];
        } else if (a == "--timeout" && hasValue) {
            char* end = nullptr;
            double s = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(s > 0 && s <= 86400)) {
                std::cerr << "vello-check: --timeout needs a number of seconds above 0\n";
                return 2;
            }
            settings.timeoutMs = int(std::lround(s * 1000));
        } else if (a == "--help" || a == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (a == "--") {
            for (i++; i < argc; i++) paths.push_back(argv[i]);
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << USAGE;
            return 2;
        } else {
            paths.push_back(a);
        }
    }
    if (paths.empty()) {
        std::cerr << USAGE;
        return 2;
    }

    // Every file is read before anything runs: a broken check set is the
    // checker's problem, not a submission's.
    std::vector<CheckFile> files(paths.size());
    bool unreadable = false;
    for (size_t i = 0; i < paths.size(); i++) {
        std::string error;
        if (!readCheckFile(paths[i], files[i], error)) {
            std::cerr << "vello-check: " << error << "\n";
            unreadable = true;
        }
    }
    if (unreadable) return 2;

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Settings, caches and the file chooser's history of the programs go to
    // a folder of ours, not to the user's home.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vello-check-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        std::cerr << "vello-check: cannot make a temporary folder: " << std::strerror(errno) << "\n";
        return 2;
    }
    scratch = pattern;
    for (const char* sub : {"config", "cache", "data", "run"}) mkdir((scratch + "/" + sub).c_str(), 0700);

    XSession x;
    session = &x;
    XSetIOErrorHandler(onLostServer);
    std::string error;
    if (display.empty() ? !x.startServer(error) : !x.connect(display, error)) {
        std::cerr << "vello-check: " << error << "\n";
        removeScratch();
        return 2;
    }
    settings.environment = {
        "DISPLAY=" + x.display(),
        "GSETTINGS_BACKEND=memory",
        "NO_AT_BRIDGE=1",
        "XDG_CONFIG_HOME=" + scratch + "/config",
        "XDG_CACHE_HOME=" + scratch + "/cache",
        "XDG_DATA_HOME=" + scratch + "/data",
        "XDG_RUNTIME_DIR=" + scratch + "/run",
    };

    std::vector<FileReport> reports;
    int stepsOk = 0, stepsFailed = 0, stepsNotRun = 0, filesFailed = 0;
    for (const CheckFile& file : files) {
        FileReport report;
        report.file = &file;
        Runner runner(file, x, settings);
        bool stopped = false;
        for (const Step& step : file.steps) {
            StepLine line{&step, {}, false};
            if (!stopped && !interrupted) {
                line.result = runner.run(step);
                programGroup = runner.programGroup();
                line.ran = true;
                report.seconds += line.result.seconds;
                if (line.result.ok) {
                    stepsOk++;
                } else {
                    stepsFailed++;
                    stopped = true;
                    report.failed = true;
                }
            } else {
                stepsNotRun++;
            }
            std::cout << lineOf(file, line) << std::endl;
            report.steps.push_back(line);
        }
        runner.finish();
        programGroup = -1;
        if (interrupted && !report.failed) report.failed = true;
        filesFailed += report.failed;
        reports.push_back(report);
    }

    x.shutdown();
    removeScratch();
    std::cout << "vello-check: " << files.size() << " check file" << (files.size() == 1 ? "" : "s") << ", "
              << files.size() - filesFailed << " passed, " << filesFailed << " failed; steps: " << stepsOk << " ok, "
              << stepsFailed << " FAIL, " << stepsNotRun << " not run" << (interrupted ? "; interrupted" : "")
              << std::endl;
    if (!junit.empty() && !writeJunit(junit, reports)) {
        std::cerr << "vello-check: cannot write " << junit << "\n";
        return 2;
    }
    return filesFailed == 0 && !interrupted ? 0 : 1;
}
