// contractmain.cpp: the main of the backend contract suite as a page. The
// console is the page's panel, through which the suite's web driver talks
// to the browser driver; the library is started as testmain.cpp starts it.
#include <gtest/gtest.h>

#include "runtime/console.h"
#include "runtime/error.h"

int main(int argc, char** argv) {
    initConsole();
    static int instance;
    programInstance = &instance;
    applicationStarted = true;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
