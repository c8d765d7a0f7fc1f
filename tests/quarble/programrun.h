// programrun.h: runs a program in a working folder of its own with a given
// standard input, collecting standard output, standard error and the exit
// status; a run that outlives its time limit is killed and reported.
#ifndef QUARBLE_TEST_PROGRAMRUN_H
#define QUARBLE_TEST_PROGRAMRUN_H

#include <functional>
#include <string>

struct ProgramResult {
    std::string out;
    std::string err;
    int status = -1;        // exit status, or -1 when killed or signalled
    bool timedOut = false;
};

// Runs `program` in `folder` with `input` on standard input (closed after
// it). `whileRunning`, if given, runs in the caller's thread while the
// program does (for instance to dismiss a dialog).
ProgramResult runProgram(const std::string& program, const std::string& folder, const std::string& input,
                         int timeoutSeconds, const std::function<void()>& whileRunning = nullptr);

// A fresh empty folder under the temporary folder.
std::string makeTempFolder();

// Writes `content` to `path`, replacing it.
void writeFile(const std::string& path, const std::string& content);

#endif
