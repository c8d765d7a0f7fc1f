// The collection tests run as an application would: `error` throws.
#include <gtest/gtest.h>

#include "runtime/error.h"

int main(int argc, char** argv) {
    applicationStarted = true;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
