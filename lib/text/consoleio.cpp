// consoleio.cpp: prompted line readers on std::cin and std::cout.
#include "text/consoleio.h"

#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/shutdown.h"
#include "text/parsewhole.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace {

// One line without its line break (and without the CR of a CR LF). At end of
// input the program ends as a finished one does, so no question loop can spin
// on a closed input; a read that failed is no end of input and is reported.
std::string readLineOrEnd() {
    checkConsoleOutput();
    std::string line;
    errno = 0;
    bool read = static_cast<bool>(std::getline(std::cin, line));
    int reason = errno;
    // A read error that cuts a line short makes no last line either.
    if (!read || std::ferror(stdin)) {
        // getline turns a failed allocation into badbit; what it had read is
        // still held, and the report needs some memory.
        std::string().swap(line);
        if (std::cin.bad()) {
            failProgram("Error: console input could not be read (a line too long for the memory available)");
        }
        if (std::ferror(stdin)) failConsoleInput(reason);
        endProgram(0);
    }
    if (!std::cin.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A program with its own main never ran the library's entry: no console set-up,
// no error trap.
void requireStartedLibrary() {
    if (programInstance == nullptr) error("KelverinVelloLib not initialized properly.");
}

template <typename T>
T readNumber(std::string prompt, const char* retryMessage, const char* defaultPrompt) {
    requireStartedLibrary();
    while (true) {
        std::cout << prompt;
        std::cout.flush();
        T value;
        if (detail::parseWhole(readLineOrEnd(), value)) return value;
        std::cout << retryMessage << std::endl;
        if (prompt.empty()) prompt = defaultPrompt;
    }
}

}  // namespace

int getInteger(std::string prompt) {
    return readNumber<int>(prompt, "Illegal integer format. Try again.", "Enter an integer: ");
}

double getReal(std::string prompt) {
    return readNumber<double>(prompt, "Illegal numeric format. Try again.", "Enter a number: ");
}

std::string getLine(std::string prompt) {
    requireStartedLibrary();
    std::cout << prompt;
    std::cout.flush();
    return readLineOrEnd();
}
