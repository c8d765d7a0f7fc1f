// basiclearner.cpp: a learner's build on a system whose layer does not yet
// search a learner's folders or read debug information back (the browser,
// where the page's packed files are the program's folder, and Windows): a
// plain name is opened as given, and errors name no file and line.
#include "runtime/learner.h"

std::string findDataFile(const std::string& name) {
    return name;
}

std::string dataFoldersSearched(const std::string&) {
    return "";
}

std::string learnerCodeLocation() {
    return "";
}

void rememberErrorLocation() {}

std::string errorLocation() {
    return "";
}
