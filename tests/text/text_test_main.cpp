// The text tests run as if inside applicationMain, so `error` throws and the
// console readers find the library started.
#include "runtime/console.h"
#include "runtime/error.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    static char instance;
    programInstance = &instance;
    applicationStarted = true;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
