// weblearner.cpp: a learner's build in a page. The page's packed files are
// the program's folder, so a plain name is opened as given and there is no
// other folder to search; no debug information is read back in a page, so
// errors and crashes name no file and line.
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
