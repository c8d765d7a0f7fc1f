// vello-check: runs check files (scripted console dialogue, window input and
// pictures) against programs under a private X server and reports each step;
// with --each, against every submission of a class, several at once.
//
// Exit status: 0 when every check passed, 1 when one failed, 2 when a check
// file cannot be read or the checker cannot start.
#include <X11/Xlib.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "checkfile.h"
#include "files.h"
#include "runner.h"

using harness::adoptOrphans;
using harness::stopAdopted;

namespace {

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
    "  --help             print this and end\n"
    "\n"
    "Exit status: 0 when every check passed, 1 when one failed, 2 when a check file\n"
    "is malformed or the checker cannot start. See vello-check(1).\n";


// The outcome of one step. The step is pointed to, not copied, and while `ran` is false `result`
// holds just its defaults.
struct StepLine {
    const Step* step;
    StepResult result;
    bool ran;
};

// Points into the list of check files, which must stay in place as long as the reports are used.
// `failed` covers a failed step, a failed end and an interruption; `endFailed` tells the second
// from the others.
struct CheckReport {
    const CheckFile* file;
    const Check* check;
    std::vector<StepLine> steps;
    StepResult end;  // the end of the check: an error nobody expected
    bool endFailed = false;
    bool failed = false;
    double seconds = 0;
};

// What must go even when we end in a hurry (lost X server).
std::string scratch;
// -1 stands for no program, so that onLostServer does not signal a group by mistake.
pid_t programGroup = -1;
// Set by runChecks to its local XSession; the Xlib error handler gets no argument of ours and
// needs another way to reach the server's pid.
XSession* session = nullptr;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

void removeScratch() {
    // FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed.
    // FTW_PHYS does not follow links, so what a link points to outside the scratch folder stays.
    if (!scratch.empty()) nftw(scratch.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    // An empty name turns a second call into a no-op.
    scratch.clear();
}

void onSignal(int) {
    interrupted = 1;
}

// Before anything starts: an interrupt only marks the run, which then ends
// in order; a closed pipe is a write error, not death; and programs that
// leave their group can still be found and stopped.
void takeSignalsAndOrphans() {
    // The zeroed flags leave out SA_RESTART, so a blocking waitpid returns with EINTR after a
    // signal. runEach depends on this to notice `interrupted` and pass the signal on.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    adoptOrphans();
}

// Xlib ends the process if this handler returns, so the clean-up has to happen here. Killing the
// negative number hits the program's whole process group. _exit skips destructors, which would
// otherwise try to use the dead connection.
int onLostServer(Display*) {
    std::fprintf(stderr, "vello-check: lost the connection to the X server\n");
    if (programGroup > 0) kill(-programGroup, SIGKILL);
    if (session && session->serverPid() > 0) kill(session->serverPid(), SIGKILL);
    stopAdopted({});
    removeScratch();
    _exit(2);
}

// Valid UTF-8 stays; other bytes are taken as Latin-1 (VelloLib's text).
std::string xmlText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        // Inside the switch, `continue` goes on to the next character of the loop, past the byte
        // tests below.
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        // XML 1.0 does not allow these control characters, even escaped. A carriage return becomes
        // a question mark too.
        if (c < 0x20 && c != '\n' && c != '\t') {
            out += "?";
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // The number of continuation bytes the lead byte promises. 0 marks a byte that can't
            // begin a sequence: a stray continuation byte, 0xc0, 0xc1, or 0xf5 and above.
            size_t n = c >= 0xf5 ? 0 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : 0;
            bool valid = n > 0;
            for (size_t j = 1; valid && j <= n; j++) {
                valid = i + j < text.size() && (static_cast<unsigned char>(text[i + j]) & 0xc0) == 0x80;
            }
            if (valid) {
                out.append(text, i, n + 1);
                i += n;
            } else {
                // Latin-1 codes equal Unicode code points, so two UTF-8 bytes are enough: 0xe9
                // becomes 0xc3 0xa9.
                out += char(0xc0 | (c >> 6));
                out += char(0x80 | (c & 0x3f));
            }
        }
    }
    return out;
}

// Gives "lab.check:7: FAIL: exit 0: message" for a failure and puts the message in brackets after
// an ok step. The console and the JUnit file both use these lines.
std::string lineOf(const CheckFile& file, const StepLine& s) {
    std::string text = file.path + ":" + std::to_string(s.step->line) + ": ";
    if (!s.ran) return text + "not run: " + s.step->source;
    text += (s.result.ok ? "ok: " : "FAIL: ") + s.step->source;
    if (!s.result.message.empty()) text += (s.result.ok ? " (" + s.result.message + ")" : ": " + s.result.message);
    return text;
}

std::string checkTitle(const CheckReport& r) {
    return r.check->name.empty() ? r.file->path : r.file->path + ": check " + r.check->name;
}

std::string endLine(const CheckReport& r) {
    return r.file->path + ": FAIL: at the end of " +
           (r.check->name.empty() ? std::string("the check file") : "the check " + r.check->name) + ": " +
           r.end.message;
}

// The first failure of a check: where, and why.
void firstFailure(const CheckReport& r, std::string& where, std::string& why) {
    // A check stops at its first failed step, so there is at most one to find. If the check did
    // not fail, both outputs are left as they were.
    for (const StepLine& s : r.steps) {
        if (s.ran && !s.result.ok) {
            where = r.file->path + ":" + std::to_string(s.step->line) + ": " + s.step->source;
            why = s.result.message;
            return;
        }
    }
    if (r.endFailed) {
        where = r.file->path + ": end of " + (r.check->name.empty() ? "the check file" : "check " + r.check->name);
        why = r.end.message;
    } else if (r.failed) {
        where = checkTitle(r);
        why = "interrupted";
    }
}

// Quotes are doubled and line ends become blanks, so a row stays on one line, which runEach counts
// on when it reads a summary back. For example, say "hi" becomes "say ""hi""".
std::string csvField(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

// The two-space indent and the line end after the closing tag matter: runEach finds a suite in a
// finished file by exactly these strings and copies it out as text.
std::string testsuite(const std::string& name, const std::vector<CheckReport>& reports) {
    int failures = 0;
    double total = 0;
    for (const CheckReport& r : reports) {
        failures += r.failed;
        total += r.seconds;
    }
    std::ostringstream x;
    x << "  <testsuite name=\"" << xmlText(name) << "\" tests=\"" << reports.size() << "\" failures=\"" << failures
      << "\" errors=\"0\" skipped=\"0\" time=\"" << total << "\">\n";
    for (const CheckReport& r : reports) {
        std::string classname, casename;
        // An unnamed check is reported under its file's folder: labs/a.check gets the class labs/
        // and the case labs/a.check. A file without a folder part gets the class ".".
        if (r.check->name.empty()) {
            std::string folder = r.file->path.substr(0, r.file->path.find_last_of('/') + 1);
            classname = folder.empty() ? "." : folder;
            casename = r.file->path;
        } else {
            classname = r.file->path;
            casename = r.check->name;
        }
        x << "    <testcase classname=\"" << xmlText(classname) << "\" name=\"" << xmlText(casename) << "\" time=\""
          << r.seconds << "\">\n";
        std::string lines;
        for (const StepLine& s : r.steps) {
            lines += lineOf(*r.file, s) + "\n";
            if (s.ran && !s.result.ok) {
                x << "      <failure message=\"" << xmlText(lineOf(*r.file, s)) << "\" type=\"" << s.step->keyword
                  << "\">" << xmlText(s.result.message) << "</failure>\n";
            }
        }
        if (r.endFailed) {
            lines += endLine(r) + "\n";
            x << "      <failure message=\"" << xmlText(endLine(r)) << "\" type=\"error\">" << xmlText(r.end.message)
              << "</failure>\n";
        }
        x << "      <system-out>" << xmlText(lines) << "</system-out>\n";
        x << "    </testcase>\n";
    }
    x << "  </testsuite>\n";
    return x.str();
}

// `suites` goes in unescaped because it is XML already, made by `testsuite` or assembled in
// runEach from several runs.
std::string junitDocument(const std::string& suites, int tests, int failures, double seconds) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x << "<testsuites name=\"vello-check\" tests=\"" << tests << "\" failures=\"" << failures << "\" time=\"" << seconds
      << "\">\n"
      << suites << "</testsuites>\n";
    return x.str();
}

struct Options {
    Settings settings;
    std::string junit, display, name, summary, as = "SUBMISSION";
    // 0 means not given; main puts the number of cores here before runEach uses it.
    int jobs = 0;
    bool each = false;
    std::vector<std::string> paths, submissions;
};

// A file name made of `text`: letters, digits, '-', '_' and '.' stay.
std::string safeName(const std::string& text) {
    std::string out;
    // isalnum takes a value in the range of unsigned char; a plain char above 0x7f could be
    // negative.
    for (char c : text) out += isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ? c : '_';
    // "." and ".." would name the results folder itself or its parent, and an empty name would add
    // no level at all.
    if (out.empty() || out == "." || out == "..") out = "_" + out;
    return out;
}

// Trailing slashes go first, so "work/anna/" gives "anna". The root alone gives an empty string,
// which safeName turns into "_".
std::string baseName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The results folder of each check: DIR/<file>[/<check>], the file named
// without .check, with a number where two files share a name.
std::vector<std::vector<std::string>> resultFolders(const std::string& out, const std::vector<CheckFile>& files) {
    std::vector<std::vector<std::string>> folders;
    std::map<std::string, int> seen;
    for (const CheckFile& f : files) {
        std::string stem = baseName(f.path);
        // The length test leaves a file called just .check with its name.
        if (stem.size() > 6 && stem.compare(stem.size() - 6, 6, ".check") == 0) stem.resize(stem.size() - 6);
        stem = safeName(stem);
        int n = ++seen[stem];
        if (n > 1) stem += "-" + std::to_string(n);
        std::vector<std::string> own;
        for (const Check& c : f.checks)
            own.push_back(out + "/" + stem + (c.name.empty() ? "" : "/" + safeName(c.name)));
        folders.push_back(own);
    }
    return folders;
}

// Runs all checks against one X server, in file order, and gives the exit status. A failed check
// does not stop the next one. The clean-up order matters: the programs go first, then the server,
// then the scratch folder they were using.
int runChecks(const Options& options, const std::vector<CheckFile>& files) {
    // A copy, because the environment for the programs is added below.
    Settings settings = options.settings;
    takeSignalsAndOrphans();

    std::string error;
    if (!settings.outFolder.empty() && !makeFolders(settings.outFolder, error)) {
        std::cerr << "vello-check: " << error << "\n";
        return 2;
    }
    // Settings, caches and the file chooser's history of the programs go to
    // a folder of ours, not to the user's home.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vello-check-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        std::cerr << "vello-check: cannot make a temporary folder: " << std::strerror(errno) << "\n";
        return 2;
    }
    // From here on the lost-server handler knows what to remove.
    scratch = pattern;
    // The runtime folder has to be closed to other users, so all four get 0700.
    for (const char* sub : {"config", "cache", "data", "run"}) mkdir((scratch + "/" + sub).c_str(), 0700);

    XSession x;
    session = &x;
    // Both the session pointer and the handler are in place before the connection is made, so a
    // server lost early is cleaned up as well.
    XSetIOErrorHandler(onLostServer);
    if (options.display.empty() ? !x.startServer(error) : !x.connect(options.display, error)) {
        std::cerr << "vello-check: " << error << "\n";
        removeScratch();
        return 2;
    }
    // Filled in before the first Runner gets the settings, since the display name and scratch
    // folder are known only now. The memory backend keeps GSettings changes out of the user's
    // settings, and NO_AT_BRIDGE turns off the accessibility bridge.
    settings.environment = {
        "DISPLAY=" + x.display(),
        "GSETTINGS_BACKEND=memory",
        "NO_AT_BRIDGE=1",
        "XDG_CONFIG_HOME=" + scratch + "/config",
        "XDG_CACHE_HOME=" + scratch + "/cache",
        "XDG_DATA_HOME=" + scratch + "/data",
        "XDG_RUNTIME_DIR=" + scratch + "/run",
    };

    std::vector<std::vector<std::string>> folders = resultFolders(settings.outFolder, files);
    std::vector<CheckReport> reports;
    int stepsOk = 0, stepsFailed = 0, stepsNotRun = 0, checksFailed = 0;
    for (size_t f = 0; f < files.size(); f++) {
        const CheckFile& file = files[f];
        for (size_t c = 0; c < file.checks.size(); c++) {
            const Check& check = file.checks[c];
            CheckReport report;
            report.file = &file;
            report.check = &check;
            if (!check.name.empty())
                std::cout << file.path << ":" << check.line << ": check " << check.name << std::endl;
            // Each check has a program of its own and runs after another failed.
            Runner runner(file, x, settings, folders[f][c]);
            bool stopped = false;
            for (const Step& step : check.steps) {
                StepLine line{&step, {}, false};
                // After a failure or an interrupt the remaining steps are still listed, marked as
                // not run, so the report shows the whole check.
                if (!stopped && !interrupted) {
                    line.result = runner.run(step);
                    // Refreshed after each step, so the lost-server handler sees the current
                    // program even when this step started it.
                    programGroup = runner.programGroup();
                    line.ran = true;
                    report.seconds += line.result.seconds;
                    if (line.result.ok) {
                        stepsOk++;
                    } else {
                        stepsFailed++;
                        stopped = true;
                        report.failed = true;
                    }
                } else {
                    stepsNotRun++;
                }
                std::cout << lineOf(file, line) << std::endl;
                report.steps.push_back(line);
            }
            report.end = runner.finish();
            // Processes left over from this check are stopped before the next one starts. The
            // server is spared because the following checks still need it.
            stopAdopted({x.serverPid()});
            // The number could belong to another process later on.
            programGroup = -1;
            // The end counts only when the steps were fine: after a failed step, trouble at the
            // end is usually a consequence, and one failure per check is enough.
            if (!report.end.ok && !report.failed && !interrupted) {
                report.endFailed = true;
                report.failed = true;
                std::cout << endLine(report) << std::endl;
            }
            // An interrupted check can't count as passed, even if its steps so far were ok. The
            // checks after it go through the same loop with no step run and are failed here too.
            if (interrupted && !report.failed) report.failed = true;
            checksFailed += report.failed;
            reports.push_back(report);
        }
    }

    x.shutdown();
    // With the server shut down there is nothing left to spare.
    stopAdopted({});
    removeScratch();
    size_t checks = reports.size();
    std::cout << "vello-check: " << files.size() << " check file" << (files.size() == 1 ? "" : "s");
    if (checks != files.size()) std::cout << " (" << checks << " checks)";
    std::cout << ", " << checks - checksFailed << " passed, " << checksFailed << " failed; steps: " << stepsOk
              << " ok, " << stepsFailed << " FAIL, " << stepsNotRun << " not run"
              << (interrupted ? "; interrupted" : "") << std::endl;
    // This decides between 0 and 1; a report that can't be written raises it to 2 below.
    int status = checksFailed == 0 && !interrupted ? 0 : 1;
    if (!options.junit.empty()) {
        double seconds = 0;
        for (const CheckReport& r : reports) seconds += r.seconds;
        std::string xml = junitDocument(testsuite(options.name.empty() ? "vello-check" : options.name, reports),
                                        int(checks), checksFailed, seconds);
        if (!writeFileReplacing(options.junit, xml, error)) {
            std::cerr << "vello-check: " << error << "\n";
            status = 2;
        }
    }
    if (!options.summary.empty()) {
        std::string where, why;
        for (const CheckReport& r : reports) {
            // The first failed check supplies the place and the reason; later ones appear just in
            // the count.
            if (r.failed && where.empty()) firstFailure(r, where, why);
        }
        std::ostringstream row;
        // Six fields, in the order runEach reads them back: name, result, passed, failed, where,
        // why. Changing the row means changing the parser's caller too.
        row << csvField(options.name) << "," << (status == 0 ? "passed" : "failed") << "," << checks - checksFailed
            << "," << checksFailed << "," << csvField(where) << "," << csvField(why) << "\n";
        if (!writeFileReplacing(options.summary, row.str(), error)) {
            std::cerr << "vello-check: " << error << "\n";
            status = 2;
        }
    }
    return status;
}

// One row of the class's summary.
struct Row {
    // The counts stay as text because they come from a CSV row and go into another; "0" holds when
    // a run left no summary.
    std::string name, result, passed = "0", failed = "0", where, why;
};

// Reads back what csvField writes, and plain fields as well. The row "a ""b""",2 gives the fields
// a "b" and 2. False means that something other than a comma followed a closing quote.
bool parseCsvRow(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    size_t i = 0;
    // The position may equal the length so that a comma at the end still yields a last, empty
    // field; an empty line yields one empty field.
    while (i <= line.size()) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            for (i++; i < line.size(); i++) {
                if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    i++;
                } else if (line[i] == '"') {
                    i++;
                    break;
                } else {
                    field += line[i];
                }
            }
        } else {
            while (i < line.size() && line[i] != ',') field += line[i++];
        }
        fields.push_back(field);
        if (i >= line.size()) break;
        if (line[i] != ',') return false;
        i++;
    }
    return true;
}

// A file that can't be opened gives an empty string, the same as an empty file. runEach relies on
// that for runs that ended before writing their results.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the check files once for each submission, each run a vello-check of
// its own (its own X server, its own results folder), `jobs` at a time.
int runEach(const Options& options, const std::vector<CheckFile>& files, char** argv0) {
    auto started = std::chrono::steady_clock::now();
    takeSignalsAndOrphans();
    std::string out = options.settings.outFolder, error;
    struct stat info;
    if (stat(out.c_str(), &info) == 0) {
        // rmdir succeeds only on an empty folder, which makes it the test for emptiness;
        // makeFolders then makes the folder anew. Results of an earlier run must not be there, or
        // an old summary could be read as that of a run that never started.
        bool empty = S_ISDIR(info.st_mode) && rmdir(out.c_str()) == 0;
        if (!empty) {
            std::cerr << "vello-check: " << out << " exists already: name a new folder for the results\n";
            return 2;
        }
    }
    if (!makeFolders(out, error)) {
        std::cerr << "vello-check: " << error << "\n";
        return 2;
    }
    // The link leads to the running program itself, however it was called; argv[0] might be a bare
    // name that execv would not look up in PATH.
    char* self = realpath("/proc/self/exe", nullptr);
    std::string program = self ? self : argv0[0];
    std::free(self);

    std::vector<Row> rows(options.submissions.size());
    std::vector<std::string> folders, paths;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < options.submissions.size(); i++) {
        std::string name = safeName(baseName(options.submissions[i]));
        // Two submissions with the same last name part get folders of their own: anna, then
        // anna-2.
        int n = ++seen[name];
        if (n > 1) name += "-" + std::to_string(n);
        rows[i].name = name;
        folders.push_back(out + "/" + name);
        // Absolute, but a link stays a link: a program's folder is the link's.
        std::string path = options.submissions[i];
        if (path[0] != '/') {
            // With a null buffer getcwd allocates the result, so it has to be freed.
            char* here = getcwd(nullptr, 0);
            path = std::string(here ? here : ".") + "/" + path;
            std::free(here);
        }
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        paths.push_back(path);
    }

    std::map<pid_t, size_t> running;
    // -1 means that no exit status was collected, which the report below turns into "not run".
    std::vector<int> statuses(rows.size(), -1);
    size_t next = 0;
    bool forwarded = false;
    // After an interrupt no new run is started, but the loop goes on until the running ones have
    // ended and written what they can.
    while ((next < rows.size() && !interrupted) || !running.empty()) {
        while (!interrupted && next < rows.size() && int(running.size()) < options.jobs) {
            size_t i = next++;
            if (!makeFolders(folders[i], error)) {
                // Setting the result here keeps the collecting stage from replacing the reason
                // with a general one.
                rows[i].result = "error";
                rows[i].why = error;
                continue;
            }
            // The child is this program without --each, so it goes through runChecks. The time
            // limit is turned back from milliseconds to seconds, and "--" keeps a check file whose
            // name begins with a dash from being read as an option.
            std::vector<std::string> args = {program,
                                             "--timeout",
                                             std::to_string(options.settings.timeoutMs / 1000.0),
                                             "--out",
                                             folders[i],
                                             "--junit",
                                             folders[i] + "/junit.xml",
                                             "--name",
                                             rows[i].name,
                                             "--summary",
                                             folders[i] + "/summary.csv",
                                             "--"};
            for (const CheckFile& f : files) args.push_back(f.path);
            pid_t pid = fork();
            if (pid == 0) {
                // The log's own descriptor closes at exec, while the copies made by dup2 on 1 and
                // 2 stay open, so the child's output and error messages both land in log.txt.
                int log = open((folders[i] + "/log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                if (log >= 0) {
                    dup2(log, 1);
                    dup2(log, 2);
                }
                // Several children at once must not compete for the terminal's input.
                int devnull = open("/dev/null", O_RDONLY);
                if (devnull >= 0) dup2(devnull, 0);
                // Set in the child after the fork, so parallel runs each see their own submission
                // and the parent's environment is unchanged.
                setenv(options.as.c_str(), paths[i].c_str(), 1);
                std::vector<char*> v;
                // execv wants an array of writable strings ending in a null pointer; the pointers
                // refer to `args`, which must stay alive until then.
                for (std::string& a : args) v.push_back(&a[0]);
                v.push_back(nullptr);
                execv(v[0], v.data());
                // Reached only when execv fails. _exit leaves the output buffers copied from the
                // parent unflushed, so nothing is printed twice.
                _exit(127);
            }
            if (pid < 0) {
                rows[i].result = "error";
                rows[i].why = std::string("cannot start a process: ") + std::strerror(errno);
                continue;
            }
            running[pid] = i;
        }
        if (interrupted && !forwarded) {
            // A signal sent to this process alone does not reach the children. They get SIGTERM
            // once and end in order, with their own clean-up and summary.
            for (const auto& job : running) kill(job.first, SIGTERM);
            forwarded = true;
        }
        int st;
        pid_t done = waitpid(-1, &st, 0);
        if (done < 0) {
            // A signal broke off the wait; the next round forwards it.
            if (errno == EINTR) continue;
            break;
        }
        auto job = running.find(done);
        if (job == running.end()) continue;  // an orphan of a run that was killed
        // A run killed by a signal gets 128 plus its number, as in a shell: SIGKILL gives 137.
        statuses[job->second] = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        running.erase(job);
    }
    stopAdopted({});

    int passed = 0, failed = 0;
    bool checkerFailed = false;
    std::string suites;
    int tests = 0, failures = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        Row& r = rows[i];
        std::vector<std::string> fields;
        std::string line = readText(folders[i] + "/summary.csv");
        if (!line.empty() && line.back() == '\n') line.pop_back();
        // A row that failed to start keeps the reason it already has. Otherwise the summary is
        // taken when it has all six fields, even if the exit status was not 0, since failed checks
        // give 1.
        if (r.result.empty() && parseCsvRow(line, fields) && fields.size() == 6) {
            r.result = fields[1];
            r.passed = fields[2];
            r.failed = fields[3];
            r.where = fields[4];
            r.why = fields[5];
        } else if (r.result.empty()) {
            // Without a usable summary the exit status decides: none collected means the run never
            // began, any other points to the log.
            r.result = statuses[i] < 0 ? "not run" : "error";
            r.why = statuses[i] < 0 ? (interrupted ? "interrupted" : "not started")
                                    : "vello-check ended with status " + std::to_string(statuses[i]) + "; see " +
                                          folders[i] + "/log.txt";
        }
        if (statuses[i] == 2) checkerFailed = true;
        (r.result == "passed" ? passed : failed)++;
        std::string xml = readText(folders[i] + "/junit.xml");
        // The blank after "testsuite" keeps the search from matching the outer testsuites element.
        size_t from = xml.find("  <testsuite "), to = xml.rfind("  </testsuite>\n");
        if (from != std::string::npos && to != std::string::npos && to > from) {
            // 15 is the length of the closing line: two blanks, twelve characters of tag and the
            // line end.
            suites += xml.substr(from, to + 15 - from);
            tests += std::atoi(r.passed.c_str()) + std::atoi(r.failed.c_str());
            failures += std::atoi(r.failed.c_str());
        } else {
            // A run without a usable JUnit file still appears, as a suite with one test in error,
            // so the submission is not missing from the combined document.
            suites += "  <testsuite name=\"" + xmlText(r.name) +
                      "\" tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\">\n"
                      "    <testcase classname=\"vello-check\" name=\"" +
                      xmlText(r.name) + "\">\n      <error message=\"" + xmlText(r.why) +
                      "\"/>\n    </testcase>\n  </testsuite>\n";
            tests++;
        }
    }

    // The table: one row per submission.
    size_t width = 10;
    for (const Row& r : rows) width = std::max(width, r.name.size());
    std::cout << std::left << std::setw(int(width)) << "submission"
              << "  result   checks  failed at\n";
    std::string csv = "submission,result,checks passed,checks failed,failed at,why\n";
    for (const Row& r : rows) {
        // Shows passed out of all: 3 passed and 2 failed gives 3/5.
        std::string checks = r.passed + "/" + std::to_string(std::atoi(r.passed.c_str()) + std::atoi(r.failed.c_str()));
        std::string why = r.where.empty() ? r.why : r.why.empty() ? r.where : r.where + ": " + r.why;
        std::cout << std::left << std::setw(int(width)) << r.name << "  " << std::setw(7) << r.result << "  "
                  << std::setw(6) << checks << "  " << why << "\n";
        csv += csvField(r.name) + "," + r.result + "," + r.passed + "," + r.failed + "," + csvField(r.where) + "," +
               csvField(r.why) + "\n";
    }
    std::cout << "vello-check: " << rows.size() << " submission" << (rows.size() == 1 ? "" : "s") << ", " << passed
              << " passed, " << failed << " failed" << (interrupted ? "; interrupted" : "") << "; results in " << out
              << std::endl;
    // A run that ended with 2 outweighs failed checks, since its result says little about the
    // submission.
    int status = checkerFailed ? 2 : failed == 0 && !interrupted ? 0 : 1;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string junit = junitDocument(suites, tests, failures, seconds);
    // || stops at the first file that can't be written, so `error` describes that one.
    if (!writeFileReplacing(out + "/summary.csv", csv, error) ||
        !writeFileReplacing(out + "/junit.xml", junit, error) ||
        (!options.junit.empty() && !writeFileReplacing(options.junit, junit, error))) {
        std::cerr << "vello-check: " << error << "\n";
        status = 2;
    }
    return status;
}

}  // namespace

// Reads the options, then all check files, and hands over to runEach or runChecks. Wrong usage and
// unreadable check files give 2 before any program is started.
int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // An option that lacks its value matches none of the branches below and ends in the
        // unknown-option message, which mentions this case.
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
        } else if (a == "--as" && hasValue) {
            options.as = argv[++i];
            bool valid = !options.as.empty() && !isdigit(static_cast<unsigned char>(options.as[0]));
            for (char c : options.as) valid = valid && (isalnum(static_cast<unsigned char>(c)) || c == '_');
            if (!valid) {
                std::cerr << "vello-check: --as needs a variable name (letters, digits and _)\n";
                return 2;
            }
        } else if (a == "--jobs" && hasValue) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // An empty value also leaves `end` at the terminator, but it reads as 0 and fails the
            // lower limit.
            if (*end != '\0' || n < 1 || n > 1024) {
                std::cerr << "vello-check: --jobs needs a number from 1 to 1024\n";
                return 2;
            }
            options.jobs = int(n);
        } else if (a == "--timeout" && hasValue) {
            char* end = nullptr;
            double s = std::strtod(argv[++i], &end);
            // The negated test refuses "nan" as well, and the upper limit of 86400 seconds keeps
            // the milliseconds, 86,400,000, within an int.
            if (*end != '\0' || !(s > 0 && s <= 86400)) {
                std::cerr << "vello-check: --timeout needs a number of seconds above 0\n";
                return 2;
            }
            options.settings.timeoutMs = int(std::lround(s * 1000));
        } else if (a == "--help" || a == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (a == "--each") {
            options.each = true;
            // Takes all remaining arguments, even those that look like options, so --each has to
            // come last.
            for (i++; i < argc; i++) options.submissions.push_back(argv[i]);
        } else if (a == "--") {
            for (i++; i < argc; i++) {
                // --each is still recognised after "--"; otherwise check files given that way
                // could not be combined with submissions.
                if (std::string(argv[i]) == "--each") {
                    options.each = true;
                    for (i++; i < argc; i++) options.submissions.push_back(argv[i]);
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
        // The first condition that holds supplies the message; a null pointer means that the
        // combination is fine.
        const char* problem = options.submissions.empty()          ? "--each needs at least one submission"
                              : options.settings.outFolder.empty() ? "--each needs --out DIR for the results"
                              : options.settings.record ? "--record records from one program, not with --each"
                              : !options.display.empty()
                                  ? "--display cannot serve several submissions: each has its own Xvfb"
                                  : nullptr;
        if (problem) {
            std::cerr << "vello-check: " << problem << "\n";
            return 2;
        }
        // sysconf gives -1 when the number is unknown, and at least one job is needed.
        if (options.jobs == 0) options.jobs = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    }

    // Every file is read before anything runs: a broken check set is the
    // checker's problem, not a submission's.
    std::vector<CheckFile> files(options.paths.size());
    bool unreadable = false;
    for (size_t i = 0; i < options.paths.size(); i++) {
        std::string error;
        if (!readCheckFile(options.paths[i], files[i], error)) {
            std::cerr << "vello-check: " << error << "\n";
            // Reading goes on after a bad file, so one run shows the errors of all of them.
            unreadable = true;
        }
    }
    if (unreadable) return 2;
    return options.each ? runEach(options, files, argv) : runChecks(options, files);
}
