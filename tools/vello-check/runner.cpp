// runner.cpp: the steps. Every wait goes through tick(), which keeps the
// program's output flowing and ends at the time limit or on a signal, so a
// program that hangs or crashes fails the step it is at.
#include "runner.h"

#include "files.h"

#include <X11/keysym.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// Lets a stop from outside reach each wait: tick() returns false once this is nonzero, the running
// step then fails, and run() replaces its message with "interrupted". It is volatile sig_atomic_t
// so that a signal handler may set it while the loops here read it.
volatile sig_atomic_t interrupted = 0;

namespace {

// How much of the console output, at its end, a regular expression sees.
const size_t REGEX_WINDOW = 16384;

}  // namespace

namespace {

// Milliseconds on the steady clock, which never jumps when the system time is set, so deadlines
// and measured times stay right. The value is only good for differences, not as a time of day.
long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

StepResult pass(const std::string& note = "") {
    return {true, note, 0};
}
StepResult fail(const std::string& why) {
    return {false, why, 0};
}

// stat() follows symbolic links, so a link to a regular file counts as a file; folders, devices
// and missing paths do not.
bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string seconds(int ms) {
    std::ostringstream s;
    s << ms / 1000.0 << " s";
    return s.str();
}

// A letter or '_' first, then letters, digits or '_'. runProgram() uses it to tell NAME=value from
// an argument that merely holds a '='. The casts matter because isalpha() and isalnum() are
// undefined for negative char values.
bool validName(const std::string& name) {
    if (name.empty() || !(isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name) {
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

// $NAME and ${NAME} from our environment; false with the name when one is not set.
bool expand(const std::string& word, std::string& out, std::string& missing) {
    out.clear();
    for (size_t i = 0; i < word.size(); i++) {
        // A '$' that starts no name stays as it is: at the end of the word, before a character no
        // name can hold, or as "${" without a closing brace. So "cost$" and "a$-b" come out
        // unchanged.
        if (word[i] != '$' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        size_t start = i + 1, end;
        if (word[start] == '{') {
            end = word.find('}', start);
            if (end == std::string::npos) {
                out += word[i];
                continue;
            }
            missing = word.substr(start + 1, end - start - 1);
            // The loop's i++ steps past the name. With braces i stops on the '}', without them on
            // the last letter of the name; for "$AB/c" that is index 2, and the '/' is read next.
            i = end;
        } else {
            end = start;
            while (end < word.size() && (isalnum(static_cast<unsigned char>(word[end])) || word[end] == '_')) end++;
            if (end == start) {
                out += word[i];
                continue;
            }
            missing = word.substr(start, end - start);
            i = end - 1;
        }
        const char* value = std::getenv(missing.c_str());
        // `missing` already holds the name here, so the caller can report it. A variable that is
        // set but empty passes and adds nothing. Values are appended as they are; a '$' inside one
        // is not expanded again.
        if (value == nullptr) return false;
        out += value;
    }
    return true;
}

std::string searchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH means the current folder, as it does in a shell.
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        // access() with X_OK also succeeds for folders that may be entered, so the file test has
        // to come with it.
        if (isFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Leaves `out` untouched on failure, which treeTicks() and treeRunnable() rely on: their text
// stays empty when the process has gone. An empty file is a success with empty text. The isFile()
// test is needed because opening a folder as a stream can succeed.
bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in || !isFile(path)) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
size_t utf8Length(const std::string& text, size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xc3 means 2, 0xe2 means 3, 0xf0 means 4. Continuation bytes
    // (0x80 to 0xbf), 0xc0, 0xc1 and everything from 0xf5 up cannot start a character and give 0.
    size_t n = c >= 0xc2 && c < 0xe0 ? 2 : c >= 0xe0 && c < 0xf0 ? 3 : c >= 0xf0 && c < 0xf5 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t j = 1; j < n; j++) {
        // Each following byte must have the form 10xxxxxx: 0xa9 & 0xc0 is 0x80 and fits, while 'a'
        // (0x61) gives 0x40 and does not.
        if ((static_cast<unsigned char>(text[i + j]) & 0xc0) != 0x80) return 0;
    }
    return n;
}

}  // namespace

// Puts text in quotes for a one-line message, with line ends, tabs, quotes and control characters
// escaped. Valid UTF-8 is copied whole, while a lone byte such as 0xe9 becomes \xe9, so no byte of
// the program's output is lost from the report.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Text that is not UTF-8 (VelloLib writes Latin-1) shows as bytes.
            size_t n = utf8Length(text, i);
            if (n > 0) {
                out.append(text, i, n);
                // The loop's i++ takes the last byte of the sequence, so only n - 1 are skipped
                // here.
                i += n - 1;
                continue;
            }
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Runs one step through the method for its keyword and then completes the failure message. The
// fields set before the dispatch belong to this step alone: tick() reads waitingForError and
// writes abortedBy, and activity() measures from stepStart and stepCpu. A keyword not named in the
// chain is handled as a transcript comparison.
StepResult Runner::run(const Step& step) {
    long long start = nowMs();
    StepResult result;
    const std::string& k = step.keyword;
    abortedBy.clear();
    // An error step looks for reports itself, and an exit step checks them once the program has
    // ended, so for these two tick() must not end the wait at a report.
    waitingForError = k == "error" || k == "exit";
    stepStart = start;
    stepCpu = cpuTicks();
    if (k == "run")
        result = runProgram(step);
    else if (k == "window")
        result = waitForWindow(step);
    else if (k == "type")
        result = typeLine(step);
    else if (k == "expect")
        result = step.pattern ? expectPattern(step) : expectText(step);
    else if (k == "error")
        result = expectError(step);
    else if (k == "click")
        result = clickAt(step);
    else if (k == "key")
        result = typeKeys(step);
    else if (k == "press" || k == "release" || k == "hold")
        result = pressKeys(step);
    else if (k == "picture")
        result = comparePicture(step);
    else if (k == "exit")
        result = waitForExit(step);
    else
        result = compareTranscript(step);
    // The order of these lines decides which reason wins. An error report replaces the step's own
    // message, the activity note is added only when there was no such report and the step took a
    // second or more, an interruption replaces both, and the hint comes last so that it survives
    // each replacement.
    if (!result.ok && !abortedBy.empty()) result.message = abortedBy + "; console text seen: " + consoleSeen();
    if (!result.ok && abortedBy.empty() && nowMs() - start >= 1000) result.message += activity();
    if (interrupted && result.ok == false) result.message = "interrupted";
    if (!result.ok && !step.hint.empty()) result.message += "; hint: " + step.hint;
    result.seconds = (nowMs() - start) / 1000.0;
    return result;
}

// One slice of a wait: pumps the program's output for at most 25 ms. False means the wait is over,
// because of a signal, an unclaimed error report (abortedBy then says which) or the deadline;
// run() sorts these out afterwards. Callers check their own condition before each call, so
// something already there passes without any waiting.
bool Runner::tick(long long deadline) {
    if (interrupted) return false;
    if (!errorsExpected && !waitingForError) {
        // A report ends the wait: the program will not answer any more, and
        // waiting out the time reads like a hang. A moment after its line
        // ended, for what the program wrote right after it.
        for (size_t i = 0; i < errors.size(); i++) {
            // completeAt stays 0 until the report's line has ended, so a half-written report never
            // ends a wait. Claimed reports are those an error step has already matched.
            if (!errors[i].claimed && errors[i].completeAt > 0 && nowMs() - errors[i].completeAt >= 250) {
                abortedBy = "the program reported " + quoted(errors[i].text) + ", and the check expects no error";
                return false;
            }
        }
    }
    long long left = deadline - nowMs();
    if (left <= 0) return false;
    // Short slices bound how long a signal or a finished report can go unnoticed: with 10 s left
    // this still pumps for 25 ms at most, and with 7 ms left only for 7.
    program.pump(int(std::min(left, 25LL)));
    return !interrupted;
}

// Names in a check file are relative to the folder of that file, not to the current folder; an
// absolute name is taken as it is.
std::string Runner::pathOf(const std::string& name) const {
    if (!name.empty() && name[0] == '/') return name;
    return file.folder + "/" + name;
}

// The output after `mark`, the part not yet used by a match, cut to its last 600 bytes. mark
// counts from the program's first byte while output() begins at outputStart(), hence the
// subtraction: mark 1000 with outputStart() 400 reads from index 600. A leading "..." says that
// something before it is left out.
std::string Runner::consoleSeen() const {
    size_t from = std::max(mark, program.outputStart()) - program.outputStart();
    std::string seen = program.output().substr(std::min(from, program.output().size()));
    const size_t limit = 600;
    if (seen.size() > limit) return "..." + quoted(seen.substr(seen.size() - limit));
    return (mark < program.outputStart() ? "..." : "") + quoted(seen);
}

// Gets the output in pieces as it arrives and collects the lines that hold "Error: ". errorMatched
// and errorOpen live in the object, so a sign or a report split over two pieces is still put
// together. Offsets count from outputEnd() as it stands when the piece comes in, the same scale as
// mark.
void Runner::scanForErrors(const char* data, size_t size) {
    static const char sign[] = "Error: ";
    const size_t signLength = sizeof sign - 1, longest = 500;
    size_t base = program.outputEnd();
    for (size_t i = 0; i < size; i++) {
        char c = data[i];
        if (errorOpen) {
            ErrorReport& r = errors.back();
            if (c == '\n') {
                errorOpen = false;
                r.end = base + i + 1;
                r.completeAt = nowMs();
            } else if (r.text.size() < longest && c != '\r') {
                r.text += c;
                r.end = base + i + 1;
            }
            continue;
        }
        // The report may follow a prompt on the same line: it comes on
        // standard error, the prompt on standard output.
        errorMatched = c == sign[errorMatched] ? errorMatched + 1 : c == sign[0] ? 1 : 0;
        if (errorMatched == signLength) {
            errorMatched = 0;
            // At most 100 reports are kept, which bounds the memory used by a program that reports
            // errors in a loop.
            if (errors.size() < 100) {
                errors.push_back({sign, base + i + 1, false});
                errorOpen = true;
            }
        }
    }
}

// The first report that no error step has claimed, or an empty string when there is none.
// waitForExit() and finish() use it to catch errors that no wait came across.
std::string Runner::unexpectedError() {
    for (const ErrorReport& r : errors) {
        if (!r.claimed) {
            return "the program reported " + quoted(r.text) +
                   ", and the check expects no error (an error step expects one)";
        }
    }
    return "";
}

// Without an output folder the evidence goes beside the file it belongs to; with one it goes into
// this check's results folder, which is created here when first needed.
std::string Runner::evidencePath(const std::string& name, const std::string& suffix) {
    if (settings.outFolder.empty()) return pathOf(name) + suffix;
    // One flat folder: "new/order0.png" becomes "new_order0.png".
    std::string flat = name;
    for (char& c : flat) {
        if (c == '/') c = '_';
    }
    std::string error;
    makeFolders(results, error);
    return results + "/" + flat + suffix;
}

// Shortens a path for messages. The '/' is part of the comparison, so with output folder "/out"
// the path "/out/a.png" is rewritten and "/out2/a.png" is not. Without an output folder, paths
// below the check file's folder are shown relative to it.
std::string Runner::shown(const std::string& path) const {
    const std::string& out = settings.outFolder;
    if (!settings.shownOutFolder.empty() && path.compare(0, out.size() + 1, out + "/") == 0)
        return settings.shownOutFolder + path.substr(out.size());
    if (settings.outFolder.empty() && path.compare(0, file.folder.size() + 1, file.folder + "/") == 0)
        return path.substr(file.folder.size() + 1);
    return path;
}

// Ends a check: releases held keys, collects the last output, stops the program and writes
// console.txt when there is an output folder. It fails if an error report was never claimed, so an
// error after the last step still counts.
StepResult Runner::finish() {
    // Keys left down would still be down in the next check.
    std::string ignored;
    // Released in the reverse of the order they were pressed, the way a person lets go of a chord.
    // A failure here is ignored, since the window may already be gone.
    for (auto it = held.rbegin(); it != held.rend(); ++it) x.setChord(window, *it, false, ignored);
    held.clear();
    program.pump(0);
    std::string why = program.started() ? unexpectedError() : "";
    program.stop();
    if (!settings.outFolder.empty() && program.started()) {
        std::string error;
        if (!makeFolders(results, error) || !writeFileReplacing(results + "/console.txt", consoleWithInput(), error))
            return fail(error);
    }
    return why.empty() ? pass() : fail(why);
}

namespace {

// utime + stime of `pid` and its descendants (a sandbox's programs are
// children of bubblewrap), in clock ticks.
long long treeTicks(pid_t pid, int depth) {
    std::string base = "/proc/" + std::to_string(pid);
    long long total = 0;
    // Read through rdbuf: a process that ends meanwhile fails the read, which
    // an istreambuf_iterator would throw.
    std::string text;
    readWhole(base + "/stat", text);
    // The second field of stat is the program's name in parentheses, and it may hold spaces and
    // parentheses itself. Only the last ')' ends it for certain, so counting fields starts after
    // that one.
    size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long long utime = 0, stime = 0;
        // What follows the name is field 3, the state, so the count starts at 3; utime is field 14
        // and stime field 15.
        for (int i = 3; i <= 15 && fields >> field; i++) {
            if (i == 14) utime = std::atoll(field.c_str());
            if (i == 15) stime = std::atoll(field.c_str());
        }
        total += utime + stime;
    }
    // The depth limit bounds the recursion, since the process tree can change while it is being
    // read.
    if (depth > 16) return total;
    if (DIR* tasks = opendir((base + "/task").c_str())) {
        while (dirent* t = readdir(tasks)) {
            if (t->d_name[0] == '.') continue;
            // The kernel lists children per thread, under the thread that started them, so the
            // lists of all threads are read to find the whole tree.
            std::ifstream children(base + "/task/" + t->d_name + "/children");
            pid_t child;
            while (children >> child) total += treeTicks(child, depth + 1);
        }
        closedir(tasks);
    }
    return total;
}

// Whether a thread of `pid` or of its descendants is running or waits only
// for a processor (state R): a loop is, however little of the processor a
// loaded machine gives it; a program waiting for input is not.
bool treeRunnable(pid_t pid, int depth) {
    std::string base = "/proc/" + std::to_string(pid);
    DIR* tasks = opendir((base + "/task").c_str());
    if (tasks == nullptr) return false;
    bool runnable = false;
    while (dirent* t = readdir(tasks)) {
        if (t->d_name[0] == '.') continue;
        std::string text;
        readWhole(base + "/task/" + t->d_name + "/stat", text);
        size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'R') runnable = true;
        if (runnable || depth > 16) continue;
        std::ifstream children(base + "/task/" + t->d_name + "/children");
        pid_t child;
        while (!runnable && children >> child) runnable = treeRunnable(child, depth + 1);
    }
    closedir(tasks);
    return runnable;
}

}  // namespace

// 0 when no program runs, so a step that begins without one has a plain starting value.
long long Runner::cpuTicks() {
    return program.started() && program.running() ? treeTicks(program.id(), 0) : 0;
}

// Tells a loop from a wait for input, for a step that failed after a second or more. The first
// sign is the share of one processor used since the step began: 60 ticks at 100 per second over
// 1000 ms is 0.6, which counts as busy. Several busy threads can bring the share above 1.
std::string Runner::activity() {
    if (!program.started() || !program.running()) return "";
    long long ticks = cpuTicks() - stepCpu, ms = nowMs() - stepStart;
    double share = ms > 0 ? double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK)) / double(ms) : 0;
    // The share alone misleads on a loaded machine, where a loop may get
    // little of a processor: a tree found runnable in most of a few looks
    // over 20 ms is at work too.
    int runnableLooks = 0;
    // The looks are skipped when the share has already settled it. Five looks with four pauses of
    // 5 ms take about 20 ms, and three hits are needed, so a program that happens to wake once is
    // not called a loop.
    for (int look = 0; look < 5 && share < 0.5; look++) {
        if (look > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (treeRunnable(program.id(), 0)) runnableLooks++;
    }
    if (share >= 0.5 || runnableLooks >= 3) return "; the program still runs, using the CPU (an endless loop?)";
    return "; the program still runs, waiting for input";
}

// Weaves the typed lines into the output at the places where they were sent. Each entry of `typed`
// holds the output offset at that moment: with output "Name? Hi" and "Bob" typed at offset 6, the
// text reads "Name? [typed: Bob]", a line end, then "Hi". Lines typed before the part of the
// output that is still kept are left out.
std::string Runner::consoleWithInput() const {
    const std::string& out = program.output();
    size_t start = program.outputStart();
    std::string text;
    size_t at = 0;
    for (const auto& t : typed) {
        if (t.first < start) continue;
        size_t to = std::min(t.first - start, out.size());
        if (to < at) continue;
        text.append(out, at, to - at);
        text += "[typed: " + t.second + "]\n";
        at = to;
    }
    return text + out.substr(at);
}

std::string Runner::windowsOpen() {
    std::vector<WindowInfo> windows = x.visibleWindows();
    if (windows.empty()) return "no windows open";
    std::string text = "windows open: ";
    for (size_t i = 0; i < windows.size(); i++) text += (i ? ", " : "") + quoted(windows[i].title);
    return text;
}

std::string Runner::programState() {
    if (!program.started()) return "no program runs";
    if (program.finished()) return "the program " + program.howItEnded();
    return "the program still runs";
}

// Replaces a program still running from an earlier run step. The window, the marks, the error
// reports and the typed lines belong to one program, and offsets start again at 0, so they are
// reset before the new one starts.
StepResult Runner::runProgram(const Step& step) {
    program.stop();
    window = 0;
    mark = 0;
    searched = 0;
    errors.clear();
    errorMatched = 0;
    errorOpen = false;
    typed.clear();
    program.onOutput([this](const char* data, size_t size) { scanForErrors(data, size); });
    std::vector<std::string> environment = settings.environment;
    std::vector<std::string> argv;
    for (const std::string& word : step.words) {
        std::string value, missing;
        if (!expand(word, value, missing)) return fail("the variable " + missing + " is not set");
        size_t eq = value.find('=');
        // Leading NAME=value words go to the environment, as in a shell, until the first other
        // word. The name must be written out: in "A=$HOME" the '$' stands at 2, after the '=' at
        // 1, and it counts. A word "$X" whose value happens to be "A=b" has its '$' at 0 and is
        // taken as the program.
        if (argv.empty() && eq != std::string::npos && validName(value.substr(0, eq)) && word.find('$') > eq) {
            environment.push_back(value);
        } else {
            argv.push_back(value);
        }
    }
    if (argv.empty()) return fail("no program named");
    std::string path = argv[0];
    // A bare name is looked for in the check file's folder first and only then in PATH, so a file
    // there goes before a system tool of the same name. A name with a '/' is never searched for in
    // PATH.
    bool onPath = path.find('/') == std::string::npos && !isFile(pathOf(path));
    if (onPath) {
        path = searchPath(path);
        if (path.empty()) return fail("cannot find the program " + quoted(argv[0]));
    } else {
        path = pathOf(path);
    }
    argv[0] = path;
    // A program that was not found through PATH works in the folder it lies in, so it can open
    // files beside it by relative names.
    std::string folder = path.substr(0, path.rfind('/'));
    if (folder.empty()) folder = "/";
    // A tool from the system's bin works on the submission (or the check's files).
    if (onPath) folder = settings.sandbox.enabled ? settings.sandbox.homeInside : file.folder;
    harness::Spawn how = spawnIn(settings.sandbox, argv, folder, environment);
    program.statusCarriesSignal = settings.sandbox.enabled;
    std::string error;
    if (!program.start(how, error)) return fail(error);
    return pass();
}

// Looks at the visible windows until a title fits, and makes that window the target of the steps
// after it. The windows are checked before the program's state, so one that is open still counts
// after its program has ended. It works without a started program too.
StepResult Runner::waitForWindow(const Step& step) {
    long long deadline = nowMs() + settings.timeoutMs;
    std::string wanted = step.pattern ? "with a title matching /" + step.text + "/" : "titled " + quoted(step.text);
    while (true) {
        std::vector<WindowInfo> windows = x.visibleWindows();
        const WindowInfo* found = nullptr;
        for (const WindowInfo& w : windows) {
            if (step.pattern ? !std::regex_search(w.title, *step.pattern) : w.title != step.text) continue;
            // The first fitting window is taken, but one that belongs to the started program takes
            // its place, so another program's window with the same title does not win.
            if (!found || (program.started() && w.pid == program.id())) found = &w;
        }
        if (found) {
            window = found->id;
            windowName = found->title;
            return pass();
        }
        if (program.started() && program.finished()) {
            return fail("the program " + program.howItEnded() + " before a window " + wanted + " showed; " +
                        windowsOpen() + "; console text seen: " + consoleSeen());
        }
        if (!tick(deadline)) {
            return fail("no window " + wanted + " showed within " + seconds(settings.timeoutMs) + "; " + windowsOpen() +
                        "; console text seen: " + consoleSeen());
        }
    }
}

StepResult Runner::typeLine(const Step& step) {
    if (!program.started()) return fail("no program runs (start one with run)");
    if (program.finished()) return fail("the program " + program.howItEnded() + " before this step");
    // What answers the line comes after it: an expect looks from here.
    program.pump(0);
    // Output that came before the line was typed can no longer satisfy an expect step; a prompt
    // must therefore be expected before its answer is typed. mark only moves forward.
    mark = std::max(mark, program.outputEnd());
    // Noted before the write, while outputEnd() still shows the place where the line was typed.
    typed.push_back({program.outputEnd(), step.text});
    if (!program.write(step.text + "\n", settings.timeoutMs)) {
        return fail("the program took no input for " + seconds(settings.timeoutMs) + "; " + programState());
    }
    return pass();
}

StepResult Runner::expectText(const Step& step) {
    if (!program.started()) return fail("no program runs (start one with run)");
    long long deadline = nowMs() + settings.timeoutMs;
    searched = mark;
    while (true) {
        // Only what came since the last look, so a chatty program costs no
        // more than its output.
        bool last = program.finished();
        size_t start = program.outputStart();
        // Starts text.size() - 1 bytes before the last look's end, so a text split between two
        // looks is found: with 100 bytes searched and a text of 5, the search resumes at 96. It
        // never starts before mark or before the kept output.
        size_t from = std::max({mark, start, searched >= step.text.size() ? searched - step.text.size() + 1 : 0});
        size_t at = program.output().find(step.text, from - start);
        if (at != std::string::npos) {
            // The next expect step starts right behind this match, so the same output cannot
            // satisfy two steps.
            mark = start + at + step.text.size();
            return pass();
        }
        searched = program.outputEnd();
        if (last) {
            return fail("the program " + program.howItEnded() + " without writing " + quoted(step.text) +
                        "; console text seen after the last match: " + consoleSeen());
        }
        if (!tick(deadline)) {
            return fail("waited " + seconds(settings.timeoutMs) + " for " + quoted(step.text) +
                        "; console text seen after the last match: " + consoleSeen());
        }
    }
}

StepResult Runner::expectPattern(const Step& step) {
    if (!program.started()) return fail("no program runs (start one with run)");
    long long deadline = nowMs() + settings.timeoutMs;
    // No real offset has this value, so the first round looks at the output even when it is empty.
    // Later rounds match again only when something new has come.
    size_t looked = SIZE_MAX;
    while (true) {
        bool last = program.finished();
        if (program.outputEnd() != looked) {
            looked = program.outputEnd();
            // The last REGEX_WINDOW bytes at most: the library's matcher
            // recurses over its input and would overflow the stack on megabytes.
            size_t start = program.outputStart();
            size_t from = std::max({mark, start, looked > REGEX_WINDOW ? looked - REGEX_WINDOW : 0}) - start;
            const std::string& out = program.output();
            std::smatch match;
            try {
                // When the window starts inside the output, the matcher may look at the byte
                // before it. Otherwise '^' or a word boundary could match at the cut, in the
                // middle of a line or word.
                auto flags = from > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
                if (std::regex_search(out.begin() + long(from), out.end(), match, *step.pattern, flags)) {
                    // position(0) counts from where the search began, so both offsets are added
                    // back: start 0, from 3616, a match at 10 of length 4 give mark 3630.
                    mark = start + from + size_t(match.position(0) + match.length(0));
                    return pass();
                }
            } catch (const std::regex_error& e) {
                return fail(std::string("the regular expression could not be matched (") + e.what() + ")");
            }
        }
        if (last) {
            return fail("the program " + program.howItEnded() + " without writing a match of /" + step.text +
                        "/; console text seen after the last match: " + consoleSeen());
        }
        if (!tick(deadline)) {
            return fail("waited " + seconds(settings.timeoutMs) + " for a match of /" + step.text +
                        "/; console text seen after the last match: " + consoleSeen());
        }
    }
}

// Takes the first unclaimed report that holds the text and claims it, so it no longer counts as
// unexpected and a second error step needs a second report. All reports of this run are looked at,
// including ones written before the step began.
StepResult Runner::expectError(const Step& step) {
    if (!program.started()) return fail("no program runs (start one with run)");
    long long deadline = nowMs() + settings.timeoutMs;
    while (true) {
        bool last = program.finished();
        for (size_t i = 0; i < errors.size(); i++) {
            ErrorReport& r = errors[i];
            // Only the newest report can still be growing. It is left until its line ends, so the
            // text is compared with the whole line, unless the program has ended and nothing more
            // can come.
            bool complete = !(errorOpen && i + 1 == errors.size()) || last;
            if (!r.claimed && complete && r.text.find(step.text) != std::string::npos) {
                r.claimed = true;
                // The report may lie before output that is already matched; max keeps mark from
                // going back, which would let old output match again.
                mark = std::max(mark, r.end);
                return pass();
            }
        }
        std::string seen = "; console text seen after the last match: " + consoleSeen();
        if (last) {
            return fail("the program " + program.howItEnded() + " without reporting an error with " +
                        quoted(step.text) + seen);
        }
        if (!tick(deadline)) {
            return fail("waited " + seconds(settings.timeoutMs) + " for the program to report an error with " +
                        quoted(step.text) + seen);
        }
    }
}

// Finds the window for the click, key and picture steps. A window once chosen is kept and not
// silently exchanged: when it has closed the step fails, and a new window step has to name
// another.
bool Runner::currentWindow(std::string& why) {
    if (window != 0) {
        if (x.isVisible(window)) return true;
        why = "the window " + quoted(windowName) + " is no longer open; " + programState();
        return false;
    }
    // No window step yet: the program's own window with a drawing area.
    if (program.started()) {
        for (const WindowInfo& w : x.visibleWindows()) {
            Area area;
            if (w.pid == program.id() && x.drawingArea(w.id, area) && area.published) {
                window = w.id;
                windowName = w.title;
            }
        }
        if (window != 0) return true;
    }
    why = "no window to use (name one with a window step); " + windowsOpen();
    return false;
}

StepResult Runner::clickAt(const Step& step) {
    std::string why;
    if (!currentWindow(why)) return fail(why);
    Area area;
    if (!x.drawingArea(window, area)) return fail("the window " + quoted(windowName) + " is gone");
    // Coordinates count from 0 at the corner of the drawing area: a width of 400 allows x up to
    // 399. The area's own offset in the window is added only for the click.
    if (step.x >= area.width || step.y >= area.height) {
        return fail("(" + std::to_string(step.x) + ", " + std::to_string(step.y) +
                    ") lies outside the drawing area of " + std::to_string(area.width) + " x " +
                    std::to_string(area.height));
    }
    if (!x.click(window, area.x + step.x, area.y + step.y, why)) return fail(why);
    program.pump(0);
    return pass();
}

namespace {

// A chord that opens a menu: Alt (or Meta) with a letter, the mnemonic of a
// menu in the menu bar, or F10, which opens the first menu.
bool opensMenu(const std::vector<unsigned long>& keysyms) {
    bool alt = false;
    for (unsigned long sym : keysyms)
        alt = alt || sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R;
    // Alt+F gives two keysyms and counts, while Alt alone does not. F10 counts only by itself, so
    // Shift+F10 is not taken for the menu bar.
    return (alt && keysyms.size() >= 2) || (keysyms.size() == 1 && keysyms[0] == XK_F10);
}

}  // namespace

StepResult Runner::typeKeys(const Step& step) {
    std::string why;
    if (!currentWindow(why)) return fail(why);
    for (const std::string& chord : step.words) {
        std::string bad;
        std::vector<unsigned long> keysyms = chordKeysyms(chord, bad);
        bool menu = opensMenu(keysyms);
        // Taken before the chord is sent, since the menu may be open by the time the call returns.
        std::vector<WindowInfo> before = menu ? x.visibleWindows() : std::vector<WindowInfo>{};
        if (!x.typeChord(window, keysyms, why)) return fail(why);
        program.pump(0);
        if (!menu) continue;
        // The menu must be open before the next key goes: wait (up to a
        // second) for its window, then a moment for it to take the keyboard.
        long long deadline = nowMs() + std::min(1000, settings.timeoutMs);
        // The menu shows as a change in the list of visible windows, in number or in ids. If
        // nothing changes within the second, the step goes on to the next chord without failing.
        while (tick(deadline)) {
            std::vector<WindowInfo> now = x.visibleWindows();
            bool changed = now.size() != before.size();
            for (size_t i = 0; !changed && i < now.size(); i++) changed = now[i].id != before[i].id;
            if (changed) {
                long long settle = nowMs() + 100;
                while (tick(settle)) {
                }
                break;
            }
        }
        if (interrupted) return fail("interrupted");
    }
    return pass();
}

StepResult Runner::pressKeys(const Step& step) {
    std::string why;
    if (!currentWindow(why)) return fail(why);
    // A hold step has one chord, its first word, and takes the time from step.holdMs; press and
    // release go through all their words.
    size_t chords = step.keyword == "hold" ? 1 : step.words.size();
    for (size_t i = 0; i < chords; i++) {
        std::string bad;
        std::vector<unsigned long> keysyms = chordKeysyms(step.words[i], bad);
        bool down = step.keyword != "release";
        if (!x.setChord(window, keysyms, down, why)) return fail(why);
        if (down) {
            // Noted so that finish() can release whatever the check leaves down. A release step
            // removes each equal chord from the list, or it would be released a second time.
            held.push_back(keysyms);
        } else {
            held.erase(std::remove(held.begin(), held.end(), keysyms), held.end());
        }
        if (step.keyword != "hold") continue;
        // The program's output flows while the key is down, as it would.
        long long until = nowMs() + step.holdMs;
        while (tick(until)) {
        }
        held.pop_back();
        // Released before the check for an interruption, so that a hold that was cut short does
        // not leave the key down.
        if (!x.setChord(window, keysyms, false, why)) return fail(why);
        if (interrupted || !abortedBy.empty()) return fail("interrupted");
    }
    program.pump(0);
    return pass();
}

// Waits until the drawing area is still, then records it as the picture or compares it with the
// recorded one. On a failed comparison the capture and a difference picture are kept as evidence.
// The whole wait for stillness shares one time limit, so an endless animation fails the step.
StepResult Runner::comparePicture(const Step& step) {
    std::string why;
    if (!currentWindow(why)) return fail(why);
    Area area;
    if (!x.drawingArea(window, area)) return fail("the window " + quoted(windowName) + " is gone");
    // Settled: no change for 0.3 s.
    long long deadline = nowMs() + settings.timeoutMs;
    Image last, now;
    long long changed = nowMs();
    auto cannotRead = [&]() {
        return fail("cannot read the window " + quoted(windowName) + ": " + why + "; " + programState());
    };
    if (!x.capture(window, area, last, why)) return cannotRead();
    while (nowMs() - changed < 300) {
        if (!tick(deadline)) {
            return fail("the drawing area was still changing after " + seconds(settings.timeoutMs));
        }
        if (!x.capture(window, area, now, why)) return cannotRead();
        if (now != last) {
            last.rgb.swap(now.rgb);
            // Each change starts the 300 ms again; changes at 100 ms and 350 ms mean the picture
            // is taken at about 650 ms.
            changed = nowMs();
        }
    }
    const std::string& name = step.words[0];
    std::string path = pathOf(name);
    bool beside = settings.outFolder.empty();
    if (settings.record) {
        if (!savePicture(path, last, why)) return fail(why);
        // Evidence beside the picture comes from earlier failures and would no longer fit the new
        // recording. A later pass removes it in the same way.
        if (beside) {
            unlink((path + ".got.png").c_str());
            unlink((path + ".diff.png").c_str());
        }
        return pass("recorded " + name);
    }
    std::string got = evidencePath(name, ".got.png"), diff = evidencePath(name, ".diff.png");
    Image want;
    if (!loadPicture(path, want, why)) {
        std::string error;
        std::string wrote = savePicture(got, last, error) ? "wrote " + shown(got) : error;
        return fail("cannot read the picture " + name + " (" + why + "; record it with --record); " + wrote);
    }
    auto keepEvidence = [&]() {
        std::string error;
        if (!savePicture(got, last, error) || !savePicture(diff, differencePicture(last, want, step.within), error))
            return error;
        return "wrote " + shown(got) + " and " + shown(diff);
    };
    // Checked before the pixels are compared, so a changed size is reported as such and not as a
    // mass of differing pixels.
    if (want.width != last.width || want.height != last.height) {
        std::string wrote = keepEvidence();
        return fail("the drawing area is " + std::to_string(last.width) + " x " + std::to_string(last.height) +
                    ", the picture " + name + " " + std::to_string(want.width) + " x " + std::to_string(want.height) +
                    "; " + wrote);
    }
    Comparison c = comparePictures(last, want, step.within);
    double share = c.drawn > 0 ? double(c.differing) / double(c.drawn) : 0;
    // A tolerance of 0 allows no differing pixel at all. Otherwise the share of the drawn pixels
    // decides: 5 of 1000 is 0.005, which passes at a tolerance of 0.01 and fails at 0.001. A pass
    // with differences says so in its note.
    if (c.differing > 0 && (step.tolerance == 0 || share > step.tolerance)) {
        std::string wrote = keepEvidence();
        std::ostringstream s;
        s << c.differing << " of " << c.drawn << " drawn pixels differ from " << name;
        if (step.within > 0) s << " by more than " << step.within << " pixel" << (step.within == 1 ? "" : "s");
        s << " (share " << share << ", allowed " << step.tolerance << "); " << wrote;
        return fail(s.str());
    }
    if (beside) {
        unlink(got.c_str());
        unlink(diff.c_str());
    }
    return pass(c.differing ? std::to_string(c.differing) + " pixels differ, within the tolerance" : "");
}

StepResult Runner::waitForExit(const Step& step) {
    if (!program.started()) return fail("no program runs (start one with run)");
    // Closing the input comes first: a program that reads until the end of its input would
    // otherwise never finish. After this step nothing more can be typed.
    program.closeInput();
    long long deadline = nowMs() + settings.timeoutMs;
    while (!program.finished()) {
        if (!tick(deadline)) {
            return fail("the program still runs " + seconds(settings.timeoutMs) +
                        " after its input ended; console text seen after the last match: " + consoleSeen() + "; " +
                        windowsOpen());
        }
    }
    // Error reports are checked before the status, since a report usually explains a wrong status
    // better than the number does.
    std::string error = unexpectedError();
    if (!error.empty()) {
        return fail(error + "; then it " + program.howItEnded() +
                    "; console text seen after the last match: " + consoleSeen());
    }
    if (!program.exitedWith(step.status)) {
        return fail("the program " + program.howItEnded() + ", expected status " + std::to_string(step.status) +
                    "; console text seen after the last match: " + consoleSeen());
    }
    return pass();
}

// Compares the output so far, byte for byte, with the recorded transcript, and on a difference
// names the first line that is not the same. It does not wait for the program to end, so an exit
// step before it makes sure the output is complete.
StepResult Runner::compareTranscript(const Step& step) {
    if (!program.started()) return fail("no program ran (start one with run)");
    program.pump(0);
    const std::string& name = step.words[0];
    std::string path = pathOf(name), why;
    const std::string& output = program.output();
    // The beginning of the output has been dropped, so neither a recording nor a comparison could
    // cover the whole of it.
    if (program.outputStart() > 0) {
        return fail("the console output is longer than the " + std::to_string(Program::KEPT_OUTPUT >> 20) +
                    " MiB a transcript may hold");
    }
    if (settings.record) {
        if (!writeFileReplacing(path, output, why)) return fail(why);
        if (settings.outFolder.empty()) unlink((path + ".got").c_str());
        return pass("recorded " + name);
    }
    std::string got = evidencePath(name, ".got");
    std::string want;
    if (!readWhole(path, want)) return fail("cannot read the transcript " + name + " (record it with --record)");
    if (want == output) {
        if (settings.outFolder.empty()) unlink(got.c_str());
        return pass();
    }
    size_t at = 0;
    while (at < want.size() && at < output.size() && want[at] == output[at]) at++;
    // Searching back from at - 1 leaves out a line end at the difference itself, which still
    // belongs to the line before. For "a\nbcd" against "a\nbxd" the difference is at 3, the line
    // starts at 2 and the line number is 2.
    size_t lineStart = output.rfind('\n', at == 0 ? 0 : at - 1);
    lineStart = (lineStart == std::string::npos || at == 0) ? 0 : lineStart + 1;
    int line = 1;
    for (size_t i = 0; i < at; i++) line += want[i] == '\n';
    // Both texts are equal up to `at`, so one line start serves both and never lies past the end
    // of either. Each piece shows the common start of the line and up to 60 bytes from the
    // difference on.
    auto piece = [&](const std::string& text) { return quoted(text.substr(lineStart, at - lineStart + 60)); };
    std::string wrote = writeFileReplacing(got, output, why) ? "wrote " + shown(got) : why;
    return fail("the console output differs from " + name + " in line " + std::to_string(line) + ": expected " +
                piece(want) + ", got " + piece(output) + "; " + wrote);
}
