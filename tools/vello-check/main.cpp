// vello-check: runs check files (scripted console dialogue, window input and
// pictures) against programs under a private X server and reports each step;
// with --each, against every submission of a class, several at once.
//
// Exit status: 0 when every check passed, 1 when one failed, 2 when a check
// file cannot be read or the checker cannot start.
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "checkfile.h"
#include "files.h"
#include "grading.h"
#include "report.h"
#include "runner.h"
#include "session.h"

using harness::stopAdopted;

namespace {

// Turns the command line into options, reads all the check files, and then takes one of two ways.
// Without --each, runChecks runs the checks in this process on one X session and writes the
// console summary, the JUnit file and the CSV row. With --each, the settings, the sandbox limits
// and the list of submissions are handed to gradeClass, whose result becomes the exit status.
// Malformed options and unreadable check files end the run with status 2 before any check starts.
const char* USAGE =
    "usage: vello-check [OPTIONS] CHECKFILE...\n"
    "       vello-check [OPTIONS] --out DIR [--jobs N] [--as NAME] CHECKFILE... --each SUBMISSION...\n"
    "\n"
    "Runs the check files against a program under a private X server and reports\n"
    "every step; with --each, against every submission, each with its own server.\n"
    "\n"
    "  --record           write the reference pictures and transcripts instead of comparing\n"
    "  --timeout SECONDS  how long any one wait may take (10 by default)\n"
    "  --junit FILE       also write the results as JUnit XML\n"
    "  --out DIR          write what the checks saw (pictures, differences, console) into DIR\n"
    "  --display :N       use this X server instead of a private Xvfb (not with --each)\n"
    "  --name NAME        the run's name in the JUnit file and the summary row\n"
    "  --summary FILE     write the run's result as one CSV row\n"
    "  --each SUBMISSION...  run the check files once for every submission that follows\n"
    "  --as NAME          the variable that names the submission (SUBMISSION by default)\n"
    "  --jobs N           how many submissions run at once (the number of cores by default)\n"
    "  --build COMMAND    build each submission first, in its sandbox and folder (sh -c COMMAND)\n"
    "  --build-timeout S  how long a build may take (300 s by default)\n"
    "  --no-sandbox       run the submissions' programs without a sandbox, with your rights\n"
    "  --cpu-limit S, --memory-limit MB, --process-limit N, --file-size-limit MB\n"
    "                     the sandbox's limits per program (60 s, 4096 MB, 256, 64 MB)\n"
    "  --help             print this and end\n"
    "\n"
    "Exit status: 0 when every check passed, 1 when one failed, 2 when a check file\n"
    "is malformed or the checker cannot start. See vello-check(1).\n";


// `settings` serves both ways of running; main copies it into `grading` once parsing is done.
// `display`, `name` and `summary` are read only by runChecks, apart from the test that refuses
// --display with --each.
struct Options {
    Settings settings;
    std::string junit, display, name, summary;
    bool each = false;
    GradeOptions grading;
    std::vector<std::string> paths;
};

// Works on a copy of the settings, because the programs' environment is known only once the
// session is up. Status 2 means that the setup or the writing of a report failed, 1 that a check
// failed or the run was interrupted.
int runChecks(const Options& options, const std::vector<CheckFile>& files) {
    Settings settings = options.settings;
    takeSignalsAndOrphans();

    std::string error;
    if (!settings.outFolder.empty() && !makeFolders(settings.outFolder, error)) {
        std::cerr << "vello-check: " << error << "\n";
        return 2;
    }
    // Settings, caches and the file chooser's history of the programs go to
    // a folder of ours, not to the user's home.
    std::string scratch = makeScratch(error);
    if (scratch.empty()) {
        std::cerr << "vello-check: " << error << "\n";
        return 2;
    }
    XSession x;
    // The scratch folder exists from here on, so a way out has to remove it.
    if (!startSession(x, options.display, error)) {
        std::cerr << "vello-check: " << error << "\n";
        removeScratch();
        return 2;
    }
    // This needs both the display of the started session and the scratch folder, so it cannot move
    // further up.
    settings.environment = programEnvironment(x.display(), scratch);

    Totals totals;
    std::vector<CheckReport> reports =
        runCheckFiles(files, x, settings, resultFolders(settings.outFolder, files), totals);
    // The order matters: the X server goes first, then any remaining children, with none spared,
    // and the scratch folder last, when the programs that used it have been stopped. Between
    // checks, by contrast, runCheck spares the server.
    x.shutdown();
    stopAdopted({});
    removeScratch();
    size_t checks = reports.size();
    int checksFailed = totals.checksFailed;
    std::cout << "vello-check: " << files.size() << " check file" << (files.size() == 1 ? "" : "s");
    // A file can hold several checks, and the number of checks is shown only when it differs from
    // the number of files: "2 check files (5 checks), 4 passed, 1 failed".
    if (checks != files.size()) std::cout << " (" << checks << " checks)";
    std::cout << ", " << checks - checksFailed << " passed, " << checksFailed << " failed; steps: " << totals.stepsOk
              << " ok, " << totals.stepsFailed << " FAIL, " << totals.stepsNotRun << " not run"
              << (interrupted ? "; interrupted" : "") << std::endl;
    // An interrupted run is never a success, even if no check had failed by then.
    int status = checksFailed == 0 && !interrupted ? 0 : 1;
    if (!options.junit.empty()) {
        double seconds = 0;
        for (const CheckReport& r : reports) seconds += r.seconds;
        std::string xml = junitDocument(testsuite(options.name.empty() ? "vello-check" : options.name, reports),
                                        int(checks), checksFailed, seconds);
        if (!writeFileReplacing(options.junit, xml, error)) {
            std::cerr << "vello-check: " << error << "\n";
            // A report that cannot be written overrides the checks' own status, and the summary
            // row is still attempted afterwards.
            status = 2;
        }
    }
    if (!options.summary.empty()) {
        std::string where, why;
        // Both strings stay empty when no check failed, so the row of a passing run ends in two
        // empty quoted fields, as in "ann","passed",5,0,"","".
        firstFailure(reports, where, why);
        std::ostringstream row;
        row << csvField(options.name) << "," << (status == 0 ? "passed" : "failed") << "," << checks - checksFailed
            << "," << checksFailed << "," << csvField(where) << "," << csvField(why) << "\n";
        if (!writeFileReplacing(options.summary, row.str(), error)) {
            std::cerr << "vello-check: " << error << "\n";
            status = 2;
        }
    }
    return status;
}

// A whole number from `low` to `high` for option `name`, else a complaint.
bool limitValue(const char* name, const char* text, long low, long high, long& out) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    // Trailing characters are refused, as in "12x". A number too large for long is clamped by
    // strtol to the largest long, which the range test then refuses. `out` changes only on
    // success.
    if (*end != '\0' || n < low || n > high) {
        std::cerr << "vello-check: " << name << " needs a number from " << low << " to " << high << "\n";
        return false;
    }
    out = n;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    Sandbox box;
    const char* bwrap = std::getenv("VELLO_CHECK_BWRAP");
    // The environment variable replaces the default command; an empty value counts as unset.
    if (bwrap && *bwrap) box.command = bwrap;
    box.command = onPath(box.command);
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // An option that needs a value but comes last matches none of the branches for options
        // with values. It falls through to the unknown-option branch, whose message therefore
        // mentions a missing value too.
        bool hasValue = i + 1 < argc;
        if (a == "--record") {
            options.settings.record = true;
        } else if (a == "--junit" && hasValue) {
            options.junit = argv[++i];
        } else if (a == "--display" && hasValue) {
            options.display = argv[++i];
        } else if (a == "--out" && hasValue) {
            options.settings.outFolder = argv[++i];
        } else if (a == "--name" && hasValue) {
            options.name = argv[++i];
        } else if (a == "--summary" && hasValue) {
            options.summary = argv[++i];
        } else if (a == "--build" && hasValue) {
            options.grading.build = argv[++i];
        } else if (a == "--build-timeout" && hasValue) {
            long s;
            if (!limitValue("--build-timeout", argv[++i], 1, 86400, s)) return 2;
            // The upper limit of 86400 s gives 86,400,000 ms, which fits an int.
            options.grading.buildTimeoutMs = int(s * 1000);
        } else if (a == "--no-sandbox") {
            options.grading.sandbox = false;
        } else if (a == "--cpu-limit" && hasValue) {
            if (!limitValue("--cpu-limit", argv[++i], 1, 86400, box.cpuSeconds)) return 2;
        } else if (a == "--memory-limit" && hasValue) {
            if (!limitValue("--memory-limit", argv[++i], 0, 1L << 20, box.memoryMb)) return 2;
        } else if (a == "--process-limit" && hasValue) {
            if (!limitValue("--process-limit", argv[++i], 1, 100000, box.processes)) return 2;
        } else if (a == "--file-size-limit" && hasValue) {
            if (!limitValue("--file-size-limit", argv[++i], 1, 1L << 20, box.fileSizeMb)) return 2;
        } else if (a == "--as" && hasValue) {
            std::string& as = options.grading.as;
            as = argv[++i];
            // A name must be non-empty and must not begin with a digit: "2ND" is refused, "_2ND"
            // accepted. The casts matter because isdigit and isalnum are undefined for negative
            // char values.
            bool valid = !as.empty() && !isdigit(static_cast<unsigned char>(as[0]));
            for (char c : as) valid = valid && (isalnum(static_cast<unsigned char>(c)) || c == '_');
            if (!valid) {
                std::cerr << "vello-check: --as needs a variable name (letters, digits and _)\n";
                return 2;
            }
        } else if (a == "--jobs" && hasValue) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // 0 is refused here because it stands for "not given" until the number of cores is
            // filled in below.
            if (*end != '\0' || n < 1 || n > 1024) {
                std::cerr << "vello-check: --jobs needs a number from 1 to 1024\n";
                return 2;
            }
            options.grading.jobs = int(n);
        } else if (a == "--timeout" && hasValue) {
            char* end = nullptr;
            double s = std::strtod(argv[++i], &end);
            // The condition is written as a negation so that "nan", which strtod accepts, is
            // refused as well: every comparison with it is false.
            if (*end != '\0' || !(s > 0 && s <= 86400)) {
                std::cerr << "vello-check: --timeout needs a number of seconds above 0\n";
                return 2;
            }
            // Fractions are kept to the millisecond: 2.5 becomes 2500.
            options.settings.timeoutMs = int(std::lround(s * 1000));
        } else if (a == "--help" || a == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (a == "--each") {
            options.each = true;
            // Everything after --each is a submission, even if it looks like an option, so the
            // other options must come before it. The inner loop uses up the arguments and thereby
            // ends the outer one.
            for (i++; i < argc; i++) options.grading.submissions.push_back(argv[i]);
        } else if (a == "--") {
            // After "--" a check file's name may begin with a dash; --each alone keeps its
            // meaning.
            for (i++; i < argc; i++) {
                if (std::string(argv[i]) == "--each") {
                    options.each = true;
                    for (i++; i < argc; i++) options.grading.submissions.push_back(argv[i]);
                } else {
                    options.paths.push_back(argv[i]);
                }
            }
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "vello-check: unknown option " << a << " (or its value is missing)\n" << USAGE;
            return 2;
        } else {
            options.paths.push_back(a);
        }
    }
    if (options.paths.empty()) {
        std::cerr << USAGE;
        return 2;
    }
    if (options.each) {
        // These rules hold only together with --each, wherever the other options stood, so they
        // wait until parsing is finished. The first one broken is the one reported.
        const char* problem = options.grading.submissions.empty()  ? "--each needs at least one submission"
                              : options.settings.outFolder.empty() ? "--each needs --out DIR for the results"
                              : options.settings.record ? "--record records from one program, not with --each"
                              : !options.display.empty()
                                  ? "--display cannot serve several submissions: each has its own Xvfb"
                                  : nullptr;
        if (problem) {
            std::cerr << "vello-check: " << problem << "\n";
            return 2;
        }
        // sysconf returns -1 when the number is not known; max turns that into one job.
        if (options.grading.jobs == 0) options.grading.jobs = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    }

    // Every file is read before anything runs: a broken check set is the
    // checker's problem, not a submission's.
    std::vector<CheckFile> files(options.paths.size());
    // Reading goes on after a bad file, so one run names all the files that cannot be read.
    bool unreadable = false;
    for (size_t i = 0; i < options.paths.size(); i++) {
        std::string error;
        if (!readCheckFile(options.paths[i], files[i], error)) {
            std::cerr << "vello-check: " << error << "\n";
            unreadable = true;
        }
    }
    if (unreadable) return 2;
    if (!options.each) return runChecks(options, files);
    options.grading.settings = options.settings;
    // The sandbox command and limits collected in `box` reach only graded runs; runChecks gets the
    // settings without them.
    options.grading.settings.sandbox = box;
    options.grading.junit = options.junit;
    return gradeClass(options.grading, files);
}
