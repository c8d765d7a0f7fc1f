// runner.h: carries out the steps of one check file against one program.
#ifndef VELLO_CHECK_RUNNER_H
#define VELLO_CHECK_RUNNER_H

#include <csignal>
#include <string>
#include <vector>

#include "checkfile.h"
#include "program.h"
#include "xsession.h"

struct Settings {
    bool record = false;
    int timeoutMs = 10000;
    std::vector<std::string> environment;  // given to every program (DISPLAY, XDG folders, ...)
};

struct StepResult {
    bool ok = false;
    std::string message;  // why it failed, or a note on success ("recorded ...")
    double seconds = 0;
};

// Set by the signal handler: every wait ends at once.
extern volatile sig_atomic_t interrupted;

class Runner {
public:
    Runner(const CheckFile& file, XSession& x, const Settings& settings) : file(file), x(x), settings(settings) {}

    StepResult run(const Step& step);
    // Stops a program that still runs; not a failure.
    void finish() {
        program.stop();
    }
    // The program's process group while one runs (for emergency clean-up).
    pid_t programGroup() const {
        return program.started() ? program.id() : -1;
    }

private:
    StepResult runProgram(const Step& step);
    StepResult waitForWindow(const Step& step);
    StepResult typeLine(const Step& step);
    StepResult expectText(const Step& step);
    StepResult clickAt(const Step& step);
    StepResult typeKeys(const Step& step);
    StepResult comparePicture(const Step& step);
    StepResult waitForExit(const Step& step);
    StepResult compareTranscript(const Step& step);

    // Reads output for a moment; false once `deadline` has passed or we were interrupted.
    bool tick(long long deadline);
    bool currentWindow(std::string& why);
    std::string pathOf(const std::string& name) const;
    std::string consoleSeen() const;
    std::string windowsOpen();
    std::string programState();

    const CheckFile& file;
    XSession& x;
    const Settings& settings;
    Program program;
    unsigned long window = 0;
    std::string windowName;
    size_t mark = 0;  // console output before this is matched already
};

// Text for one report line: control characters written as \n, \t, \xNN, in quotes.
std::string quoted(const std::string& text);

#endif
