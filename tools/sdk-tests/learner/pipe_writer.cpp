// Writes many lines into standard output, with a window open when asked to.
#include <iostream>
#include <string>

#include "graphics/gwindow.h"
#include "runtime/error.h"

int applicationMain() {
    std::vector<std::string> arguments = programArguments();
    GWindow* window = !arguments.empty() && arguments[0] == "window" ? new GWindow(100, 100) : nullptr;
    for (int i = 0; i < 200000; i++) std::cout << "line " << i << "\n";
    delete window;
    return 0;
}
