// main.cpp: zellika-demo, the domino-pairing puzzle.
#include "zellikadisplay.h"

int applicationMain() {
    return runZellikaDemo();
}
