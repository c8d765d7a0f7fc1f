// posixfiles.cpp: reading files without waiting for a writer, and replacing
// a file through a synced temporary file beside it. Any thread.
#include "runtime/os/systemfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace os {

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

InputFile::~InputFile() {
    close();
}

namespace {

int descriptorOf(std::intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

void InputFile::close() {
    if (handle >= 0) ::close(descriptorOf(handle));
    handle = -1;
}

bool InputFile::open(const std::string& path) {
    close();
    // Opened without waiting, so a FIFO that nobody writes to cannot hold the
    // program in open(); reads then wait again as usual.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    handle = fd;
    openKind = S_ISREG(info.st_mode) ? FileKind::Regular : S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Stream;
    return true;
}

bool InputFile::isOpen() const {
    return handle >= 0;
}

FileKind InputFile::kind() const {
    return openKind;
}

long long InputFile::size() const {
    struct stat info;
    if (handle < 0 || openKind != FileKind::Regular || ::fstat(descriptorOf(handle), &info) != 0) return -1;
    return static_cast<long long>(info.st_size);
}

long long InputFile::read(void* into, std::size_t wanted) {
    if (handle < 0) return -1;
    ssize_t got;
    do {
        got = ::read(descriptorOf(handle), into, wanted);
    } while (got < 0 && errno == EINTR);
    return static_cast<long long>(got);
}

bool InputFile::seek(long long position) {
    return handle >= 0 && openKind == FileKind::Regular &&
           ::lseek(descriptorOf(handle), static_cast<off_t>(position), SEEK_SET) >= 0;
}

long long InputFile::position() const {
    if (handle < 0 || openKind != FileKind::Regular) return -1;
    return static_cast<long long>(::lseek(descriptorOf(handle), 0, SEEK_CUR));
}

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
    // A new file gets 0666 less the umask, as fopen would give it.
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

}  // namespace os
