// main.cpp: quarble-demo, one human against the computer at Quarble.
#include "graphics/gwindow.h"
#include "quarble/boarddisplay.h"
#include "quarble/driver.h"
#include "quarble/yesno.h"

int applicationMain() {
    GWindow gw(650, 350);
    setBoardWindow(gw);
    printWelcome();
    if (askYesNo("Do you need instructions? ")) printInstructions();
    playAllGames();
    return 0;
}
