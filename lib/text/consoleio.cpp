// consoleio.cpp: prompted line readers on std::cin and std::cout.
#include "text/consoleio.h"

#include "runtime/shutdown.h"
#include "text/parsewhole.h"

#include <iostream>

namespace {

// One line without its line break. At end of input the program ends as a
// finished one does, so no question loop can spin on a closed input.
std::string readLineOrEnd() {
    std::string line;
    if (!std::getline(std::cin, line)) endProgram(0);
    return line;
}

template <typename T>
T readNumber(std::string prompt, const char* retryMessage, const char* defaultPrompt) {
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
    std::cout << prompt;
    std::cout.flush();
    return readLineOrEnd();
}
