// report.h: what a run of check files found, as report lines, JUnit XML and
// CSV, and the results folders the evidence goes into.
#ifndef VELLO_CHECK_REPORT_H
#define VELLO_CHECK_REPORT_H

#include <string>
#include <vector>

#include "checkfile.h"
#include "runner.h"

struct StepLine {
    const Step* step;
    StepResult result;
    bool ran;
};

struct CheckReport {
    const CheckFile* file;
    const Check* check;
    std::vector<StepLine> steps;
    StepResult end;  // the end of the check: an error nobody expected
    bool endFailed = false;
    bool failed = false;
    double seconds = 0;
};

/// Text for XML: valid UTF-8 stays, other bytes are taken as Latin-1.
std::string xmlText(const std::string& text);
std::string csvField(const std::string& text);
/// "FILE" or "FILE: check NAME".
std::string checkTitle(const CheckReport& r);
/// The first failure of the reports: where, and why.
void firstFailure(const std::vector<CheckReport>& reports, std::string& where, std::string& why);
/// One JUnit test suite, one test case per check.
std::string testsuite(const std::string& name, const std::vector<CheckReport>& reports);
std::string junitDocument(const std::string& suites, int tests, int failures, double seconds);

/// A file name made of `text`: letters, digits, '-', '_' and '.' stay.
std::string safeName(const std::string& text);
std::string baseName(std::string path);
/// The results folder of each check: DIR/<file>[/<check>].
std::vector<std::vector<std::string>> resultFolders(const std::string& out, const std::vector<CheckFile>& files);

struct Totals {
    int stepsOk = 0, stepsFailed = 0, stepsNotRun = 0, checksFailed = 0;
};

/// Runs every check of `files` on the X session, one report line per step
/// on standard output; the evidence of check c of file f goes into folders[f][c].
std::vector<CheckReport> runCheckFiles(const std::vector<CheckFile>& files, XSession& x, const Settings& settings,
                                       const std::vector<std::vector<std::string>>& folders, Totals& totals);

/// The program group of the check that runs (for clean-up when the X server is lost).
extern pid_t programGroup;

#endif
