// runner.h: carries out the steps of one check file against one program.
#ifndef VELLO_CHECK_RUNNER_H
#define VELLO_CHECK_RUNNER_H

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "checkfile.h"
#include "harness/process.h"
#include "harness/xsession.h"
#include "image.h"
#include "sandbox.h"

using harness::Area;
using harness::Program;
using harness::WindowInfo;
using harness::XSession;

struct Settings {
    bool record = false;
    int timeoutMs = 10000;
    std::vector<std::string> environment;  // given to every program (DISPLAY, XDG folders, ...)
    std::string outFolder;                 // results go here; empty: evidence beside the references
    std::string shownOutFolder;            // the name reports give outFolder (where its files end up)
    Sandbox sandbox;                       // where a submission's programs run
};

struct StepResult {
    bool ok = false;
    std::string message;  // why it failed, or a note on success ("recorded ...")
    double seconds = 0;
};

// Set by the signal handler: every wait ends at once.
extern volatile sig_atomic_t interrupted;

/// An error the program reported on its console ("Error: " and the rest of the line).
struct ErrorReport {
    std::string text;
    size_t end = 0;  // where its line ends in the console output
    bool claimed = false;
    long long completeAt = 0;  // when its line ended (steady milliseconds), 0 before
};

class Runner {
public:
    /// Runs the steps of `check`; with settings.outFolder set, what it writes
    /// (pictures seen, differences, the console) goes into `results`.
    Runner(const CheckFile& file, XSession& x, const Settings& settings, std::string results)
        : file(file), x(x), settings(settings), results(std::move(results)) {}

    StepResult run(const Step& step);
    /// With `expected`, an error report waits for its error step; without,
    /// it fails the step that is waiting at once.
    void expectErrors(bool expected) {
        errorsExpected = expected;
    }
    /// Stops a program that still runs (not a failure in itself) and writes
    /// its console into the results folder. A failure when the program
    /// reported an error that no error step expected.
    StepResult finish();
    // The program's process group while one runs (for emergency clean-up).
    pid_t programGroup() const {
        return program.started() ? program.id() : -1;
    }

private:
    StepResult runProgram(const Step& step);
    StepResult waitForWindow(const Step& step);
    StepResult typeLine(const Step& step);
    StepResult expectText(const Step& step);
    StepResult expectPattern(const Step& step);
    StepResult expectError(const Step& step);
    StepResult clickAt(const Step& step);
    StepResult typeKeys(const Step& step);
    StepResult pressKeys(const Step& step);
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
    void scanForErrors(const char* data, size_t size);
    std::string unexpectedError();
    // What the program did with the CPU since `since` (process CPU ticks).
    std::string activity();
    long long cpuTicks();
    // The console output with the typed lines in place, marked.
    std::string consoleWithInput() const;
    // Where a written file about `name` goes: beside it, or in the results folder.
    std::string evidencePath(const std::string& name, const std::string& suffix);
    std::string shown(const std::string& path) const;

    const CheckFile& file;
    XSession& x;
    const Settings& settings;
    Program program;
    unsigned long window = 0;
    std::string windowName;
    std::string results;
    size_t mark = 0;      // console output before this is matched already (a count from the start)
    size_t searched = 0;  // expect: the output up to here holds no match
    std::vector<ErrorReport> errors;
    size_t errorMatched = 0;  // of "Error: " in the output
    bool errorOpen = false;   // the last report's line has not ended yet
    bool errorsExpected = false;
    bool waitingForError = false;                       // in an error or exit step, which read reports themselves
    std::string abortedBy;                              // the unexpected error that ended the last wait
    std::vector<std::pair<size_t, std::string>> typed;  // where in the output each line was typed
    long long stepCpu = 0, stepStart = 0;
    std::vector<std::vector<unsigned long>> held;  // chords pressed and not yet released
};

// Text for one report line: control characters written as \n, \t, \xNN, in quotes.
std::string quoted(const std::string& text);

#endif
