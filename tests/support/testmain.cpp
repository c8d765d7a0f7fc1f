// testmain.cpp: the one main of every GoogleTest binary. Its environment puts
// the library where an application finds it inside applicationMain, so tests
// need no start-up of their own. Built twice (tests/support/CMakeLists.txt):
// vello_test_main, and vello_gui_test_main with VELLO_TEST_NEEDS_DISPLAY for
// tests that open real windows under their own Xvfb.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/console.h"
#include "runtime/error.h"

namespace {

// What the entry point and the main wrapper do before applicationMain:
// record the program instance, so windows may open, and mark the application
// started, so `error` throws instead of ending the process.
void startLibrary() {
    static int instance;
    programInstance = &instance;
    applicationStarted = true;
}

class LibraryEnvironment : public testing::Environment {
public:
    void SetUp() override {
        startLibrary();
    }
};

// Tests of the time before the start clear what startLibrary set; the next
// test, in whatever order it runs, finds the library started again.
class RestartBeforeEachTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        startLibrary();
    }
};

#ifdef VELLO_TEST_NEEDS_DISPLAY
// Without a display the platform falls back to the image alone and every
// screen check fails far from the cause; say the cause once and stop. (A
// failure here would read as skipped tests to ctest.)
class DisplayEnvironment : public testing::Environment {
public:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            std::fputs("no X display: run this test through ctest or tests/support/with-xvfb\n", stderr);
            std::exit(1);
        }
        // What with-xvfb sets too: no desktop settings daemon, no accessibility bus.
        setenv("GSETTINGS_BACKEND", "memory", 0);
        setenv("NO_AT_BRIDGE", "1", 0);
    }
};
#endif

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new LibraryEnvironment);
    testing::UnitTest::GetInstance()->listeners().Append(new RestartBeforeEachTest);
#ifdef VELLO_TEST_NEEDS_DISPLAY
    testing::AddGlobalTestEnvironment(new DisplayEnvironment);
#endif
    return RUN_ALL_TESTS();
}
