// arguments.cpp: the command-line arguments the entry recorded, for the
// application. Depends on nothing but the standard library.
#include "runtime/arguments.h"

#include <string>
#include <vector>

#include "runtime/error.h"

namespace {

// Written once by the entry before the application starts, read afterwards.
std::vector<std::string>& recordedArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

}  // namespace

void recordProgramArguments(int argc, char** argv) {
    std::vector<std::string>& arguments = recordedArguments();
    arguments.clear();
    if (argv == nullptr) return;
    for (int i = 1; i < argc && argv[i] != nullptr; i++) arguments.emplace_back(argv[i]);
}

std::vector<std::string> programArguments() {
    return recordedArguments();
}
