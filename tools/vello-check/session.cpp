// session.cpp: signals, the X server and the scratch folder.
#include "session.h"

#include <X11/Xlib.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness/process.h"
#include "report.h"
#include "runner.h"
#include "sandbox.h"

namespace {

// Keeps the scratch path and the X session in globals, because the handler for a lost X connection
// gets no argument through which to reach them. startSession and makeScratch fill them in. An
// orderly end calls removeScratch, while a lost connection kills what runs, removes the folder and
// exits at once.
std::string scratch;
harness::XSession* session = nullptr;

void onSignal(int) {
    interrupted = 1;
}

int onLostServer(Display*) {
    std::fprintf(stderr, "vello-check: lost the connection to the X server\n");
    // A negative id signals the whole group; 0 would hit our own, hence the test.
    if (programGroup > 0) kill(-programGroup, SIGKILL);
    if (session && session->serverPid() > 0) kill(session->serverPid(), SIGKILL);
    harness::stopAdopted({});
    removeScratch();
    // Xlib ends the process if this handler returns; _exit also skips destructors and atexit work.
    _exit(2);
}

}  // namespace

void takeSignalsAndOrphans() {
    struct sigaction action = {};
    // No SA_RESTART is set, so a signal can end a blocking call with EINTR.
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    harness::adoptOrphans();
}

bool startSession(harness::XSession& x, const std::string& display, std::string& error) {
    session = &x;
    XSetIOErrorHandler(onLostServer);
    return display.empty() ? x.startServer(error) : x.connect(display, error);
}

std::string makeScratch(std::string& error) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vello-check-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place.
    if (!mkdtemp(&pattern[0])) {
        error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return "";
    }
    scratch = pattern;
    return scratch;
}

void removeScratch() {
    if (!scratch.empty()) removeTree(scratch);
    // Cleared so that a second call does nothing.
    scratch.clear();
}

std::vector<std::string> programEnvironment(const std::string& display, const std::string& folder) {
    for (const char* sub : {"config", "cache", "data", "run"}) mkdir((folder + "/" + sub).c_str(), 0700);
    return {
        "DISPLAY=" + display,
        "GSETTINGS_BACKEND=memory",
        "NO_AT_BRIDGE=1",
        "XDG_CONFIG_HOME=" + folder + "/config",
        "XDG_CACHE_HOME=" + folder + "/cache",
        "XDG_DATA_HOME=" + folder + "/data",
        "XDG_RUNTIME_DIR=" + folder + "/run",
    };
}
