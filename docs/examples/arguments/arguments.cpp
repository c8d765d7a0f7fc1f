// The command line: programArguments() gives what was typed after the
// program's name, one string per argument, as in ./arguments 3 "two words".
#include <iostream>
#include <string>
#include <vector>

#include "runtime/error.h"

int applicationMain() {
    std::vector<std::string> arguments = programArguments();
    if (arguments.empty()) std::cout << "No arguments; try ./arguments 3 \"two words\"" << std::endl;
    for (int i = 0; i < int(arguments.size()); i++) {
        std::cout << "Argument " << i + 1 << ": " << arguments[i] << std::endl;
    }
    return 0;
}
