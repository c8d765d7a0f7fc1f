// safefile.h: writing a whole file so that a failure never costs the file it
// would replace. The bytes go to a new file beside the target, which is
// synced and then renamed over the target; any failure removes the new file
// and leaves the target as it was. The target itself is never opened, so a
// named pipe or a device under its name cannot block the caller.
// Any thread; no toolkit needed.
#ifndef VELLO_PCGRAPHICS_SAFEFILE_H
#define VELLO_PCGRAPHICS_SAFEFILE_H

#include <cstddef>
#include <string>
#include <vector>

namespace pcgraphics {

// One run of bytes of the file, in file order.
struct FilePart {
    const void* data;
    std::size_t size;
};

// What became of a write.
struct FileWriteResult {
    bool written = false;
    std::string reason;  // why not, e.g. "No space left on device"; "" when written
};

// Writes the parts as the whole content of `path`.
//
// Refused, with nothing written: a target that exists and is not a regular
// file (folder, pipe, device), or a regular file the caller may not write.
// A symbolic link is followed: the file it names is replaced, the link stays.
// A replaced file keeps its permission bits (and its owner, where the caller
// may set it); a new file gets 0666 less the umask, as fopen would give it.
// Hard links to the old file keep the old content.
FileWriteResult replaceFile(const std::string& path, const std::vector<FilePart>& parts);

}  // namespace pcgraphics

#endif
