// process.h: starting a program under test and stopping it with all it
// started: its standard streams as pipes, files or a pseudo-terminal, its
// environment and folder, its own process group, waits with a time limit and
// a bounded copy of its output. Shared by vello-check and the tests.
#ifndef VELLO_HARNESS_PROCESS_H
#define VELLO_HARNESS_PROCESS_H

#include <sys/resource.h>
#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace harness {

/// What one of the child's standard streams is connected to.
enum class Stream {
    Pipe,     ///< a pipe to us (for standard error: a pipe of its own)
    Output,   ///< standard error only: the pipe of standard output, in the order written
    Inherit,  ///< ours, as it is
    Closed,   ///< no such descriptor at all
    DevNull,  ///< /dev/null
    DevFull,  ///< /dev/full (every write fails with ENOSPC)
    Folder,   ///< a folder opened for reading (every read and write fails with EISDIR or EBADF)
};

/// How spawn starts a program; the defaults are vello-check's.
struct Spawn {
    std::vector<std::string> argv;         ///< the program (a path, not looked up on PATH) and its arguments
    std::string folder;                    ///< its working folder; empty keeps ours
    std::vector<std::string> environment;  ///< NAME=value entries added to our environment
    Stream in = Stream::Pipe;              ///< standard input
    Stream out = Stream::Pipe;             ///< standard output
    Stream err = Stream::Output;           ///< standard error
    bool terminal = false;                 ///< all three on a new pseudo-terminal instead (in, out, err ignored)
    unsigned short rows = 24;              ///< the pseudo-terminal's size, with `terminal`
    unsigned short columns = 80;           ///< the pseudo-terminal's width, with `terminal`
    bool ownGroup = true;                  ///< a process group of its own, so stopping it reaches its children
    bool dieWithParent = true;             ///< SIGKILL when the thread that started it ends (PR_SET_PDEATHSIG)
    bool ignoreSigpipe = false;            ///< start with SIGPIPE ignored (else its default)
    bool noCoreFiles = false;              ///< RLIMIT_CORE 0, for tests that send SIGQUIT or SIGABRT
    rlim_t memoryLimit = 0;                ///< an address-space limit (RLIMIT_AS) when above 0
    /// Further resource limits (RLIMIT_CPU, RLIMIT_NPROC, ...), soft and hard alike
    /// but for RLIMIT_CPU, whose hard limit is a second later: SIGXCPU says
    /// why before SIGKILL comes.
    std::vector<std::pair<int, rlim_t>> limits;
    /// Run in the child instead of argv (argv may then be empty): its result
    /// is the child's exit status. Only for a process with one thread.
    std::function<int()> body;
};

/// Our ends of a spawned program's streams; -1 where there is none.
struct Spawned {
    pid_t pid = -1;  ///< the program
    int in = -1;     ///< writes to its standard input (with a terminal: the terminal's master side)
    int out = -1;    ///< reads its standard output (with a terminal: the same master side as `in`)
    int err = -1;    ///< reads its standard error (Stream::Pipe only)
};

/// Starts a program as `how` says. All our ends are close-on-exec and
/// blocking. False with the reason in `error` when no process starts or the
/// program cannot be executed (then nothing is left running).
bool spawn(const Spawn& how, Spawned& started, std::string& error);

/// Waits up to `ms` milliseconds (0: just looks) for `pid` to end; true with
/// its waitpid status once it has, false while it still runs.
bool waitForEnd(pid_t pid, int ms, int& status);

/// The program under check: the standard streams through pipes (standard
/// error merged into standard output unless the Spawn says otherwise), read
/// as they come.
class Program {
public:
    Program() = default;
    ~Program();  ///< stops the program if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Starts argv[0] in `folder` with `environment` (NAME=value) added to
    /// ours, standard error merged into standard output. False with the
    /// reason in `error` when it cannot be started.
    bool start(const std::vector<std::string>& argv, const std::string& folder,
               const std::vector<std::string>& environment, std::string& error);
    /// Starts a program as `how` says (no terminal; standard input a pipe);
    /// false with the reason in `error`.
    bool start(const Spawn& how, std::string& error);

    /// Reads output for up to `ms` milliseconds (less once something came),
    /// and never much longer, however fast the program writes.
    void pump(int ms);
    /// Writes all of `text` to the program's input, reading output meanwhile;
    /// false when the program stopped reading or `ms` passed.
    bool write(const std::string& text, int ms);
    /// Ends the program's input: it reads end of file, as from a pipe that runs dry.
    void closeInput();

    /// True once start succeeded.
    bool started() const {
        return pid > 0;
    }
    /// False once the program has ended (its status is then known).
    bool running();
    /// True when the program has ended and all its output has been read.
    bool finished();
    /// True while a pipe from the program is open (more output may come).
    bool reading() const {
        return outFd >= 0 || errFd >= 0;
    }
    /// How it ended: "ended with status 3", "was killed by signal 11 (Segmentation fault)".
    std::string howItEnded() const;
    /// True when it has ended with exit status `code`.
    bool exitedWith(int code) const;
    /// The waitpid status once it has ended (0 before).
    int status() const {
        return waitStatus;
    }

    /// Ends the program (SIGTERM to its group, SIGKILL after `graceMs`, at
    /// once with 0) and reaps it; descendants outside its group are
    /// stopAdopted's.
    void stop(int graceMs = 1000);

    /// The console output kept: all of it up to keptOutput bytes, after
    /// that a tail of at least half as much. It starts at outputStart().
    const std::string& output() const {
        return out;
    }
    /// Standard error, with Stream::Pipe for it (bounded as output()).
    const std::string& errors() const {
        return err;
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
    /// Set before start when the program is a wrapper that reports a child
    /// killed by signal N as exit status 128 + N (as shells and sandboxes do).
    bool statusCarriesSignal = false;
    /// How much output is kept by default.
    static constexpr size_t KEPT_OUTPUT = size_t(4) << 20;
    /// How much output this program keeps (SIZE_MAX: all of it); set before start.
    size_t keptOutput = KEPT_OUTPUT;
    /// The program's process id, or -1 before start.
    pid_t id() const {
        return pid;
    }

private:
    void readFrom(int& fd, std::string& sink, bool isOutput);

    pid_t pid = -1;
    int inFd = -1;
    int outFd = -1;
    int errFd = -1;
    bool ended = false;
    bool grouped = true;
    int waitStatus = 0;
    std::string out;
    std::string err;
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

}  // namespace harness

#endif
