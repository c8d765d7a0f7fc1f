// grading.h: a class's submissions graded at once. Each is checked by a
// checker process of its own; its programs run in a sandbox, the checker
// sends its findings to us through a pipe, and only we write the results.
#ifndef VELLO_CHECK_GRADING_H
#define VELLO_CHECK_GRADING_H

#include <string>
#include <vector>

#include "checkfile.h"
#include "runner.h"

struct GradeOptions {
    Settings settings;              // the time limit, the results folder, the sandbox's limits
    std::string junit;              // a copy of the class's JUnit report
    std::string as = "SUBMISSION";  // the variable that names the submission
    int jobs = 0;                   // 0: the number of cores
    bool sandbox = true;
    std::string build;  // a shell command that builds each submission in its folder, before its checks
    int buildTimeoutMs = 300000;
    std::vector<std::string> submissions;
};

/// Grades every submission; the exit status of vello-check.
int gradeClass(const GradeOptions& options, const std::vector<CheckFile>& files);

#endif
