// The text tests run as if inside applicationMain, so `error` throws.
#include "runtime/error.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    applicationStarted = true;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
