// A picture: drawn at its own size and scaled. The file is looked up under
// its name and then under images/; CMakeLists.txt copies images/ next to the
// program with DATA images.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(300, 200);
    gw.setWindowTitle("Picture");

    GRectangle size = gw.getImageBounds("tree.png");
    std::cout << "tree.png is " << size.getWidth() << " x " << size.getHeight() << std::endl;
    gw.drawImage("tree.png", 20, 20);
    gw.drawImage("tree.png", 100, 20, 144, 144);   // scaled to 144 x 144

    waitForClick();
    return 0;
}
