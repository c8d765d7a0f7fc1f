// grading.cpp: the class run. The parts, in the order they run: the results
// folder is checked and the sandbox tried once; each submission gets a
// checker process (checkSubmission) that sends its findings back through a
// pipe of ours (encode, decode); we collect them as the checkers end and
// write every file of --out ourselves (collect, writeClassReport).
#include "grading.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "files.h"
#include "harness/process.h"
#include "report.h"
#include "sandbox.h"
#include "session.h"

namespace {

// How much of a submission's folder its sandbox gets a copy of.
const long long COPY_LIMIT = 512LL << 20;

// The grades of a row stand in the order its checker sent them, and csvRow pairs them with the
// summary's columns by position alone.
struct CheckGrade {
    std::string title;
    int points = 1;
    bool passed = false;
};

// One row of the class's summary.
struct Row {
    // result stays empty until startup fails or collect decides it: "passed", "failed", "error" or
    // "not run".
    std::string name, result, where, why;
    int passed = 0, failed = 0;
    std::vector<CheckGrade> checks;
    std::string suite;  // its JUnit test suite
};

// Filled in stages: nameSubmissions sets the paths and the name, runCheckers the status, log and
// message, and collect turns those into the row.
struct Submission {
    std::string path;  // absolute; a link stays a link (a program's folder is the link's)
    std::string work;  // its checker's folder of ours: evidence, settings, the sandbox's copy
    std::string out;   // DIR/NAME
    Row row;
    int status = -1;  // its checker's exit status, -1 before it ended
    std::string log, message;
};

// --- The results folder and the submissions' names ---

// DIR must not exist or be an empty folder (a link to one counts as it).
bool prepareOut(const std::string& out, std::string& error) {
    // lstat sees the link itself and stat what it points to. If the first works and the second
    // fails, the link leads nowhere, which is not the same as a path that is free to be made.
    struct stat link, info;
    if (lstat(out.c_str(), &link) == 0) {
        if (stat(out.c_str(), &info) != 0) {
            error = out + " is a link to nothing: name a new folder for the results";
            return false;
        }
        bool empty = false;
        if (S_ISDIR(info.st_mode)) {
            // empty turns true only after the folder has been opened, so one that can't be read is
            // refused like a full one.
            if (DIR* d = opendir(out.c_str())) {
                empty = true;
                while (dirent* e = readdir(d)) empty = empty && (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."));
                closedir(d);
            }
        }
        if (!empty) {
            error = out + " exists already: name a new folder for the results";
            return false;
        }
        // Making entries in a folder takes both the write and the search permission.
        if (access(out.c_str(), W_OK | X_OK) != 0) {
            error = "cannot write into " + out + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    return makeFolders(out, error);
}

// Submissions whose folders have the same name get a number in the order given: /a/hw1 and /b/hw1
// become hw1 and hw1-2. The name is used for the folder in DIR, the work folder and the summary
// row.
std::vector<Submission> nameSubmissions(const GradeOptions& options, const std::string& work) {
    std::vector<Submission> all(options.submissions.size());
    std::map<std::string, int> seen;
    // getcwd allocates the buffer itself here, so it is freed below. Where it fails, relative
    // paths start from ".".
    char* here = getcwd(nullptr, 0);
    for (size_t i = 0; i < all.size(); i++) {
        std::string name = safeName(baseName(options.submissions[i]));
        int n = ++seen[name];
        if (n > 1) name += "-" + std::to_string(n);
        all[i].row.name = name;
        all[i].out = options.settings.outFolder + "/" + name;
        all[i].work = work + "/" + name;
        std::string path = options.submissions[i];
        if (path[0] != '/') path = std::string(here ? here : ".") + "/" + path;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        all[i].path = path;
    }
    std::free(here);
    return all;
}

// --- What a checker sends: length-prefixed fields ---

void put(std::string& to, const std::string& field) {
    // The reader goes by the length, so a field may hold colons, quotes and line breaks: "a:b" is
    // sent as "3:a:b".
    to += std::to_string(field.size()) + ":" + field;
}

// Reads one field at `at` and moves `at` behind it, but only on success. From "2:ab1:c" the first
// call gives "ab" and leaves at on 4, the second gives "c" and ends at 7.
bool take(const std::string& from, size_t& at, std::string& field) {
    size_t colon = from.find(':', at);
    // A length needs at least one character before the colon and may have 12 at most, which keeps
    // the number far from overflowing.
    if (colon == std::string::npos || colon == at || colon - at > 12) return false;
    unsigned long long n = std::strtoull(from.c_str() + at, nullptr, 10);
    // The length is compared with what is left after the colon, so a message that was cut off
    // fails here and doesn't yield a short field.
    if (n > from.size() - colon - 1) return false;
    field = from.substr(colon + 1, size_t(n));
    at = colon + 1 + size_t(n);
    return true;
}

// A `where` that is already set says that the submission could not be made ready; otherwise the
// first failed step supplies both texts. The fields are where, why, suite and count, then three
// for each check. decode reads them in this order, so a change here needs the same change there.
std::string encode(const std::string& name, const std::vector<CheckReport>& reports, std::string where,
                   std::string why) {
    std::string m;
    if (where.empty()) firstFailure(reports, where, why);
    put(m, where);
    put(m, why);
    put(m, testsuite(name, reports));
    put(m, std::to_string(reports.size()));
    for (const CheckReport& r : reports) {
        put(m, checkTitle(r));
        put(m, std::to_string(r.check->points));
        put(m, r.failed ? "0" : "1");
    }
    return m;
}

// The row is filled while reading, so after a failure it may be half full; collect then replaces
// it. A count larger than the checks present ends at the first take that finds nothing.
bool decode(const std::string& m, Row& row) {
    size_t at = 0;
    std::string count;
    if (!take(m, at, row.where) || !take(m, at, row.why) || !take(m, at, row.suite) || !take(m, at, count))
        return false;
    long n = std::atol(count.c_str());
    for (long i = 0; i < n; i++) {
        CheckGrade g;
        std::string points, passed;
        if (!take(m, at, g.title) || !take(m, at, points) || !take(m, at, passed)) return false;
        g.points = std::atoi(points.c_str());
        g.passed = passed == "1";
        (g.passed ? row.passed : row.failed)++;
        row.checks.push_back(g);
    }
    // Bytes left over or a count of zero make the message invalid, so a row without any check
    // can't come out as passed.
    return at == m.size() && n > 0;
}

// --- The checker of one submission (a child process) ---

// The sandbox's view of the submission: its folder, or the folder of the
// program it is, at the path the check files name.
bool prepareHome(const Submission& s, Sandbox& box, std::string& error) {
    box.home = s.work + "/home";
    struct stat info;
    // stat follows links, so a link to a folder counts as a folder here.
    bool folder = stat(s.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (folder) {
        box.homeInside = s.path;
        return copyTree(s.path, box.home, COPY_LIMIT, error);
    }
    // For a program the folder is the part before the last slash: "/home/a/prog" gives "/home/a".
    // The path is absolute, so there is a slash; max keeps one character for "/prog", giving "/"
    // and not an empty path.
    box.homeInside = s.path.substr(0, std::max<size_t>(1, s.path.rfind('/')));
    if (mkdir(box.home.c_str(), 0700) != 0) {
        error = "cannot make " + box.home + ": " + std::strerror(errno);
        return false;
    }
    return copyTree(s.path, box.home + "/" + baseName(s.path), COPY_LIMIT, error);
}

// The part of a compiler's output that says what went wrong first: the
// first line with "error" and the lines that belong to it (up to the next
// line that starts at the left, as a new diagnostic does), else the last
// lines; cut whole, never within a character.
std::string firstError(const std::string& output) {
    const size_t most = 2000;
    size_t at = std::string::npos;
    for (size_t line = 0; line < output.size();) {
        // find gives npos on a last line without a line break; min turns that into the end of the
        // output.
        size_t end = std::min(output.find('\n', line), output.size());
        std::string text = output.substr(line, end - line);
        if (text.find("error") != std::string::npos || text.find("Error") != std::string::npos) {
            at = line;
            break;
        }
        line = end + 1;
    }
    std::string piece;
    if (at != std::string::npos) {
        size_t end = std::min(output.find('\n', at), output.size());
        // Indented lines after the error, such as the quoted source and the caret under it, belong
        // to it; the first line that starts at the left ends the piece.
        while (end + 1 < output.size() && (output[end + 1] == ' ' || output[end + 1] == '\t')) {
            end = std::min(output.find('\n', end + 1), output.size());
        }
        piece = output.substr(at, end - at);
    } else {
        piece = output.size() > 600 ? output.substr(output.size() - 600) : output;
        // Not from within a character: UTF-8 continuation bytes start nothing.
        size_t skip = 0;
        while (skip < piece.size() && skip < 3 && (static_cast<unsigned char>(piece[skip]) & 0xc0) == 0x80) skip++;
        // A UTF-8 character has at most three continuation bytes, so three skips are enough to
        // reach the start of the next one.
        piece = piece.substr(skip);
    }
    if (piece.size() > most) {
        // piece[cut] is the first byte left out. While it is a continuation byte the cut would
        // split a character, so it moves back to that character's first byte.
        size_t cut = most;
        while (cut > 0 && (static_cast<unsigned char>(piece[cut]) & 0xc0) == 0x80) cut--;
        piece = piece.substr(0, cut) + "...";
    }
    while (!piece.empty() && (piece.back() == '\n' || piece.back() == ' ')) piece.pop_back();
    return piece;
}

// Builds the submission in its folder (its sandbox's copy); "" when the
// build succeeded, else why not. The whole output goes to build.txt.
std::string buildSubmission(const GradeOptions& options, const Settings& settings, const std::string& folder) {
    std::cout << "vello-check: build: " << options.build << std::endl;
    harness::Program build;
    // The command goes through a shell, so the build option may hold pipes, && and variables.
    harness::Spawn how = spawnIn(settings.sandbox, {"/bin/sh", "-c", options.build}, folder, settings.environment);
    build.statusCarriesSignal = settings.sandbox.enabled;
    std::string error;
    if (!build.start(how, error)) return error;
    // A build that reads its input finds the end of it and doesn't wait until the deadline.
    build.closeInput();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.buildTimeoutMs);
    while (!build.finished() && !interrupted && std::chrono::steady_clock::now() < deadline) build.pump(25);
    // Noted before stop(0), which ends a build that is still running; afterwards the two cases
    // would look the same. An interruption leaves the loop in the same way, so it is told apart
    // below.
    bool timedOut = !build.finished();
    build.stop(0);
    std::cout << build.output() << std::endl;
    makeFolders(settings.outFolder, error);
    writeFileReplacing(settings.outFolder + "/build.txt", build.output(), error);
    std::string limit = std::to_string(options.buildTimeoutMs / 1000) + " s";
    std::string why;
    if (timedOut) {
        why = interrupted ? "interrupted" : "the build took longer than " + limit;
    } else if (!build.exitedWith(0)) {
        std::string first = firstError(build.output());
        why = "the build " + build.howItEnded() + (first.empty() ? "" : ": " + first);
    }
    std::cout << "vello-check: build " << (why.empty() ? "ok" : "FAIL: " + why) << std::endl;
    return why;
}

// Where a build runs: the submission's folder (in the sandbox, its copy).
std::string buildFolder(const Submission& s, const Settings& settings) {
    // In the sandbox the copy is seen at homeInside, the submission's own path or its program's
    // folder, so the build runs at the same place with and without a sandbox.
    if (settings.sandbox.enabled) return settings.sandbox.homeInside;
    struct stat info;
    if (stat(s.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return s.path;
    return s.path.substr(0, std::max<size_t>(1, s.path.rfind('/')));
}

// Every check failed and none ran: the submission could not be made ready.
std::vector<CheckReport> notRun(const std::vector<CheckFile>& files, const std::string& why, Totals& totals) {
    // One report for each check, in file order, so the points still fall into the right columns of
    // the summary. The reports hold pointers into files, which must outlive them.
    std::vector<CheckReport> reports;
    for (const CheckFile& f : files) {
        for (const Check& c : f.checks) {
            reports.push_back(CheckReport{&f, &c, {}, {false, "not run: " + why, 0}, true, true, 0});
            totals.checksFailed++;
        }
    }
    return reports;
}

// write may take only part of the data when the pipe is nearly full, so the loop goes on from
// where it stopped. A signal that arrives first is no failure, and the call is repeated.
bool sendAll(int fd, const std::string& m) {
    for (size_t done = 0; done < m.size();) {
        ssize_t n = write(fd, m.data() + done, m.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The exit status tells the parent how to read the result: 0 all checks passed, 1 some failed, 2
// no result was sent. collect decodes the findings only for 0 and 1. Once `where` is set, the
// build and the checks are skipped and each check is reported as not run.
int checkSubmission(const GradeOptions& options, const std::vector<CheckFile>& files, const Submission& s,
                    int results) {
    takeSignalsAndOrphans();
    // This is a process of its own, so the variable named by options.as can hold a different
    // submission in each checker running at the same time.
    setenv(options.as.c_str(), s.path.c_str(), 1);
    Settings settings = options.settings;
    // Evidence is written to the work folder first and moved to DIR/NAME by collect; the second
    // setting holds the path where it ends up.
    settings.outFolder = s.work + "/out";
    settings.shownOutFolder = s.out;
    settings.sandbox.enabled = options.sandbox;
    std::string error, where, why;
    if (options.sandbox && !prepareHome(s, settings.sandbox, error)) {
        where = "the submission " + s.path;
        why = error;
    }
    harness::XSession x;
    if (!startSession(x, "", error)) {
        std::cout << "vello-check: " << error << std::endl;
        return 2;
    }
    // The display is known only after startSession, and the build below already uses both the
    // sandbox settings and the environment, so these lines stand between the two.
    settings.sandbox.display = x.display();
    settings.environment = options.sandbox ? sandboxEnvironment(x.display()) : programEnvironment(x.display(), s.work);
    if (where.empty() && !options.build.empty()) {
        why = buildSubmission(options, settings, buildFolder(s, settings));
        if (!why.empty()) where = "build: " + options.build;
    }
    Totals totals;
    std::vector<CheckReport> reports =
        where.empty() ? runCheckFiles(files, x, settings, resultFolders(settings.outFolder, files), totals)
                      : notRun(files, where, totals);
    // The session and leftover processes are ended before the findings are sent, so the parent
    // doesn't get a result while programs of this submission are still being stopped.
    x.shutdown();
    harness::stopAdopted({});
    std::cout << "vello-check: " << reports.size() - size_t(totals.checksFailed) << " of " << reports.size()
              << " checks passed; steps: " << totals.stepsOk << " ok, " << totals.stepsFailed << " FAIL, "
              << totals.stepsNotRun << " not run" << (interrupted ? "; interrupted" : "") << std::endl;
    // A result that could not be sent in full counts as none: the status becomes 2 even if the
    // checks passed.
    if (!sendAll(results, encode(s.row.name, reports, where, why))) return 2;
    return totals.checksFailed == 0 ? 0 : 1;
}

// --- Running the checkers, `jobs` at a time ---

struct Job {
    // Position in the list of submissions. The descriptors below are our ends of the checker's
    // pipes and turn to -1 once drain has closed them.
    size_t index;
    pid_t pid;
    int out, results;
};

// Gives the checker two pipes: standard output for its log, standard error for its findings. On
// false there is no process to wait for, and the caller writes the error into the row.
bool startChecker(const GradeOptions& options, const std::vector<CheckFile>& files, Submission& s, Job& job,
                  std::string& error) {
    if (mkdir(s.work.c_str(), 0700) != 0) {
        error = "cannot make " + s.work + ": " + std::strerror(errno);
        return false;
    }
    harness::Spawn how;
    how.in = harness::Stream::DevNull;
    how.out = harness::Stream::Pipe;
    how.err = harness::Stream::Pipe;
    how.body = [&]() {
        // Standard error is our channel for the findings; its report lines
        // and complaints go to standard output, the log.
        int results = fcntl(2, F_DUPFD_CLOEXEC, 3);
        // Has to come after the copy above: from here on descriptor 2 is the log, and only
        // `results` still leads to the findings pipe.
        dup2(1, 2);
        // Descriptors taken over from the parent, such as its pipes from other checkers, are
        // closed here; `results` is the one kept.
        for (int fd = 3; fd < 1024; fd++) {
            if (fd != results) close(fd);
        }
        return checkSubmission(options, files, s, results);
    };
    harness::Spawned started;
    if (!harness::spawn(how, started, error)) return false;
    job.pid = started.pid;
    job.out = started.out;
    job.results = started.err;
    // drain reads until nothing is left. Without this flag it would wait on one silent checker and
    // hold up all the others.
    for (int fd : {job.out, job.results}) fcntl(fd, F_SETFL, O_NONBLOCK);
    return true;
}

// Takes what the pipe holds now. At the end of the data, or on a read error, it closes the
// descriptor and sets it to -1; it is passed by reference, so the caller's Job shows the pipe as
// closed and later calls do nothing.
void drain(int& fd, std::string& into) {
    char buffer[65536];
    while (fd >= 0) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // A runaway log is cut; the findings are small.
            if (into.size() < (size_t(64) << 20)) into.append(buffer, size_t(n));
            // Also reached when the text was over the limit: the data is still read and dropped,
            // since a full pipe would block the checker.
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        close(fd);
        fd = -1;
    }
}

// One loop starts checkers, empties their pipes and takes their exit statuses. The pipes have to
// be read while the checkers run, or one with a long log would stop at a full pipe and not end.
void runCheckers(const GradeOptions& options, const std::vector<CheckFile>& files, std::vector<Submission>& all) {
    std::map<pid_t, Job> running;
    size_t next = 0;
    bool forwarded = false;
    // After an interruption nothing new starts, but the loop goes on until the running checkers
    // have ended.
    while ((next < all.size() && !interrupted) || !running.empty()) {
        while (!interrupted && next < all.size() && int(running.size()) < options.jobs) {
            Submission& s = all[next];
            // next moves on even when the start fails, so that submission is not tried again; it
            // keeps its "error" row and the loop takes the next one.
            Job job{next++, -1, -1, -1};
            std::string error;
            if (!startChecker(options, files, s, job, error)) {
                s.row.result = "error";
                s.row.why = error;
                continue;
            }
            running[job.pid] = job;
        }
        // Each running checker gets the signal once. It can then shut down its own session and
        // still send what it found.
        if (interrupted && !forwarded) {
            for (const auto& j : running) kill(j.first, SIGTERM);
            forwarded = true;
        }
        std::vector<pollfd> fds;
        for (const auto& j : running) {
            if (j.second.out >= 0) fds.push_back({j.second.out, POLLIN, 0});
            if (j.second.results >= 0) fds.push_back({j.second.results, POLLIN, 0});
        }
        // The wait is at most 50 ms, because a checker's end or an interruption need not show up
        // on a pipe. With both pipes of a checker closed the list may be empty, and poll is then
        // just a pause.
        poll(fds.data(), fds.size(), 50);
        for (auto& j : running) {
            drain(j.second.out, all[j.second.index].log);
            drain(j.second.results, all[j.second.index].message);
        }
        int st;
        pid_t done;
        // Several checkers may have ended since the last round, so this repeats until waitpid has
        // no more to report.
        while ((done = waitpid(-1, &st, WNOHANG)) > 0) {
            auto j = running.find(done);
            if (j == running.end()) continue;  // an orphan of a checker that was killed
            Submission& s = all[j->second.index];
            // What it wrote before it ended is in the pipes.
            drain(j->second.out, s.log);
            drain(j->second.results, s.message);
            // A pipe can still be open after the checker's end if a process it started holds the
            // other side. What was there has been read, so it is closed without waiting for that
            // process.
            for (int fd : {j->second.out, j->second.results}) {
                if (fd >= 0) close(fd);
            }
            // As a shell does it: exit status 1 stays 1, an end by signal 9 becomes 137. collect
            // takes the 128 off again for its message.
            s.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            running.erase(j);
        }
    }
    harness::stopAdopted({});
}

// --- Collecting and reporting ---

std::string rowPoints(const Row& r, int& of) {
    // Returns the points reached and sets `of` to those possible: a passed check worth 3 and a
    // failed one worth 2 give "3" of 5. A row without checks gives "0" of 0.
    int got = 0;
    of = 0;
    for (const CheckGrade& g : r.checks) {
        of += g.points;
        got += g.passed ? g.points : 0;
    }
    return std::to_string(got);
}

// Moves a checker's evidence into DIR/NAME and writes its own files there.
void collect(Submission& s, bool sandboxed, std::string& error) {
    Row& r = s.row;
    // A result that is already set comes from a checker that could not be started, and its reason
    // is kept.
    if (r.result.empty()) {
        // The status is set when a checker has ended, so a negative one here means that it was not
        // started.
        if (s.status < 0) {
            r.result = "not run";
            r.why = interrupted ? "interrupted" : "not started";
        } else if (s.status <= 1 && decode(s.message, r)) {
            r.result = r.failed == 0 ? "passed" : "failed";
        } else {
            // decode may have filled part of the row before it failed, so all but the name is
            // reset.
            r = Row{r.name, "error", "", "", 0, 0, {}, ""};
            std::string how = s.status > 128 ? "was killed by signal " + std::to_string(s.status - 128)
                                             : "ended with status " + std::to_string(s.status);
            r.why = "its checker " + how + " without a result; see " + s.out + "/log.txt";
        }
    }
    std::string evidence = s.work + "/out";
    struct stat info;
    if (stat(evidence.c_str(), &info) == 0) {
        // rename can't move a folder to another file system, which is likely when DIR lies
        // elsewhere than the scratch folder; the evidence is copied then.
        if (std::rename(evidence.c_str(), s.out.c_str()) != 0 && !copyTree(evidence, s.out, 1LL << 40, error)) return;
    } else if (!makeFolders(s.out, error)) {
        return;
    }
    std::string note = sandboxed ? "" : "vello-check: run without a sandbox (--no-sandbox)\n";
    int tests = int(r.checks.size()), failures = r.failed;
    // Without findings there is no suite from the checker. One test with an error stands in, so
    // the submission still appears in the JUnit report, and tests becomes 1 to match it.
    if (r.suite.empty()) {
        r.suite = "  <testsuite name=\"" + xmlText(r.name) +
                  "\" tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\">\n"
                  "    <testcase classname=\"vello-check\" name=\"" +
                  xmlText(r.name) + "\">\n      <error message=\"" + xmlText(r.why) +
                  "\"/>\n    </testcase>\n  </testsuite>\n";
        tests = 1;
    }
    if (!writeFileReplacing(s.out + "/log.txt", note + s.log, error) ||
        !writeFileReplacing(s.out + "/junit.xml", junitDocument(r.suite, tests, failures, 0), error))
        return;
}

// `columns` is the number of checks in all the check files. A failed check gives 0, and one
// without a grade leaves its cell empty: with 3 columns and no grades the row ends in ",,,", so it
// is as long as the header.
std::string csvRow(const Row& r, bool sandboxed, size_t columns) {
    int of;
    // rowPoints sets `of`, so it has to run before the row is put together.
    std::string points = rowPoints(r, of);
    std::string row = csvField(r.name) + "," + r.result + "," + std::to_string(r.passed) + "," +
                      std::to_string(r.failed) + "," + csvField(r.where) + "," + csvField(r.why) + "," +
                      (sandboxed ? "yes" : "no") + "," + points + "," + std::to_string(of);
    for (size_t c = 0; c < columns; c++)
        row += "," + (c < r.checks.size() ? std::to_string(r.checks[c].passed ? r.checks[c].points : 0) : "");
    return row + "\n";
}

int writeClassReport(const GradeOptions& options, const std::vector<CheckFile>& files,
                     const std::vector<Submission>& all, double seconds) {
    // These nine names and the fields in csvRow go together by position; a column added here needs
    // its field there. One column for each check follows.
    std::string out = options.settings.outFolder, header =
                                                      "submission,result,checks passed,checks failed,failed "
                                                      "at,why,sandbox,points,of";
    size_t columns = 0;
    for (const CheckFile& f : files) {
        for (const Check& c : f.checks) {
            header += "," + csvField(c.name.empty() ? f.path : f.path + ": check " + c.name);
            columns++;
        }
    }
    // Starts at the length of the word "submission", the heading of the column.
    size_t width = 10;
    for (const Submission& s : all) width = std::max(width, s.row.name.size());
    std::cout << std::left << std::setw(int(width)) << "submission"
              << "  result   checks  failed at\n";
    std::string csv = header + "\n", suites, error;
    int passed = 0, failed = 0, tests = 0, failures = 0, status = 0;
    for (const Submission& s : all) {
        const Row& r = s.row;
        std::string checks = std::to_string(r.passed) + "/" + std::to_string(r.passed + r.failed);
        std::string why = r.where.empty() ? r.why : r.why.empty() ? r.where : r.where + ": " + r.why;
        // A build error can run over several lines and would break the table on the screen. Only
        // this copy is changed; the CSV gets the text with its line breaks.
        std::replace(why.begin(), why.end(), '\n', ' ');
        std::cout << std::left << std::setw(int(width)) << r.name << "  " << std::setw(7) << r.result << "  "
                  << std::setw(6) << checks << "  " << why << "\n";
        std::string row = csvRow(r, options.sandbox, columns);
        csv += row;
        // Each submission's folder gets the header and its own row, so that file can be read by
        // itself.
        if (!writeFileReplacing(s.out + "/summary.csv", header + "\n" + row, error)) status = 2;
        (r.result == "passed" ? passed : failed)++;
        if (s.status == 2) status = 2;
        suites += r.suite;
        // A row without checks counts as one test, the one collect wrote into its suite.
        tests += r.checks.empty() ? 1 : int(r.checks.size());
        failures += r.failed;
    }
    std::cout << "vello-check: " << all.size() << " submission" << (all.size() == 1 ? "" : "s") << ", " << passed
              << " passed, " << failed << " failed" << (interrupted ? "; interrupted" : "") << "; results in " << out
              << (options.sandbox ? "" : "; no sandbox: the submissions ran with your rights") << std::endl;
    // A 2 set above stays. Otherwise the status is 0 only if all submissions passed and nothing
    // interrupted the run.
    if (status == 0) status = failed == 0 && !interrupted ? 0 : 1;
    std::string junit = junitDocument(suites, tests, failures, seconds);
    // The chain stops at the first write that fails, so `error` keeps the reason for that one.
    if (!writeFileReplacing(out + "/summary.csv", csv, error) ||
        !writeFileReplacing(out + "/junit.xml", junit, error) ||
        (!options.junit.empty() && !writeFileReplacing(options.junit, junit, error))) {
        status = 2;
    }
    if (!error.empty()) std::cerr << "vello-check: " << error << "\n";
    return status;
}

}  // namespace

// The results folder and the sandbox are tried before any submission runs, so a mistake there
// costs no grading time. The checkers then run to their end, and only after that are their results
// collected, the scratch folder removed and the class report written.
int gradeClass(const GradeOptions& options, const std::vector<CheckFile>& files) {
    auto started = std::chrono::steady_clock::now();
    takeSignalsAndOrphans();
    std::string error;
    if (!prepareOut(options.settings.outFolder, error)) {
        std::cerr << "vello-check: " << error << "\n";
        return 2;
    }
    if (options.sandbox && !sandboxWorks(options.settings.sandbox, error)) {
        std::cerr << "vello-check: the sandbox cannot start (" << error
                  << "); install bubblewrap or allow user namespaces, or grade without it: --no-sandbox\n";
        return 2;
    }
    // Our folder for the checkers: the sandboxes see none of it.
    std::string work = makeScratch(error);
    if (work.empty()) {
        std::cerr << "vello-check: " << error << "\n";
        return 2;
    }
    // Only the owner may enter: the folder holds copies of the submissions and their evidence.
    chmod(work.c_str(), 0700);
    std::vector<Submission> all = nameSubmissions(options, work);
    runCheckers(options, files, all);
    // error is cleared for each submission, so trouble with one is reported and the rest are still
    // collected.
    for (Submission& s : all) {
        error.clear();
        collect(s, options.sandbox, error);
        if (!error.empty()) std::cerr << "vello-check: " << error << "\n";
    }
    // The evidence has been moved out of the scratch folder by now; removing it any earlier would
    // lose it.
    removeScratch();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return writeClassReport(options, files, all, seconds);
}
