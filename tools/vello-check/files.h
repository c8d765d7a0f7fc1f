// files.h: the files vello-check writes (references, evidence, reports).
#ifndef VELLO_CHECK_FILES_H
#define VELLO_CHECK_FILES_H

#include <string>

/// Writes `data` to `path` through a temporary file in the same folder, so a
/// failed write leaves an existing file as it was. The file gets the mode a
/// new file gets (0666 less the umask), readable by others as the umask
/// allows. False with the reason in `error`.
bool writeFileReplacing(const std::string& path, const std::string& data, std::string& error);

/// Makes `folder` and the folders above it that are missing (mode 0777 less
/// the umask); false with the reason in `error`.
bool makeFolders(const std::string& folder, std::string& error);

#endif
