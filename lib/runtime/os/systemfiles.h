// systemfiles.h: files as the operating system has them: what kind a name
// is, reading one without ever waiting for a writer, and replacing one so
// that a failure never costs the file it would replace. Any thread.
#ifndef VELLO_RUNTIME_OS_SYSTEMFILES_H
#define VELLO_RUNTIME_OS_SYSTEMFILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// What an open file is: only a regular file has a size to go by and can seek.
enum class FileKind { Regular, Folder, Stream };

// A file open for reading; closed when the object goes.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens `path` for reading. A named pipe nobody writes to does not hold
    // the caller here (it then reads as empty); a pipe with a writer is read
    // waiting as usual. False, with nothing open, when the name is missing or
    // unreadable.
    bool open(const std::string& path);

    bool isOpen() const;
    FileKind kind() const;

    // The size of a regular file now; -1 for any other kind or on failure.
    long long size() const;

    // Up to `wanted` bytes into `into`: the count read, 0 at the end, -1 when the read failed.
    long long read(void* into, std::size_t wanted);

    // Moves a regular file's read position; false when it cannot.
    bool seek(long long position);

    // A regular file's read position; -1 when there is none.
    long long position() const;

private:
    void close();

    // A descriptor or a HANDLE, both -1 when none is open.
    std::intptr_t handle = -1;
    FileKind openKind = FileKind::Stream;
};

// One run of bytes of a file, in file order.
struct FilePart {
    const void* data;
    std::size_t size;
};

// What became of a write.
struct FileWriteResult {
    bool written = false;
    std::string reason;  // why not, e.g. "No space left on device"; "" when written
};

// Writes the parts as the whole content of `path`: to a new file beside the
// target, synced, then moved over the target; any failure removes the new
// file and leaves the target as it was. The target itself is never opened,
// so a named pipe or a device under its name cannot block the caller.
//
// Refused, with nothing written: a target that exists and is not a regular
// file (folder, pipe, device), or a regular file the caller may not write.
// A symbolic link is followed: the file it names is replaced, the link stays.
// A replaced file keeps its permission bits (and its owner, where the caller
// may set it); a new file gets what a new file of the caller's gets.
// Hard links to the old file keep the old content.
FileWriteResult replaceFile(const std::string& path, const std::vector<FilePart>& parts);

}  // namespace os

#endif
