// basiclearner.cpp: a learner's build on a system whose layer does not yet
// search a learner's folders or read debug information back (the browser,
// where the page's packed files are the program's folder, and Windows): a
// plain name is opened as given, and errors name no file and line.
#include "runtime/learner.h"

#include <atomic>

namespace {

std::atomic<bool> learnerBuild{false};
std::atomic<bool> learnerDebugBuild{false};

}  // namespace

extern "C" void velloMarkLearnerBuild(int debug, const char* folder) {
    setLearnerBuild(true, debug != 0, folder != nullptr ? folder : "");
}

void setLearnerBuild(bool learner, bool debug, const std::string&) {
    learnerDebugBuild.store(learner && debug);
    learnerBuild.store(learner);
}

bool isLearnerBuild() {
    return learnerBuild.load();
}

bool isLearnerDebugBuild() {
    return learnerDebugBuild.load();
}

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
