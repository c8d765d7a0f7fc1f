/*
 * Checks how errors and message boxes behave with and without a started application. The error
 * cases switch the global applicationStarted: when it is set, `error` throws an ErrorException;
 * when it is clear, `error` ends the process, which a death test observes in a child. The box
 * cases install a hook that records its calls in shownBoxes and returns hookAnswer, so one test
 * can play both a working and a missing display. All of this is global state, so the fixtures set
 * it up before each test.
 */
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ErrorException, CarriesItsMessageThroughCopies) {
    ErrorException original("index out of range");
    ErrorException copy(original);
    EXPECT_EQ(original.getMessage(), "index out of range");
    EXPECT_EQ(copy.getMessage(), "index out of range");
    const std::exception& base = copy;
    EXPECT_EQ(std::string(base.what()), std::string(std::exception().what()));  // `what` is not overridden
}

// Each test starts before the application does; the test main starts it
// again for the next test.
class ErrorReporting : public testing::Test {
protected:
    void SetUp() override {
        applicationStarted = false;
    }
};

TEST_F(ErrorReporting, ThrowsOnceTheApplicationRuns) {
    applicationStarted = true;
    try {
        error("get: index out of range");
        // Reached only when `error` comes back normally; without this line such a return would
        // pass the test unnoticed.
        FAIL() << "error returned";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.getMessage(), "get: index out of range");
    }
}

TEST_F(ErrorReporting, EndsTheProcessWithStatusOneBeforeTheStart) {
    // The threadsafe style runs the test binary again for the child, so SetUp and this body repeat
    // there and the flag is clear in the child too.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(error("too early"), testing::ExitedWithCode(1), "^Error: too early\n$");
}

// This test binary has its own main, as a learner's program may: the entry
// never ran, and the message says what to do instead.
TEST_F(ErrorReporting, TellsAProgramWithItsOwnMainToDefineApplicationMain) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    programInstance = nullptr;  // the test main records it as the entry would
    EXPECT_EXIT(error("KelverinVelloLib not initialized properly."), testing::ExitedWithCode(1),
                "^This program defines main: define applicationMain instead; VelloLib's own main sets the "
                "library up and calls it.\nError: KelverinVelloLib not initialized properly.\n$");
}

struct ShownBox {
    std::string caption;
    std::string text;
    MessageBoxIcon icon;
};
std::vector<ShownBox> shownBoxes;
bool hookAnswer = true;

bool recordingHook(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    shownBoxes.push_back({caption, text, icon});
    return hookAnswer;
}

class MessageBoxes : public testing::Test {
protected:
    void SetUp() override {
        shownBoxes.clear();
        hookAnswer = true;
    }
    void TearDown() override {
        // The hook outlives the test that sets it; left in place, it would catch the boxes that
        // the test without a hook expects on standard error.
        setMessageBoxHook(nullptr);
    }
};

TEST_F(MessageBoxes, GoToStandardErrorWithoutAHook) {
    testing::internal::CaptureStderr();
    showMessageBox("Error!", "Error: x", MessageBoxIcon::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error!: Error: x\n");
}

TEST_F(MessageBoxes, UseTheHookAndFallBackWhenItCannotShow) {
    setMessageBoxHook(recordingHook);
    testing::internal::CaptureStderr();
    showLibraryWarning("VelloLib environment cannot initialize properly.  The program cannot run.");
    hookAnswer = false;  // no display
    showMessageBox("Error!", "Error: y", MessageBoxIcon::Error);
    // The capture spans both calls, so this also shows that the warning, which the hook accepted,
    // wrote nothing here.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error!: Error: y\n");
    // Both boxes count, since the hook records a call before it answers. ASSERT stops the test
    // here, before the indexing below could run past the end.
    ASSERT_EQ(shownBoxes.size(), 2u);
    EXPECT_EQ(shownBoxes[0].caption, "VelloLib application");
    EXPECT_EQ(shownBoxes[0].text, "VelloLib environment cannot initialize properly.  The program cannot run.");
    EXPECT_EQ(shownBoxes[0].icon, MessageBoxIcon::Warning);
    EXPECT_EQ(shownBoxes[1].caption, "Error!");
}

TEST(Platform, IsNeverWindowsNT) {
    EXPECT_FALSE(isWindowsNT(false));
    EXPECT_FALSE(isWindowsNT(true));
}

}  // namespace
