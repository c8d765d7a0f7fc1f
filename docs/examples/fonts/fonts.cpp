// Fonts and text: a font is "family-style-size", text stands on its baseline.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(400, 200);
    gw.setWindowTitle("Fonts");

    const char* fonts[] = {"Arial-14", "Times New Roman-Bold-20", "Courier New-Italic-16"};
    double y = 40;
    for (const char* font : fonts) {
        gw.setFont(font);
        gw.drawString(font, 20, y);
        // Uses the height of the font just drawn: if that is 16, the baseline moves from 40 to 66.
        y += gw.getFontHeight() + 10;
    }

    gw.setFont("Arial-Bold-24");
    std::string text = "Centred";
    gw.setColor("red");
    // Half the spare width goes left: text 90 wide starts at 155. The width depends on the font
    // set above.
    gw.drawString(text, (gw.getWidth() - gw.getStringWidth(text)) / 2, 170);
    std::cout << "\"" << text << "\" is " << gw.getStringWidth(text) << " pixels wide." << std::endl;

    // Returning would destroy gw and close the window.
    waitForClick();
    return 0;
}
