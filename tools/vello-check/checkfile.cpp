// checkfile.cpp: the check-file syntax. Whole-line comments only, so that a
// typed or expected text may contain '#'. A regular expression is compiled
// here, so a bad one stops the run before anything starts.
#include "checkfile.h"

#include <X11/Xlib.h>

#include <sys/stat.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace {

// strtol stops at the first character it can't use, so only text read to its very end counts: "12"
// passes, "12x" leaves end at 'x' and fails. errno is cleared first because strtol sets it on
// overflow but doesn't reset it on success. The range is tested while the value is still a long,
// so the cast to int can't cut it. out is written on success alone.
bool parseInt(const std::string& text, long low, long high, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = int(v);
    return true;
}

// Same scheme as parseInt. The range test is written as a negation so that "nan", which strtod
// accepts, fails too: a comparison with NaN is false, while v < 0 || v > 1 would let it through.
bool parseShare(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(v >= 0 && v <= 1)) return false;
    out = v;
    return true;
}

// realpath also resolves links, so the folder is that of the file a link points to. If it fails,
// the path is used as given.
std::string absoluteFolder(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string full = real ? real : path;
    std::free(real);
    size_t slash = full.rfind('/');
    if (slash == std::string::npos) return ".";
    // A slash at position 0 has to be kept: "/a.txt" gives "/", where the plain cut would give an
    // empty string. "/home/a.txt" gives "/home".
    return slash == 0 ? "/" : full.substr(0, slash);
}

// Fills in the step's arguments from `rest`; "" when they are fine, else why not.
std::string parseArguments(Step& step, const std::string& rest) {
    const std::string& k = step.keyword;
    // The size test keeps a lone "/" from serving as both the opening and the closing slash; it
    // falls through to the plain text below. This branch comes before unescape, so backslashes
    // reach the regular expression untouched.
    if ((k == "expect" || k == "window") && rest.size() >= 2 && rest.front() == '/' && rest.back() == '/') {
        step.text = rest.substr(1, rest.size() - 2);
        // ^ and $ match at the start and end of each line, as a grader means them.
        try {
            // Steps are copied into their check, and the copies share this one compiled expression
            // through the pointer.
            step.pattern =
                std::make_shared<const std::regex>(step.text, std::regex::ECMAScript | std::regex::multiline);
        } catch (const std::regex_error& e) {
            return std::string("not a regular expression (") + e.what() + ")";
        }
        return "";
    }
    // These take the rest of the line as one text: it isn't split, so quotes and repeated blanks
    // stay in it.
    if (k == "window" || k == "type" || k == "expect" || k == "error" || k == "hint") {
        if (!unescape(rest, step.text)) return "unknown backslash sequence (use \\n, \\t, \\s or \\\\)";
        // Typing nothing is accepted; for the other keywords an empty text is an error.
        if (k != "type" && step.text.empty()) return k + " needs a text";
        return "";
    }
    if (!splitWords(rest, step.words)) return "unclosed double quote";
    size_t n = step.words.size();
    if (k == "run") return n >= 1 ? "" : "run needs a program";
    if (k == "click") {
        // The word count is tested first, because the || chain then stops before it indexes a word
        // that isn't there.
        if (n != 2 || !parseInt(step.words[0], 0, INT_MAX, step.x) || !parseInt(step.words[1], 0, INT_MAX, step.y))
            return "click needs two numbers, X and Y, of 0 or more";
        return "";
    }
    if (k == "key" || k == "press" || k == "release" || k == "hold") {
        size_t keys = n;
        // The second word of hold is a time, not a key, so keys is cut to 1 and the loop below
        // looks at the first word only.
        if (k == "hold") {
            if (n != 2 || !parseInt(step.words[1], 1, 60000, step.holdMs))
                return "hold needs one key (or chord) and a time from 1 to 60000 milliseconds";
            keys = 1;
        }
        if (keys == 0) return k + " needs at least one key";
        for (size_t i = 0; i < keys; i++) {
            std::string bad;
            // Only the names are tried here and the keysyms are dropped; an empty result means
            // that a part of the chord is unknown.
            if (chordKeysyms(step.words[i], bad).empty()) return "unknown key name \"" + bad + "\"";
        }
        return "";
    }
    if (k == "picture") {
        std::string usage = "picture needs a file, then at most a tolerance and \"within N\"";
        if (n < 1) return usage;
        bool shareSeen = false, withinSeen = false;
        // Word 0 is the file. The two options may come in either order: "a.png 0.02 within 3" and
        // "a.png within 3 0.02" give the same step. A second "within" is taken as a tolerance, or
        // as one word too many, and fails either way.
        for (size_t i = 1; i < n; i++) {
            if (step.words[i] == "within" && !withinSeen) {
                withinSeen = true;
                // ++i moves on to the distance, so the loop doesn't see it again as a tolerance.
                // Reaching n means "within" was the last word.
                if (++i == n || !parseInt(step.words[i], 0, MAX_WITHIN, step.within))
                    return "within needs a distance from 0 to " + std::to_string(MAX_WITHIN) + " pixels";
            } else if (!shareSeen) {
                shareSeen = true;
                if (!parseShare(step.words[i], step.tolerance)) return "the tolerance is a share from 0 to 1";
            } else {
                return usage;
            }
        }
        return "";
    }
    if (k == "exit") {
        if (n != 1 || !parseInt(step.words[0], 0, 255, step.status)) return "exit needs a status from 0 to 255";
        return "";
    }
    if (k == "transcript") return n == 1 ? "" : "transcript needs one file";
    return "unknown step \"" + k + "\"";
}

}  // namespace

// A backslash uses up the character after it, so a backslash at the end of the text fails. On
// failure, out holds what was decoded up to that point.
bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

// Quotes switch quoting on and off and are dropped, also in the middle of a word: my" "file
// becomes one word with a blank in it, and "" becomes an empty word. There is no escape for a
// quote itself.
bool splitWords(const std::string& text, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
        if (i == text.size()) return true;
        std::string word;
        bool quoted = false;
        for (; i < text.size(); i++) {
            char c = text[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && (c == ' ' || c == '\t')) {
                break;
            } else {
                word += c;
            }
        }
        if (quoted) return false;
        words.push_back(word);
    }
}

// One pass over the lines: a check line opens a new check, and a step goes to the last check
// opened. out is filled along the way, so after a failure it may hold part of the file.
bool readCheckFile(const std::string& path, CheckFile& out, std::string& error) {
    struct stat info;
    std::ifstream in;
    // Only a regular file is opened: opening a named pipe could block, and a folder has no lines
    // to read.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        error = path + ": cannot read the check file";
        return false;
    }
    out.path = path;
    out.folder = absoluteFolder(path);
    out.checks.clear();
    std::string line, hint;
    int number = 0, hintLine = 0;
    auto where = [&](int n) { return path + ":" + std::to_string(n) + ": "; };
    while (std::getline(in, line)) {
        number++;
        // Files with Windows line ends leave a '\r' at the end of each line, which would become
        // part of a text or a name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        size_t end = line.find_first_of(" \t", start);
        Step step;
        step.line = number;
        step.source = line.substr(start);
        step.keyword = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // One blank separates the keyword from its text; further blanks are text.
        std::string rest = end == std::string::npos ? "" : line.substr(end + 1);
        if (step.keyword == "check") {
            // With nothing but blanks, find_last_not_of gives npos, and npos + 1 wraps to 0: the
            // name is empty and is refused below.
            std::string name = rest.substr(0, rest.find_last_not_of(" \t") + 1);
            int points = 1;
            // "check NAME (N points)": what the check is worth in the class summary.
            static const std::regex worth(R"(^(.*\S)\s+\((\d{1,4}) points?\)$)");
            std::smatch m;
            // "Draws a box (3 points)" gives the name "Draws a box" and 3 points. "(3 points)"
            // alone doesn't match, since text must come before it, and stays a name worth 1 point.
            // Four digits at most keep atoi in range.
            if (std::regex_match(name, m, worth)) {
                points = std::atoi(m[2].str().c_str());
                name = m[1].str();
            }
            if (name.empty()) {
                error = where(number) + "check needs a name";
                return false;
            }
            if (!hint.empty()) {
                error = where(hintLine) + "a hint belongs to the step below it, not to a check line";
                return false;
            }
            // Names are compared without their points, so "A" and "A (2 points)" clash.
            for (const Check& c : out.checks) {
                if (c.name == name) {
                    error = where(number) + "a second check named \"" + name + "\" (line " + std::to_string(c.line) +
                            " has one)";
                    return false;
                }
            }
            // A check is known to be empty only once the next one begins; the last check gets the
            // same test after the loop.
            if (!out.checks.empty() && out.checks.back().steps.empty()) {
                error = where(out.checks.back().line) + "the check \"" + out.checks.back().name + "\" has no steps";
                return false;
            }
            if (!out.checks.empty() && out.checks.back().line == 0) {
                error = where(out.checks.back().steps.front().line) +
                        "a step before the first check line (in a file with check lines every step is in a check)";
                return false;
            }
            out.checks.push_back(Check{name, number, points, {}});
            continue;
        }
        std::string why = parseArguments(step, rest);
        if (!why.empty()) {
            error = where(number) + why;
            return false;
        }
        if (step.keyword == "hint") {
            // Hint lines that follow each other are joined with a blank and go to the next step,
            // which takes them and clears the store.
            hint += (hint.empty() ? "" : " ") + step.text;
            hintLine = number;
            continue;
        }
        step.hint = hint;
        hint.clear();
        if (out.checks.empty()) out.checks.push_back(Check{"", 0, 1, {}});
        out.checks.back().steps.push_back(step);
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() tells them
    // apart, so that half a file isn't taken for a whole one.
    if (in.bad()) {
        error = path + ": cannot read the check file";
        return false;
    }
    if (!hint.empty()) {
        error = where(hintLine) + "a hint needs a step below it";
        return false;
    }
    if (out.checks.empty()) {
        error = path + ": no steps (an empty check file checks nothing)";
        return false;
    }
    if (out.checks.back().steps.empty()) {
        error = where(out.checks.back().line) + "the check \"" + out.checks.back().name + "\" has no steps";
        return false;
    }
    return true;
}
