// program.h: the program under check, in its own process group, its console
// through pipes: standard input from us, standard output and standard error
// into one pipe, read as they come (the order the program wrote them).
#ifndef VELLO_CHECK_PROGRAM_H
#define VELLO_CHECK_PROGRAM_H

#include <sys/types.h>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class Program {
public:
    Program() = default;
    ~Program();  // stops the program if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Starts argv[0] in `folder` with `environment` (NAME=value) added to ours.
    // False with the reason in `error` when it cannot be started.
    bool start(const std::vector<std::string>& argv, const std::string& folder,
               const std::vector<std::string>& environment, std::string& error);

    /// Reads output for up to `ms` milliseconds (less once something came),
    /// and never much longer, however fast the program writes.
    void pump(int ms);
    // Writes all of `text` to the program's input, reading output meanwhile;
    // false when the program stopped reading or `ms` passed.
    bool write(const std::string& text, int ms);
    // Ends the program's input: it reads end of file, as from a pipe that runs dry.
    void closeInput();

    bool started() const {
        return pid > 0;
    }
    // False once the program has ended (its status is then known).
    bool running();
    // True when the program has ended and all its output has been read.
    bool finished();
    // How it ended: "ended with status 3", "was killed by signal 11 (Segmentation fault)".
    std::string howItEnded() const;
    bool exitedWith(int code) const;

    // Ends the program (SIGTERM to its group, SIGKILL after a second) and reaps
    // it; descendants outside its group are stopAdopted's.
    void stop();

    /// The console output kept: all of it up to KEPT_OUTPUT bytes, after
    /// that a tail of at least half as much. It starts at outputStart().
    const std::string& output() const {
        return out;
    }
    /// How many bytes of output came before output() (0 while all is kept).
    size_t outputStart() const {
        return dropped;
    }
    /// How many bytes of output came in all.
    size_t outputEnd() const {
        return dropped + out.size();
    }
    /// Called with each piece of output as it is read, before any is dropped.
    void onOutput(std::function<void(const char*, size_t)> listener) {
        listen = std::move(listener);
    }
    static constexpr size_t KEPT_OUTPUT = size_t(4) << 20;
    pid_t id() const {
        return pid;
    }

private:
    pid_t pid = -1;
    int inFd = -1;
    int outFd = -1;
    bool ended = false;
    int waitStatus = 0;
    std::string out;
    size_t dropped = 0;
    std::function<void(const char*, size_t)> listen;
};

/// Makes this process the parent of every orphaned descendant (a child
/// subreaper), so that a process that left its group (setsid) can still be
/// found and stopped. Call once, before starting anything.
void adoptOrphans();

/// Kills (SIGKILL) and reaps every child of this process but those in
/// `spare`, and whatever those leave behind, until none is left.
void stopAdopted(const std::vector<pid_t>& spare);

#endif
