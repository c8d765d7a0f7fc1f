// What the check files of trees-full-demo and trees-partial-demo cannot
// say: that the full trees' reference pictures are right (trunk, colours,
// growth), and that each random partial tree draws only branches of the
// full tree of its order. The partial program is driven through XTest.
#include "support/guiprocess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const int SIZE = 600;
const int LEAF = 0x2e8b57, TRUNK = 0x8b7765, WHITE = 0xffffff;

// A reference picture of checks/.
Picture reference(const std::string& name) {
    return pictureFromFile(TREES_PICTURES "/" + name);
}

Picture fullTree(int order) {
    return reference("order" + std::to_string(order) + ".png");
}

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

// The trunk runs from (300, 599) up to (300, 451): the line from (300, 600) to
// (300, 450) without its last pixel, the bottom one outside the image.
void expectTrunk(const Picture& p, int colour) {
    for (int y = 451; y <= 599; y++) ASSERT_EQ(colour, p.at(300, y)) << "trunk at row " << y;
    EXPECT_EQ(WHITE, p.at(299, 520));
    EXPECT_EQ(WHITE, p.at(301, 520));
}

TEST(FullTreePictures, GrowOneOrderPerClick) {
    EXPECT_EQ((std::map<int, int>{{WHITE, SIZE * SIZE}}), colourCounts(reference("blank.png")));
    // Order 0 is a single green segment.
    Picture zero = fullTree(0);
    ASSERT_EQ(SIZE, zero.width);
    expectTrunk(zero, LEAF);
    EXPECT_EQ((std::map<int, int>{{WHITE, SIZE * SIZE - 149}, {LEAF, 149}}), colourCounts(zero));
    // Order 1 is still all green; from order 2 on the trunk is brown, and both colours show.
    Picture one = fullTree(1);
    expectTrunk(one, LEAF);
    EXPECT_EQ(0, colourCounts(one).count(TRUNK));
    for (int order = 2; order <= 5; order++) {
        SCOPED_TRACE(order);
        Picture tree = fullTree(order);
        expectTrunk(tree, TRUNK);
        std::map<int, int> counts = colourCounts(tree);
        EXPECT_EQ(3u, counts.size()) << "only white, green and brown";
        EXPECT_GT(counts[LEAF], 0);
        EXPECT_GT(counts[TRUNK], 0);
        EXPECT_GT(SIZE * SIZE - counts[WHITE], SIZE * SIZE - colourCounts(fullTree(order - 1))[WHITE]);
    }
    // The branches of order 1 fan out from (300, 450) at 45 degrees either side:
    // 105 pixels long, so they end near (300 -/+ 74, 450 - 74).
    EXPECT_EQ(LEAF, one.at(300 + 50, 450 - 50));
    EXPECT_EQ(LEAF, one.at(300 - 50, 450 - 50));
    EXPECT_EQ(LEAF, one.at(300, 400));
}

TEST(PartialTrees, KeepTheirTrunkAndDrawOnlyBranchesOfTheFullTree) {
    GuiProcess program(TREES_PARTIAL_DEMO);
    std::string window = program.findWindow("Recursive Trees");
    ASSERT_FALSE(window.empty()) << "no window titled Recursive Trees";
    ASSERT_TRUE(program.waitForOutput("higher order.\n"));
    Picture trees[6];
    for (int order = 0; order <= 5; order++) {
        clickInImage(window, 50 + 10 * order, 50, SIZE);
        trees[order] = settled(window);
    }
    expectTrunk(trees[0], LEAF);
    for (int order = 2; order <= 5; order++) expectTrunk(trees[order], TRUNK);
    for (int order = 0; order <= 5; order++) {
        SCOPED_TRACE(order);
        const Picture& p = trees[order];
        Picture f = fullTree(order);
        ASSERT_EQ(SIZE, p.width);
        ASSERT_EQ(SIZE, f.width);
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
    EXPECT_FALSE(trees[5] == fullTree(5));
}

}  // namespace
