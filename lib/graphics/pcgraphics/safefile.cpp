// safefile.cpp: replacing a file through a synced temporary file beside it.
#include "graphics/pcgraphics/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace pcgraphics {

namespace {

FileWriteResult failed(const std::string& reason) {
    FileWriteResult result;
    result.reason = reason;
    return result;
}

FileWriteResult failedWithErrno(int code) {
    return failed(std::strerror(code));
}

// The process's umask, read without changing it (umask() would, for a
// moment, for every thread).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const FilePart& part) {
    const char* at = static_cast<const char*>(part.data);
    std::size_t left = part.size;
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is on the disk only once the folder is; a failure here loses
// nothing that was there before, so it is not reported.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileWriteResult replaceFile(const std::string& path, const std::vector<FilePart>& parts) {
    if (path.empty() || path.back() == '/') return failedWithErrno(path.empty() ? ENOENT : EISDIR);

    std::string target = path;
    struct stat info;
    bool exists = ::stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return failedWithErrno(errno);
    struct stat link;
    if (!exists && ::lstat(path.c_str(), &link) == 0) return failedWithErrno(ENOENT);  // a link to nowhere
    if (exists) {
        if (!S_ISREG(info.st_mode)) return failed("not a regular file");
        // As fopen would: a file the caller may not write is not replaced.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return failedWithErrno(errno);
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(path.c_str(), resolved) == nullptr) return failedWithErrno(errno);
            target = resolved;
        }
    }

    // Hidden, and short enough for any name the target itself may have.
    std::string temporary = folderOf(target) + "/." + baseOf(target).substr(0, 200) + ".XXXXXX";
    int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return failedWithErrno(errno);
    mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~currentUmask());
    if (exists && ::fchown(fd, info.st_uid, info.st_gid) != 0) {
        // Only the owner's group or root may keep another owner; the file is
        // then the caller's, as a new one would be.
    }
    bool ok = ::fchmod(fd, mode) == 0;
    for (const FilePart& part : parts) {
        if (!ok) break;
        ok = writeAll(fd, part);
    }
    ok = ok && ::fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return failedWithErrno(code);
    }
    syncFolder(folderOf(target));
    FileWriteResult result;
    result.written = true;
    return result;
}

}  // namespace pcgraphics
