// sandbox.cpp: the bubblewrap command line, and copying a submission so that
// what its program writes never reaches the original.
#include "sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness/process.h"

namespace {

// Turns a Sandbox into a bwrap argument list and resource limits, which spawnIn passes to the
// harness, or hands over the plain command when the sandbox is off. sandboxWorks tries the same
// list with `true` to learn beforehand whether it starts. copyTree and removeTree work on the host
// side, and failures come back as false plus a text. The path below ties two functions together:
// sandboxEnvironment names folders under it and sandboxed creates them in the private /tmp, so
// both lists must agree.
const char* const XDG = "/tmp/.vello-check";

bool isDirectory(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// `left` is the allowance for the whole tree, shared by reference, so each file uses up what the
// earlier ones left. A failed copy leaves its partial file in place.
bool copyFile(const std::string& from, const std::string& to, mode_t mode, long long& left, std::string& error) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "cannot read " + from + ": " + std::strerror(errno);
        return false;
    }
    // O_EXCL refuses a target that already exists, even a link; the mask drops the setuid, setgid
    // and sticky bits.
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (out < 0) {
        error = "cannot write " + to + ": " + std::strerror(errno);
        close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    ssize_t n;
    while (ok && (n = read(in, buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            // A read cut short by a signal is tried again; other errors end the loop.
            ok = errno == EINTR;
            continue;
        }
        // Charged before writing: with 10 bytes left, a read of 11 gives -1 and that block is not
        // written, while a file that fits exactly ends at 0 and passes.
        left -= n;
        ok = left >= 0 && write(out, buffer, size_t(n)) == n;
    }
    if (!ok) error = left < 0 ? "the submission is too large to copy" : "cannot copy " + from;
    close(in);
    if (close(out) != 0) ok = false;
    return ok;
}

// stat follows links, so a linked file arrives as a plain file and a linked folder as a real
// folder with its contents.
bool copyInto(const std::string& from, const std::string& to, int depth, long long& left, std::string& error) {
    struct stat info;
    if (stat(from.c_str(), &info) != 0) return true;  // a link to nothing stays out
    if (S_ISREG(info.st_mode)) return copyFile(from, to, info.st_mode, left, error);
    if (!S_ISDIR(info.st_mode)) return true;  // devices, sockets and pipes stay out
    // The starting folder has depth 0, so folders at depth 32 are still copied and one at 33
    // fails. Without this, a link to a folder above would nest copies inside copies.
    if (depth > 32) {
        error = "the submission's folders lie too deep (a link to a folder above?)";
        return false;
    }
    // Owner rights while it is being filled; the source's mode comes at the end.
    if (mkdir(to.c_str(), 0700) != 0) {
        error = "cannot make " + to + ": " + std::strerror(errno);
        return false;
    }
    DIR* d = opendir(from.c_str());
    if (!d) {
        error = "cannot read " + from + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    while (dirent* e = ok ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        ok = copyInto(from + "/" + name, to + "/" + name, depth + 1, left, error);
    }
    closedir(d);
    // Only now, since a source mode such as 0555 would have kept entries from being created
    // inside.
    chmod(to.c_str(), info.st_mode & 0777);
    return ok;
}

// A nonzero result stops nftw, so the first entry that cannot be removed ends the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

}  // namespace

bool copyTree(const std::string& from, const std::string& to, long long limitBytes, std::string& error) {
    long long left = limitBytes;
    return copyInto(from, to, 0, left, error);
}

void removeTree(const std::string& path) {
    // A copied folder may have lost its owner's write right.
    if (isDirectory(path) && !isLink(path)) {
        nftw(
            path.c_str(),
            [](const char* p, const struct stat* s, int type, struct FTW*) {
                // 0555 becomes 0755, so the second walk can delete the entries inside. With
                // FTW_PHYS a link is not reported as FTW_D, which matters because chmod would
                // change the link's target.
                if (type == FTW_D) chmod(p, (s->st_mode & 0777) | 0700);
                return 0;
            },
            16, FTW_PHYS);
    }
    // FTW_DEPTH visits the contents before their folder, as a folder must be empty to be removed.
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> sandboxEnvironment(const std::string& display) {
    std::string x = XDG;
    return {"DISPLAY=" + display,
            "GSETTINGS_BACKEND=memory",
            "NO_AT_BRIDGE=1",
            "HOME=" + x + "/home",
            "TMPDIR=/tmp",
            "XDG_CONFIG_HOME=" + x + "/config",
            "XDG_CACHE_HOME=" + x + "/cache",
            "XDG_DATA_HOME=" + x + "/data",
            "XDG_RUNTIME_DIR=" + x + "/run"};
}

std::vector<std::pair<int, rlim_t>> sandboxLimits(const Sandbox& box) {
    // Sizes are given in megabytes and shifted to bytes: 64 << 20 is 67108864. A core limit of 0
    // means no core dumps.
    std::vector<std::pair<int, rlim_t>> limits = {{RLIMIT_CPU, rlim_t(box.cpuSeconds)},
                                                  {RLIMIT_NPROC, rlim_t(box.processes)},
                                                  {RLIMIT_FSIZE, rlim_t(box.fileSizeMb) << 20},
                                                  {RLIMIT_CORE, 0}};
    // None at 0: a program built with AddressSanitizer reserves terabytes.
    if (box.memoryMb > 0) limits.push_back({RLIMIT_AS, rlim_t(box.memoryMb) << 20});
    return limits;
}

// bwrap carries out its mount options in the order given, and a later mount hides what lies
// beneath it, so the order of these steps matters.
std::vector<std::string> sandboxed(const Sandbox& box, const std::vector<std::string>& argv, const std::string& folder,
                                   const std::vector<std::string>& environment) {
    std::vector<std::string> a = {box.command, "--unshare-all", "--die-with-parent", "--new-session", "--ro-bind",
                                  "/usr",      "/usr",          "--ro-bind",         "/etc",          "/etc"};
    // The merged-/usr links (/bin -> usr/bin) or, on an older system, the folders.
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/opt"}) {
        char target[4096];
        // readlink adds no end mark, hence the explicit length below. It returns -1 for a real
        // folder, which is then bound, and for a missing one, which is skipped.
        ssize_t n = readlink(top, target, sizeof target - 1);
        if (n > 0) {
            a.insert(a.end(), {"--symlink", std::string(target, size_t(n)), top});
        } else if (isDirectory(top)) {
            a.insert(a.end(), {"--ro-bind", top, top});
        }
    }
    // The fonts' cache, or every program would scan the fonts afresh.
    if (isDirectory("/var/cache/fontconfig"))
        a.insert(a.end(), {"--ro-bind", "/var/cache/fontconfig", "/var/cache/fontconfig"});
    // --size applies to the --tmpfs that follows: 268435456 bytes. This mount must precede the
    // folders, socket and home below, or it would cover them.
    a.insert(a.end(), {"--dev", "/dev", "--proc", "/proc", "--size", std::to_string(256L << 20), "--tmpfs", "/tmp"});
    for (const char* sub : {"home", "config", "cache", "data", "run"})
        a.insert(a.end(), {"--perms", "0700", "--dir", std::string(XDG) + "/" + sub});
    // ":1" becomes /tmp/.X11-unix/X1; a display with a host name in front gets no socket.
    if (!box.display.empty() && box.display[0] == ':') {
        std::string socket = "/tmp/.X11-unix/X" + box.display.substr(1);
        a.insert(a.end(), {"--ro-bind", socket, socket});
    }
    // Writable, unlike the system folders, and after the /tmp mount so that a homeInside below
    // /tmp stays visible.
    if (!box.home.empty()) a.insert(a.end(), {"--bind", box.home, box.homeInside});
    if (!folder.empty()) a.insert(a.end(), {"--chdir", folder});
    // Set by bubblewrap inside, so bubblewrap itself keeps ours (and can be
    // told from other processes by it).
    for (const std::string& entry : environment) {
        // Split at the first '=', so "A=b=c" sets A to "b=c"; an entry without one is dropped.
        size_t eq = entry.find('=');
        if (eq != std::string::npos) a.insert(a.end(), {"--setenv", entry.substr(0, eq), entry.substr(eq + 1)});
    }
    // Last, because bwrap must still create mount points in the root before this. It does not
    // reach the mounts below, so /tmp and the home stay writable. "--" keeps the program's
    // arguments from being read as bwrap options.
    a.insert(a.end(), {"--remount-ro", "/", "--"});
    a.insert(a.end(), argv.begin(), argv.end());
    return a;
}

harness::Spawn spawnIn(const Sandbox& box, const std::vector<std::string>& argv, const std::string& folder,
                       const std::vector<std::string>& environment) {
    harness::Spawn how;
    if (box.enabled) {
        // Folder and environment travel as --chdir and --setenv here, so their fields in `how`
        // stay unset.
        how.argv = sandboxed(box, argv, folder, environment);
        how.limits = sandboxLimits(box);
    } else {
        how.argv = argv;
        how.environment = environment;
        how.folder = folder;
    }
    return how;
}

std::string onPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // `<=` lets an empty last entry count, which means the current folder: "/bin:" tries
    // /bin/name, then ./name.
    for (size_t at = 0; at <= folders.size();) {
        size_t end = std::min(folders.find(':', at), folders.size());
        std::string candidate = (end > at ? folders.substr(at, end - at) : ".") + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return name;
}

bool sandboxWorks(const Sandbox& box, std::string& error) {
    Sandbox bare = box;
    // The probe needs neither a copied submission nor an X socket, so it can run before either
    // exists.
    bare.home.clear();
    bare.display.clear();
    harness::Program probe;
    harness::Spawn how;
    how.argv = sandboxed(bare, {"true"}, "", {});
    how.limits = sandboxLimits(box);
    if (!probe.start(how, error)) return false;
    probe.closeInput();
    // Bounded, so a sandbox that hangs is stopped after 1000 rounds and reported as not working.
    for (int i = 0; i < 1000 && !probe.finished(); i++) probe.pump(10);
    probe.stop(0);
    if (probe.exitedWith(0)) return true;
    std::string said = probe.output();
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    error = box.command + " " + probe.howItEnded() + (said.empty() ? "" : ": " + said.substr(0, 300));
    return false;
}
