// flood_probe: a window titled "Flood", then console output without end, for
// ending the program from its window while the terminal takes no output.
#include <iostream>

#include "graphics/gwindow.h"

int applicationMain() {
    GWindow window(300, 200);
    window.setWindowTitle("Flood");
    std::cout << "ready" << std::endl;
    for (long i = 0;; i++) std::cout << "line " << i << "\n";
}
