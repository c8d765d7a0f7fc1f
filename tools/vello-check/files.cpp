// files.cpp: mkstemp makes its file 0600 whatever the umask; the mode a new
// file would get is put on the temporary file before it takes the name.
#include "files.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// umask can't be read without setting it, so it is set to 0 and put straight back. A mask of 022
// gives 0644.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool writeFileReplacing(const std::string& path, const std::string& data, std::string& error) {
    // mkstemp replaces the six X's in place. Staying in the target's folder keeps the later rename
    // within one file system.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    int failure = 0;
    while (done < data.size()) {
        // A write may take fewer bytes than asked for, so the loop goes on from `done`.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
            break;
        }
        done += size_t(n);
    }
    if (failure == 0 && fchmod(fd, newFileMode()) != 0) failure = errno;
    // Some write errors show up at close; an earlier failure keeps its own errno.
    if (close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        unlink(temporary.c_str());
        error = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

bool makeFolders(const std::string& folder, std::string& error) {
    // Starting at 1 skips a leading slash: "/a/b" tries "/a", then "/a/b".
    for (size_t at = 1; at <= folder.size(); at++) {
        if (at != folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        struct stat info;
        if (stat(part.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        // EEXIST is accepted because another process may have made the folder since the stat.
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot make the folder " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
