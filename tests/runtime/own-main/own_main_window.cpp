// A learner's program that defines main instead of applicationMain and opens
// a graphics window.
#include "graphics/gwindow.h"

#include <iostream>

int main() {
    GWindow gw(200, 100);
    std::cout << "window open" << std::endl;
    return 0;
}
