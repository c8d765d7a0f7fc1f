// sandbox.h: a submission's programs run under bubblewrap: the system
// read-only, a private copy of the submission's folder, a private /tmp, no
// network, a process namespace of their own and nothing of the checker's.
#ifndef VELLO_CHECK_SANDBOX_H
#define VELLO_CHECK_SANDBOX_H

#include <sys/resource.h>
#include <string>
#include <utility>
#include <vector>

#include "harness/process.h"

struct Sandbox {
    bool enabled = false;
    std::string command = "bwrap";  // VELLO_CHECK_BWRAP names another
    std::string home;               // the private copy, on our side
    std::string homeInside;         // where the program sees it: the submission's own folder
    std::string display;            // ":N", whose socket is the one way out
    // Limits, per program: CPU seconds, address space, processes, file size.
    long cpuSeconds = 60;
    long memoryMb = 4096;  // 0: no limit
    long processes = 256;
    long fileSizeMb = 64;
};

/// The command line that runs `argv` in `folder` (a path inside) under the
/// sandbox, with `environment` (NAME=value) added to ours inside only.
std::vector<std::string> sandboxed(const Sandbox& box, const std::vector<std::string>& argv, const std::string& folder,
                                   const std::vector<std::string>& environment);

/// How to start `argv` in `folder` with `environment` added: in the sandbox
/// when it is enabled, else as it is.
harness::Spawn spawnIn(const Sandbox& box, const std::vector<std::string>& argv, const std::string& folder,
                       const std::vector<std::string>& environment);

/// The environment a sandboxed program gets for its settings and caches.
std::vector<std::string> sandboxEnvironment(const std::string& display);

/// The resource limits of each sandboxed program.
std::vector<std::pair<int, rlim_t>> sandboxLimits(const Sandbox& box);

/// `name` as found on PATH (as it is when it holds a slash or is not found).
std::string onPath(const std::string& name);

/// Starts `true` in the sandbox; false with what it said in `error` when it cannot start.
bool sandboxWorks(const Sandbox& box, std::string& error);

/// Copies the file or folder `from` (links followed, at most `limitBytes`)
/// to `to`; false with the reason in `error`.
bool copyTree(const std::string& from, const std::string& to, long long limitBytes, std::string& error);

/// Removes `path` and everything below it, links not followed.
void removeTree(const std::string& path);

#endif
