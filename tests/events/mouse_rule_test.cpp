// The click rule and the button state, fed with pointer messages directly.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/gevents.h"
#include "graphics/pcgraphics/mouse.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/error.h"

namespace {

using pcgraphics::MouseMessage;

// Feeds scripted mouse messages straight into pcgraphics::handleMouseMessage and compares the text
// of the events that come out of the event queue, in order, so an extra event fails a test just as
// a missing one does. Two things outlive a call: the button state, cleared by resetMouseState, and
// the queue, emptied by takeAll. Both must be clean before a sequence starts, or its result
// depends on what ran earlier.
struct Step {
    MouseMessage message;
    double x, y;
};

struct RuleCase {
    const char* name;
    std::vector<Step> steps;
    // Expected event texts in queue order; an empty list means the steps must queue nothing.
    std::vector<std::string> queued;
};

// Takes events until getNextEvent returns false, so the queue is empty afterwards. That makes it
// both the way to read a result and the way to throw away leftovers.
std::vector<std::string> takeAll() {
    std::vector<std::string> texts;
    GEvent e;
    while (getNextEvent(e)) texts.push_back(e.toString());
    return texts;
}

class MouseRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        pcgraphics::resetMouseState();
        // Resetting the mouse state does not empty the queue, so events left by an earlier test
        // are dropped here.
        takeAll();
    }
    // Resets nothing itself: a button pressed in one call is still down in the next, which lets a
    // test drain the queue or advance the clock in the middle of a gesture.
    void feed(const std::vector<Step>& steps) {
        for (const Step& s : steps) pcgraphics::handleMouseMessage(s.message, s.x, s.y);
    }
};

TEST_F(MouseRuleTest, MessagesBecomeEventsByTheRules) {
    const RuleCase cases[] = {
        {"click in place",
         {{MouseMessage::LeftDown, 10, 20}, {MouseMessage::LeftUp, 10, 20}},
         {"GMouseEvent:MOUSE_PRESSED(10, 20)", "GMouseEvent:MOUSE_RELEASED(10, 20)",
          "GMouseEvent:MOUSE_CLICKED(10, 20)"}},
        {"release one pixel away still clicks",
         {{MouseMessage::LeftDown, 10, 20}, {MouseMessage::LeftUp, 11, 19}},
         {"GMouseEvent:MOUSE_PRESSED(10, 20)", "GMouseEvent:MOUSE_RELEASED(11, 19)",
          "GMouseEvent:MOUSE_CLICKED(11, 19)"}},
        {"two pixels away in x",
         {{MouseMessage::LeftDown, 10, 20}, {MouseMessage::LeftUp, 12, 20}},
         {"GMouseEvent:MOUSE_PRESSED(10, 20)", "GMouseEvent:MOUSE_RELEASED(12, 20)"}},
        {"two pixels away in y",
         {{MouseMessage::LeftDown, 10, 20}, {MouseMessage::LeftUp, 10, 18}},
         {"GMouseEvent:MOUSE_PRESSED(10, 20)", "GMouseEvent:MOUSE_RELEASED(10, 18)"}},
        {"a move between press and release cancels the click",
         {{MouseMessage::LeftDown, 10, 20}, {MouseMessage::Move, 11, 20}, {MouseMessage::LeftUp, 11, 20}},
         {"GMouseEvent:MOUSE_PRESSED(10, 20)", "GMouseEvent:MOUSE_DRAGGED(11, 20)",
          "GMouseEvent:MOUSE_RELEASED(11, 20)"}},
        {"moving with no button down", {{MouseMessage::Move, 3, 4}}, {"GMouseEvent:MOUSE_MOVED(3, 4)"}},
        {"moving with the right button down",
         {{MouseMessage::RightDown, 3, 4}, {MouseMessage::Move, 5, 4}},
         {"GMouseEvent:MOUSE_PRESSED(3, 4)", "GMouseEvent:MOUSE_DRAGGED(5, 4)"}},
        {"a second left press without release queues nothing",
         {{MouseMessage::LeftDown, 1, 1}, {MouseMessage::LeftDown, 1, 1}},
         {"GMouseEvent:MOUSE_PRESSED(1, 1)"}},
        {"a release with no press queues nothing", {{MouseMessage::LeftUp, 1, 1}}, {}},
        {"double clicks and wheel are ignored", {{MouseMessage::Other, 1, 1}}, {}},
        {"the middle button clicks too",
         {{MouseMessage::MiddleDown, 7, 7}, {MouseMessage::MiddleUp, 7, 7}},
         {"GMouseEvent:MOUSE_PRESSED(7, 7)", "GMouseEvent:MOUSE_RELEASED(7, 7)", "GMouseEvent:MOUSE_CLICKED(7, 7)"}},
        // Buttons are not told apart: a right press followed by a left release
        // of a held left button still counts.
        {"buttons are not told apart",
         {{MouseMessage::LeftDown, 2, 2},
          {MouseMessage::LeftUp, 2, 2},
          {MouseMessage::LeftDown, 2, 2},
          {MouseMessage::RightDown, 2, 2},
          {MouseMessage::LeftUp, 2, 2}},
         {"GMouseEvent:MOUSE_PRESSED(2, 2)", "GMouseEvent:MOUSE_RELEASED(2, 2)", "GMouseEvent:MOUSE_CLICKED(2, 2)",
          "GMouseEvent:MOUSE_PRESSED(2, 2)", "GMouseEvent:MOUSE_PRESSED(2, 2)", "GMouseEvent:MOUSE_RELEASED(2, 2)",
          "GMouseEvent:MOUSE_CLICKED(2, 2)"}},
        {"while the right button is held, moves drag",
         {{MouseMessage::RightDown, 0, 0}, {MouseMessage::RightUp, 0, 0}, {MouseMessage::Move, 1, 0}},
         {"GMouseEvent:MOUSE_PRESSED(0, 0)", "GMouseEvent:MOUSE_RELEASED(0, 0)", "GMouseEvent:MOUSE_CLICKED(0, 0)",
          "GMouseEvent:MOUSE_MOVED(1, 0)"}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows may end with a button held. After the row with two left presses, for example, the
        // lone LeftUp of the next row would otherwise count as a real release and queue an event.
        pcgraphics::resetMouseState();
        feed(c.steps);
        // Draining here also leaves the queue empty for the next row, even when this comparison
        // fails.
        EXPECT_EQ(takeAll(), c.queued);
    }
}

TEST_F(MouseRuleTest, AClickNeedsANewPress) {
    feed({{MouseMessage::LeftDown, 5, 5}, {MouseMessage::LeftUp, 5, 5}});
    takeAll();
    // The right button went down before the click and comes up after it.
    feed({{MouseMessage::RightDown, 5, 5}});
    takeAll();
    // The move goes to the very point of the press, (5, 5), and still costs the click: any move in
    // between cancels it, whatever the distance.
    feed({{MouseMessage::Move, 5, 5}, {MouseMessage::RightUp, 5, 5}});
    EXPECT_EQ(takeAll(),
              (std::vector<std::string>{"GMouseEvent:MOUSE_DRAGGED(5, 5)", "GMouseEvent:MOUSE_RELEASED(5, 5)"}));
}

// On the test clock: a release 499 ms after its press still clicks, one
// 500 ms after does not.
TEST_F(MouseRuleTest, ASlowReleaseIsNoClick) {
    const struct {
        double heldMs;
        bool clicks;
    } cases[] = {{0, true}, {499, true}, {500, false}, {520, false}, {60000, false}};
    // Switched on before the first press, so that press and release are timed by the same clock.
    pcgraphics::useTestClock(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heldMs);
        pcgraphics::resetMouseState();
        feed({{MouseMessage::LeftDown, 30, 30}});
        pcgraphics::advanceTestClock(c.heldMs);
        feed({{MouseMessage::LeftUp, 30, 30}});
        std::vector<std::string> expected = {"GMouseEvent:MOUSE_PRESSED(30, 30)", "GMouseEvent:MOUSE_RELEASED(30, 30)"};
        // Holding too long drops only the click; the press and the release are queued in every
        // row.
        if (c.clicks) expected.push_back("GMouseEvent:MOUSE_CLICKED(30, 30)");
        EXPECT_EQ(takeAll(), expected);
    }
    // The setting outlives this test, so it is put back for those that follow.
    pcgraphics::useTestClock(false);
}

TEST_F(MouseRuleTest, ResetForgetsHeldButtons) {
    feed({{MouseMessage::LeftDown, 1, 1}});
    pcgraphics::resetMouseState();
    feed({{MouseMessage::Move, 2, 2}, {MouseMessage::LeftUp, 2, 2}});
    // The press queued before the reset is still there, but the button no longer counts as held:
    // the move is MOUSE_MOVED instead of MOUSE_DRAGGED, and the release queues nothing.
    EXPECT_EQ(takeAll(),
              (std::vector<std::string>{"GMouseEvent:MOUSE_PRESSED(1, 1)", "GMouseEvent:MOUSE_MOVED(2, 2)"}));
}

}  // namespace
