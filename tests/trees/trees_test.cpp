// trees-full-demo and trees-partial-demo end to end under Xvfb: seven clicks
// with xdotool, the console transcript, and screenshots of the trees.
#include "support/guiprocess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const int SIZE = 600;
const int LEAF = 0x2e8b57, TRUNK = 0x8b7765, WHITE = 0xffffff;

const std::string OPENING =
    "Repeatedly click the mouse in the graphics window to draw \n"
    "recursive trees of higher and higher order.\n";
const std::string CLOSING =
    "\n"
    "All trees through order 5 have been drawn.\n"
    "Click the mouse anywhere in the graphics window to quit.\n";

// A picture once it has stopped changing (the tree is drawn at once, shown by
// the next tick or repaint).
Picture settled(const std::string& window) {
    Picture last = drawingArea(window, SIZE, SIZE);
    for (int i = 0; i < 40; i++) {
        sleepMs(150);
        Picture now = drawingArea(window, SIZE, SIZE);
        if (now == last && now.width == SIZE) return now;
        last = now;
    }
    return last;
}

std::map<int, int> colourCounts(const Picture& p) {
    std::map<int, int> counts;
    for (int y = 0; y < p.height; y++) {
        for (int x = 0; x < p.width; x++) counts[p.at(x, y)]++;
    }
    return counts;
}

struct TreeRun {
    std::string output;
    int status = -1;
    Picture trees[6];
};

// Runs a program through its seven clicks, keeping the picture after each tree.
TreeRun runThroughClicks(const std::string& path) {
    TreeRun run;
    GuiProcess program(path);
    std::string window = program.findWindow("Recursive Trees");
    EXPECT_FALSE(window.empty()) << "no window titled Recursive Trees";
    if (window.empty()) return run;
    EXPECT_TRUE(program.waitForOutput(OPENING));
    sleepMs(200);
    Picture blank = settled(window);
    EXPECT_EQ((std::map<int, int>{{WHITE, SIZE * SIZE}}), colourCounts(blank)) << "drawn before the first click";
    for (int order = 0; order <= 5; order++) {
        clickInImage(window, 50 + 10 * order, 50, SIZE);
        if (order == 5) {
            EXPECT_TRUE(program.waitForOutput(CLOSING));
        }
        run.trees[order] = settled(window);
        if (order < 5) {
            EXPECT_EQ(OPENING, program.output()) << "closing lines before the last tree";
        }
    }
    EXPECT_TRUE(program.running()) << "ended before the seventh click";
    clickInImage(window, 300, 300, SIZE);
    for (int i = 0; i < 50 && !program.findWindow("Recursive Trees", 100).empty(); i++) sleepMs(100);
    EXPECT_TRUE(program.findWindow("Recursive Trees", 100).empty()) << "the window stays after the seventh click";
    program.type("\n");  // the exit prompt
    run.status = program.waitForExit();
    run.output = program.output();
    return run;
}

// The trunk runs from (300, 599) up to (300, 451): the line from (300, 600) to
// (300, 450) without its last pixel, the bottom one outside the image.
void expectTrunk(const Picture& p, int colour) {
    for (int y = 451; y <= 599; y++) ASSERT_EQ(colour, p.at(300, y)) << "trunk at row " << y;
    EXPECT_EQ(WHITE, p.at(299, 520));
    EXPECT_EQ(WHITE, p.at(301, 520));
}

class TreesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        full = new TreeRun(runThroughClicks(TREES_FULL_DEMO));
    }
    static void TearDownTestSuite() {
        delete full;
        full = nullptr;
    }
    static TreeRun* full;
};

TreeRun* TreesTest::full = nullptr;

TEST_F(TreesTest, FullTreeDialogueAndExit) {
    EXPECT_EQ(OPENING + CLOSING + "\n", full->output);
    EXPECT_EQ(0, full->status);
}

TEST_F(TreesTest, FullTreesGrowOneOrderPerClick) {
    // Order 0 is a single green segment.
    const Picture& zero = full->trees[0];
    expectTrunk(zero, LEAF);
    EXPECT_EQ((std::map<int, int>{{WHITE, SIZE * SIZE - 149}, {LEAF, 149}}), colourCounts(zero));
    // Order 1 is still all green; from order 2 on the trunk is brown, and both colours show.
    expectTrunk(full->trees[1], LEAF);
    EXPECT_EQ(0, colourCounts(full->trees[1]).count(TRUNK));
    for (int order = 2; order <= 5; order++) {
        SCOPED_TRACE(order);
        expectTrunk(full->trees[order], TRUNK);
        std::map<int, int> counts = colourCounts(full->trees[order]);
        EXPECT_EQ(3u, counts.size()) << "only white, green and brown";
        EXPECT_GT(counts[LEAF], 0);
        EXPECT_GT(counts[TRUNK], 0);
        EXPECT_GT(SIZE * SIZE - counts[WHITE], SIZE * SIZE - colourCounts(full->trees[order - 1])[WHITE]);
    }
    // The branches of order 1 fan out from (300, 450) at 45 degrees either side:
    // 105 pixels long, so they end near (300 -/+ 74, 450 - 74).
    EXPECT_EQ(LEAF, full->trees[1].at(300 + 50, 450 - 50));
    EXPECT_EQ(LEAF, full->trees[1].at(300 - 50, 450 - 50));
    EXPECT_EQ(LEAF, full->trees[1].at(300, 400));
}

TEST_F(TreesTest, FullTreeIsTheSameInEveryRun) {
    TreeRun again = runThroughClicks(TREES_FULL_DEMO);
    for (int order = 0; order <= 5; order++) {
        SCOPED_TRACE(order);
        EXPECT_TRUE(again.trees[order] == full->trees[order]) << "the picture differs between runs";
    }
}

TEST_F(TreesTest, PartialTreeKeepsItsTrunkAndDrawsOnlyBranchesOfTheFullTree) {
    TreeRun partial = runThroughClicks(TREES_PARTIAL_DEMO);
    EXPECT_EQ(OPENING + CLOSING + "\n", partial.output);
    EXPECT_EQ(0, partial.status);
    expectTrunk(partial.trees[0], LEAF);
    for (int order = 2; order <= 5; order++) expectTrunk(partial.trees[order], TRUNK);
    // Each segment drawn lies where the full tree has one.
    for (int order = 0; order <= 5; order++) {
        SCOPED_TRACE(order);
        const Picture& p = partial.trees[order];
        const Picture& f = full->trees[order];
        ASSERT_EQ(SIZE, p.width);
        for (int y = 0; y < SIZE; y++) {
            for (int x = 0; x < SIZE; x++) {
                int c = p.at(x, y);
                ASSERT_TRUE(c == WHITE || c == LEAF || c == TRUNK) << x << "," << y;
                if (c != WHITE) {
                    ASSERT_NE(WHITE, f.at(x, y)) << "a branch the full tree lacks at " << x << "," << y;
                }
            }
        }
    }
    // With 19607 branches each kept with probability 0.8, some are missing.
    EXPECT_FALSE(partial.trees[5] == full->trees[5]);
}

}  // namespace
