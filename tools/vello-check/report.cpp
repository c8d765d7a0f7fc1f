// report.cpp: report lines, JUnit XML and CSV of a run of check files.
#include "report.h"

#include <iostream>
#include <map>
#include <sstream>

// Runs checks one after another and turns their outcomes into console lines, JUnit XML and CSV
// fields. runCheckFiles calls runCheck for each check, which drives a Runner step by step and
// fills a CheckReport; testsuite and firstFailure later read those reports. The reports point into
// the caller's CheckFile objects, which must therefore outlive them and stay in place. This
// variable holds the process group of the current check's program: it is refreshed after each step
// and is -1 again once the check's processes have been stopped.
pid_t programGroup = -1;

// Input may be any bytes a program printed; the result is text that fits a UTF-8 XML document, as
// an attribute or as content.
std::string xmlText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        // XML 1.0 does not allow these control characters even when escaped. A carriage return
        // becomes "?" too.
        if (c < 0x20 && c != '\n' && c != '\t') {
            out += "?";
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // The lead byte tells how many continuation bytes must follow; 0xc0, 0xc1 and
            // everything from 0xf5 up cannot begin a character. For e2 82 ac, n is 2, both
            // followers match, and three bytes are copied together.
            size_t n = c >= 0xf5 ? 0 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : 0;
            bool valid = n > 0;
            for (size_t j = 1; valid && j <= n; j++) {
                valid = i + j < text.size() && (static_cast<unsigned char>(text[i + j]) & 0xc0) == 0x80;
            }
            if (valid) {
                out.append(text, i, n + 1);
                i += n;
            } else {
                // A byte that begins no valid sequence is read as Latin-1 and written as two
                // bytes: e9 becomes c3 a9. Only this byte is used up, so the next one is examined
                // afresh.
                out += char(0xc0 | (c >> 6));
                out += char(0x80 | (c & 0x3f));
            }
        }
    }
    return out;
}

namespace {

std::string lineOf(const CheckFile& file, const StepLine& s) {
    std::string text = file.path + ":" + std::to_string(s.step->line) + ": ";
    if (!s.ran) return text + "not run: " + s.step->source;
    text += (s.result.ok ? "ok: " : "FAIL: ") + s.step->source;
    // The message stands in brackets after a passed step and behind a colon after a failed one.
    if (!s.result.message.empty()) text += (s.result.ok ? " (" + s.result.message + ")" : ": " + s.result.message);
    return text;
}

// For a failure found by the runner's finish, which belongs to no step and so has no line number.
std::string endLine(const CheckReport& r) {
    return r.file->path + ": FAIL: at the end of " +
           (r.check->name.empty() ? std::string("the check file") : "the check " + r.check->name) + ": " +
           r.end.message;
}

}  // namespace

std::string checkTitle(const CheckReport& r) {
    return r.check->name.empty() ? r.file->path : r.file->path + ": check " + r.check->name;
}

// Describes the first failed check only; `where` and `why` are left untouched when none failed.
void firstFailure(const std::vector<CheckReport>& reports, std::string& where, std::string& why) {
    for (const CheckReport& r : reports) {
        if (!r.failed) continue;
        for (const StepLine& s : r.steps) {
            if (s.ran && !s.result.ok) {
                where = r.file->path + ":" + std::to_string(s.step->line) + ": " + s.step->source;
                why = s.result.message;
                return;
            }
        }
        // runCheck marks a check failed for one of three causes: a failed step, a failure at the
        // end, or an interruption. With the first two ruled out, the third remains.
        if (r.endFailed) {
            where = r.file->path + ": end of " + (r.check->name.empty() ? "the check file" : "check " + r.check->name);
            why = r.end.message;
        } else {
            where = checkTitle(r);
            why = "interrupted";
        }
        return;
    }
}

// The field is always quoted and inner quotes are doubled: say "hi" becomes "say ""hi""". Newlines
// turn into spaces so that a row stays on one line.
std::string csvField(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

std::string testsuite(const std::string& name, const std::vector<CheckReport>& reports) {
    int failures = 0;
    double total = 0;
    for (const CheckReport& r : reports) {
        // Adds 0 or 1, so the suite counts failed checks, not failed steps.
        failures += r.failed;
        total += r.seconds;
    }
    std::ostringstream x;
    x << "  <testsuite name=\"" << xmlText(name) << "\" tests=\"" << reports.size() << "\" failures=\"" << failures
      << "\" errors=\"0\" skipped=\"0\" time=\"" << total << "\">\n";
    for (const CheckReport& r : reports) {
        std::string classname, casename;
        if (r.check->name.empty()) {
            // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the folder is
            // empty and "." is used below. "tests/io.check" gives "tests/".
            std::string folder = r.file->path.substr(0, r.file->path.find_last_of('/') + 1);
            classname = folder.empty() ? "." : folder;
            casename = r.file->path;
        } else {
            classname = r.file->path;
            casename = r.check->name;
        }
        x << "    <testcase classname=\"" << xmlText(classname) << "\" name=\"" << xmlText(casename) << "\" time=\""
          << r.seconds << "\">\n";
        // Collects the lines of all steps, including those not run, for the system-out element,
        // which comes after any failure element.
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

// `suites` is inserted as it is, so it must already be XML, such as the text testsuite returns.
std::string junitDocument(const std::string& suites, int tests, int failures, double seconds) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x << "<testsuites name=\"vello-check\" tests=\"" << tests << "\" failures=\"" << failures << "\" time=\"" << seconds
      << "\">\n"
      << suites << "</testsuites>\n";
    return x.str();
}

std::string safeName(const std::string& text) {
    std::string out;
    for (char c : text) out += isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ? c : '_';
    // "." and ".." would name an existing folder or its parent, and an empty name none at all;
    // they become "_.", "_.." and "_".
    if (out.empty() || out == "." || out == "..") out = "_" + out;
    return out;
}

// Trailing slashes are dropped first, so "work/ann/" gives "ann". "/" alone gives an empty string.
std::string baseName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The result has the shape of the input: entry [f][c] is the folder for check c of file f, and
// runCheckFiles relies on that.
std::vector<std::vector<std::string>> resultFolders(const std::string& out, const std::vector<CheckFile>& files) {
    std::vector<std::vector<std::string>> folders;
    std::map<std::string, int> seen;
    for (const CheckFile& f : files) {
        std::string stem = baseName(f.path);
        // The size test keeps a file named just ".check" from losing its whole name.
        if (stem.size() > 6 && stem.compare(stem.size() - 6, 6, ".check") == 0) stem.resize(stem.size() - 6);
        stem = safeName(stem);
        // Counting comes after safeName, so stems that became equal there are numbered too:
        // a/io.check and b/io.check get "io" and "io-2".
        int n = ++seen[stem];
        if (n > 1) stem += "-" + std::to_string(n);
        std::vector<std::string> own;
        for (const Check& c : f.checks)
            own.push_back(out + "/" + stem + (c.name.empty() ? "" : "/" + safeName(c.name)));
        folders.push_back(own);
    }
    return folders;
}

namespace {

CheckReport runCheck(const CheckFile& file, const Check& check, XSession& x, const Settings& settings,
                     const std::string& folder, Totals& totals) {
    CheckReport report;
    report.file = &file;
    report.check = &check;
    if (!check.name.empty()) std::cout << file.path << ":" << check.line << ": check " << check.name << std::endl;
    // Each check has a program of its own and runs after another failed.
    Runner runner(file, x, settings, folder);
    bool expectsErrors = false;
    // The whole check is scanned in advance because the runner is told before its first step
    // whether an error step will come.
    for (const Step& step : check.steps) expectsErrors = expectsErrors || step.keyword == "error";
    runner.expectErrors(expectsErrors);
    bool stopped = false;
    for (const Step& step : check.steps) {
        StepLine line{&step, {}, false};
        // After a failure or an interruption the remaining steps are still listed and counted, but
        // as not run.
        if (!stopped && !interrupted) {
            line.result = runner.run(step);
            // Read again after each step, since a step may have changed which program is running.
            programGroup = runner.programGroup();
            line.ran = true;
            report.seconds += line.result.seconds;
            if (line.result.ok) {
                totals.stepsOk++;
            } else {
                totals.stepsFailed++;
                stopped = true;
                report.failed = true;
            }
        } else {
            totals.stepsNotRun++;
        }
        std::cout << lineOf(file, line) << std::endl;
        report.steps.push_back(line);
    }
    report.end = runner.finish();
    // What the check left running must not disturb the next one; the X server is spared because
    // all checks share it.
    harness::stopAdopted({x.serverPid()});
    programGroup = -1;
    // A failure at the end counts only if no step failed before it, so a check reports a single
    // cause.
    if (!report.end.ok && !report.failed && !interrupted) {
        report.endFailed = true;
        report.failed = true;
        std::cout << endLine(report) << std::endl;
    }
    // An interrupted check counts as failed even if each step that ran was ok, with endFailed left
    // false.
    if (interrupted && !report.failed) report.failed = true;
    totals.checksFailed += report.failed;
    return report;
}

}  // namespace

// `totals` is added to, not reset, so the caller passes in a fresh one.
std::vector<CheckReport> runCheckFiles(const std::vector<CheckFile>& files, XSession& x, const Settings& settings,
                                       const std::vector<std::vector<std::string>>& folders, Totals& totals) {
    std::vector<CheckReport> reports;
    for (size_t f = 0; f < files.size(); f++) {
        for (size_t c = 0; c < files[f].checks.size(); c++)
            reports.push_back(runCheck(files[f], files[f].checks[c], x, settings, folders[f][c], totals));
    }
    return reports;
}
