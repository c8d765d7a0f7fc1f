// seeded_main.cpp: zellika-demo with its random generator seeded from
// ZELLIKA_TEST_SEED, so a test knows the boards the program will draw. Only
// the seed differs from the delivered program.
#include "zellikadisplay.h"

#include "text/random.h"

#include <cstdlib>

int applicationMain() {
    if (const char* seed = std::getenv("ZELLIKA_TEST_SEED")) setRandomSeed(std::atoi(seed));
    return runZellikaDemo();
}
