// A window that draws and ends by itself: a debug build must report nothing
// about the toolkit's own memory.
#include <iostream>

#include "graphics/gwindow.h"

int applicationMain() {
    GWindow window(200, 100);
    window.setColor("RED");
    window.fillRect(0, 0, 200, 100);
    pause(200);
    std::cout << "drawn" << std::endl;
    return 0;
}
