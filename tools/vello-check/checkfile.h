// checkfile.h: reading a check file, one step a line, into checks of steps
// the runner can carry out without looking at the text again. Parsing needs
// no display.
#ifndef VELLO_CHECK_CHECKFILE_H
#define VELLO_CHECK_CHECKFILE_H

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "harness/xsession.h"

// One line of a check file that is a step.
struct Step {
    int line = 0;  // 1-based line number
    std::string
        keyword;  // run, window, type, expect, error, click, key, press, release, hold, picture, exit, transcript
    std::string source;                         // the line as written (for reports)
    std::string text;                           // window, type, expect, error: the text, escapes applied
    std::vector<std::string> words;             // run, key, picture, transcript: the arguments
    std::shared_ptr<const std::regex> pattern;  // expect /REGEX/: the expression, text holds its source
    std::string hint;                           // the hint lines just above the step, printed with its FAIL
    int x = 0, y = 0;                           // click
    double tolerance = 0;                       // picture
    int within = 0;                             // picture: how far a pixel may lie from its colour
    int status = 0;                             // exit
    int holdMs = 0;                             // hold: how long the key stays down
};

/// A part of a check file that starts its own program and passes or fails on
/// its own; a file without check lines is one check with an empty name.
struct Check {
    std::string name;
    int line = 0;    // of the check line, 0 when there is none
    int points = 1;  // what passing it is worth in the class summary
    std::vector<Step> steps;
};

struct CheckFile {
    std::string path;    // as named on the command line
    std::string folder;  // absolute folder of the file: relative paths start here
    std::vector<Check> checks;
};

/// Reads `path` into `out`. On failure (unreadable file, no steps, unknown
/// step, bad arguments) false, with a message naming the file and line in `error`.
bool readCheckFile(const std::string& path, CheckFile& out, std::string& error);

/// The text with \n, \t, \s (a blank) and \\ replaced; false on any other
/// backslash sequence.
bool unescape(const std::string& text, std::string& out);

/// Splits the arguments of a step on blanks; double quotes keep blanks inside
/// one word. False on an unclosed quote.
bool splitWords(const std::string& text, std::vector<std::string>& words);

using harness::chordKeysyms;

/// The largest distance `picture FILE within N` accepts.
const int MAX_WITHIN = 16;

#endif
