// learner.h: what a learner's own build (vello run, a starter project, any
// vello_add_program against the installed package) adds to a program: the
// data-file search, and in a debug build the learner's file and line for
// errors and crashes. VelloLib's own programs never turn it on.
#ifndef VELLO_RUNTIME_LEARNER_H
#define VELLO_RUNTIME_LEARNER_H

#include <string>

/// Called by the small source the learner's build adds to the program, before
/// main: debug is nonzero in a debug build, dataFolder is the installed data
/// folder (EnglishWords.dat).
extern "C" void velloMarkLearnerBuild(int debug, const char* dataFolder);

// What velloMarkLearnerBuild records; also for tests, which turn a learner's
// build on and off again.
void setLearnerBuild(bool learner, bool debug, const std::string& dataFolder);

// True in a program built as a learner's program.
bool isLearnerBuild();

// True in a learner's debug build, where errors and crashes name the
// learner's file and line.
bool isLearnerDebugBuild();

// The installed data folder a learner's build was given ("" otherwise).
std::string learnerDataFolder();

// The file a program means by name: as given outside a learner's build, or
// when the name has a folder part or no such file is found; otherwise the
// first of the name beside the program, in the current folder, in the
// installed data folder that exists.
std::string findDataFile(const std::string& name);

// The folders findDataFile looks in, for an error message: "" outside a
// learner's build or for a name with a folder part, else " (looked in A, B
// and C)".
std::string dataFoldersSearched(const std::string& name);

// Where the learner's own code is on the calling thread's stack, as
// "quiz.cpp:12 in applicationMain"; "" outside a learner's debug build or
// when no frame of it has debug information.
std::string learnerCodeLocation();

// Remembers learnerCodeLocation() for the error being raised on this thread;
// error calls it before it throws.
void rememberErrorLocation();

// What rememberErrorLocation kept last on this thread ("" when nothing).
std::string errorLocation();

#endif
