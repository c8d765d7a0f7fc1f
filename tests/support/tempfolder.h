// tempfolder.h: fresh scratch folders for tests, under TMPDIR when it is
// set (as ctest, CI and sandboxes set it), else /tmp. Header only.
#ifndef VELLO_TESTS_TEMPFOLDER_H
#define VELLO_TESTS_TEMPFOLDER_H

#include <stdlib.h>

#include <cstdlib>
#include <string>

// The folder scratch files go under.
inline std::string tempRoot() {
    const char* base = std::getenv("TMPDIR");
    return std::string(base != nullptr && *base != '\0' ? base : "/tmp");
}

// A new empty folder named `prefix` plus a unique suffix under tempRoot();
// "" if it cannot be made.
inline std::string makeTempFolderNamed(const std::string& prefix) {
    std::string pattern = tempRoot() + "/" + prefix + "-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) return "";
    return pattern;
}

#endif
