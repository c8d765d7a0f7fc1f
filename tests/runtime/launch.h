// launch.h: starts a program with its standard streams as a shell can hand
// them over (a pipe, closed, /dev/null, /dev/full, a folder), an input fed to
// it (endless or one huge line too), an address-space limit or SIGPIPE
// ignored, and collects what it writes and how it ends.
#ifndef VELLO_TESTS_RUNTIME_LAUNCH_H
#define VELLO_TESTS_RUNTIME_LAUNCH_H

#include <sys/resource.h>
#include <string>
#include <vector>

enum class Stream { Pipe, Closed, DevNull, DevFull, Folder };

struct Launch {
    std::vector<std::string> argv;
    std::vector<std::string> env;  // added entries, NAME=value
    std::string folder;            // working folder; empty keeps the test's
    Stream in = Stream::Pipe;
    Stream out = Stream::Pipe;
    Stream err = Stream::Pipe;
    std::string input;                             // written to a piped standard input, which then ends
    bool endlessInput = false;                     // `input` again and again, as `yes` does
    size_t hugeLine = 0;                           // this many letters and a line break after `input`
    rlim_t memoryLimit = 0;                        // address-space limit of the child
    bool ignoreSigpipe = false;                    // the child starts with SIGPIPE ignored
    size_t readBeforeClosing = std::string::npos;  // stdout bytes read before the pipe is closed
};

struct Outcome {
    bool finished = false;  // false: killed after the time limit
    int status = 0;         // waitpid status
    std::string out;
    std::string err;
};

// Runs the program as described and collects what it writes; kills it after
// `timeoutSeconds` (then `finished` is false).
Outcome run(const Launch& launch, int timeoutSeconds = 60);

#endif
