// learnerbuild.cpp: whether this program is a learner's build, and the
// installed data folder it was given; the same on every system.
#include <atomic>

#include "runtime/learner.h"

namespace {

std::atomic<bool> learnerBuild{false};
std::atomic<bool> learnerDebugBuild{false};

std::string& dataFolder() {
    static std::string* folder = new std::string();  // outlives static destructors
    return *folder;
}

}  // namespace

extern "C" void velloMarkLearnerBuild(int debug, const char* folder) {
    setLearnerBuild(true, debug != 0, folder != nullptr ? folder : "");
}

void setLearnerBuild(bool learner, bool debug, const std::string& folder) {
    dataFolder() = folder;
    learnerDebugBuild.store(learner && debug);
    learnerBuild.store(learner);
}

bool isLearnerBuild() {
    return learnerBuild.load();
}

bool isLearnerDebugBuild() {
    return learnerDebugBuild.load();
}

std::string learnerDataFolder() {
    return dataFolder();
}
