// The Quarble board display in a real window under Xvfb: the layout figures
// of the 650 x 350 window, the display's errors, and screenshots of a forced
// board (cube colours plain and highlighted, rounded corners, letters) and of
// the players' word lists and right-aligned scores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "quarble/boarddisplay.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/errorof.h"
#include "support/guiprocess.h"

namespace {

GWindow* window = nullptr;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const {
        return r == o.r && g == o.g && b == o.b;
    }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return out << text;
}

Rgb hex(const char* text) {
    unsigned value = unsigned(std::strtoul(text + 1, nullptr, 16));
    return {int(value >> 16) & 255, int(value >> 8) & 255, int(value) & 255};
}

// The window's drawing area as captured from the screen.
class Screenshot {
public:
    bool take() {
        // Once the window is mapped, bring the image onto it, then capture.
        std::string id = visibleWindow("Welcome to Quarble!", 20000);
        if (id.empty()) {
            std::cerr << "screenshot: no window titled Welcome to Quarble!" << std::endl;
            return false;
        }
        window->repaint();
        Picture shot = screenshot(id);
        width = shot.width;
        height = shot.height;
        pixels = shot.rgb;
        if (std::getenv("QUARBLE_KEEP_SHOT")) {
            // One file a process: the cases run in parallel, each under its own Xvfb.
            std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/quarble-shot-" +
                               std::to_string(getpid()) + ".ppm";
            std::ofstream out(file, std::ios::binary);
            out << "P6\n" << width << " " << height << "\n255\n";
            out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
        }
        // The drawing area sits below the menu bar, at the window's left edge.
        top = height - 350;
        if (pixels.empty() || width < 650 || top < 0) {
            std::cerr << "screenshot of " << width << " x " << height << " unusable" << std::endl;
            return false;
        }
        return true;
    }

    // The colour at (x, y) of the drawing area.
    Rgb at(int x, int y) const {
        size_t i = (size_t(y + top) * width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // Whether some pixel of the area's rectangle has the colour.
    bool anyIn(int x0, int y0, int x1, int y1, Rgb colour) const {
        return anyWhere(x0, y0, x1, y1, [colour](Rgb c) { return c == colour; });
    }

    // Whether some pixel of the rectangle passes the test.
    template <typename Test>
    bool anyWhere(int x0, int y0, int x1, int y1, Test test) const {
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) {
                if (test(at(x, y))) return true;
            }
        }
        return false;
    }

private:
    int width = 0, height = 0, top = 0;
    std::vector<unsigned char> pixels;
};

// Small word-list text is drawn smoothed: its pixels are shades between the
// word colour (a green) and white.
bool greenInk(Rgb c) {
    return c.g > c.r + 40 && c.g > c.b && !(c == Rgb{255, 255, 255});
}

int px(double v) {
    return int(std::floor(v + 0.5));
}

// One window for all the cases, as in quarble-demo.
class QuarbleDisplay : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window = new GWindow(650, 350);
        setBoardWindow(*window);
    }
    static void TearDownTestSuite() {
        window->close();
    }
};

TEST_F(QuarbleDisplay, LayoutOfThe650By350Window) {
    drawBoard(4, 4);
    const BoardLayout& layout = currentBoardLayout();
    EXPECT_EQ(window->getWindowTitle(), "Welcome to Quarble!");
    EXPECT_NEAR(layout.boardWidth, 216.67, 0.01);
    EXPECT_NEAR(layout.boardHeight, 216.67, 0.01);
    EXPECT_NEAR(layout.boardX, 167.07, 0.01);
    EXPECT_DOUBLE_EQ(layout.boardY, 40);
    EXPECT_DOUBLE_EQ(layout.playerArea[HUMAN].x, 10);
    EXPECT_DOUBLE_EQ(layout.playerArea[HUMAN].y, 40);
    EXPECT_NEAR(layout.playerArea[HUMAN].width, 157.07, 0.01);
    EXPECT_NEAR(layout.playerArea[COMPUTER].x, 393.73, 0.01);
    EXPECT_DOUBLE_EQ(layout.playerArea[COMPUTER].y, 40);
    EXPECT_NEAR(layout.playerArea[COMPUTER].width, 246.27, 0.01);
    EXPECT_NEAR(layout.cubeSize, 52.17, 0.01);
    EXPECT_NEAR(cubeLeft(0), 167.07 + 4, 0.01);
    EXPECT_NEAR(cubeTop(3), 40 + 4 + 3 * 52.17, 0.01);
    window->setFont("Arial-10");
    EXPECT_DOUBLE_EQ(layout.wordColumnWidth, window->getStringWidth("mmmmm"));
    EXPECT_EQ(layout.wordCount[HUMAN] + layout.wordCount[COMPUTER] + layout.score[HUMAN] + layout.score[COMPUTER], 0);

    drawBoard(5, 5);
    EXPECT_NEAR(currentBoardLayout().cubeSize, 41.73, 0.01);
}

// The cube letter is the first size whose M is wider than 0.6 of a cube.
TEST_F(QuarbleDisplay, CubeFontIsTheFirstSizeWideEnough) {
    for (int n : {4, 5}) {
        SCOPED_TRACE(n);
        drawBoard(n, n);
        const BoardLayout& layout = currentBoardLayout();
        int size = int(layout.fontSize);
        ASSERT_GT(size, 8);
        ASSERT_LT(size, 48);
        window->setFont("Helvetica-" + std::to_string(size));
        EXPECT_GT(window->getStringWidth("M"), 0.6 * layout.cubeSize);
        window->setFont("Helvetica-" + std::to_string(size - 1));
        EXPECT_LE(window->getStringWidth("M"), 0.6 * layout.cubeSize);
    }
}

// Run first (the suite's order): no cube has been labelled in this process.
TEST_F(QuarbleDisplay, HighlightOfANeverLabelledCubeShowsNoLetter) {
    drawBoard(4, 4);
    setCubeHighlight(1, 2, true);
    Screenshot shot;
    ASSERT_TRUE(shot.take());
    double s = currentBoardLayout().cubeSize, x = cubeLeft(2), y = cubeTop(1);
    Rgb fill = hex(CUBE_FILL);
    EXPECT_FALSE(shot.anyIn(int(x + 0.2 * s), int(y + 0.2 * s), int(x + 0.8 * s), int(y + 0.8 * s), fill));
    EXPECT_EQ(shot.at(px(x + s / 2), px(y + s / 2)), hex(CUBE_INK));
}

TEST_F(QuarbleDisplay, ErrorsNameTheCall) {
    drawBoard(4, 4);
    EXPECT_EQ(errorOf([] { drawBoard(6, 4); }), "drawBoard called with invalid dimensions.");
    EXPECT_EQ(errorOf([] { drawBoard(4, -1); }), "drawBoard called with invalid dimensions.");
    EXPECT_EQ(errorOf([] { labelCube(4, 0, 'A'); }), "labelCube called with invalid row, col arguments.");
    EXPECT_EQ(errorOf([] { labelCube(0, -1, 'A'); }), "labelCube called with invalid row, col arguments.");
    EXPECT_EQ(errorOf([] { setCubeHighlight(0, 4, true); }), "labelCube called with invalid row, col arguments.");
    EXPECT_EQ(errorOf([] { recordWordForPlayer("word", 2); }),
              "recordWordForPlayer called with invalid player argument.");
    EXPECT_EQ(currentBoardLayout().wordCount[HUMAN], 0);
    // The failed calls changed nothing: the 4 x 4 layout stands.
    EXPECT_EQ(currentBoardLayout().numRows, 4);
    EXPECT_EQ(errorOf([] { drawBoard(5, 5); }), "(no error)");
}

TEST_F(QuarbleDisplay, ForcedBoardOnScreenPlainAndHighlighted) {
    drawBoard(4, 4);
    const char* faces = "RATEAQDQTE  QQQQ";
    for (int k = 0; k < 16; k++) labelCube(k / 4, k % 4, faces[k]);
    setCubeHighlight(1, 1, true);
    setCubeHighlight(2, 2, true);  // a blank cube
    setCubeHighlight(0, 3, true);
    setCubeHighlight(0, 3, false);  // and back to plain
    window->repaint();
    Screenshot shot;
    ASSERT_TRUE(shot.take());
    const BoardLayout& layout = currentBoardLayout();
    double s = layout.cubeSize;
    Rgb fill = hex(CUBE_FILL), ink = hex(CUBE_INK), board = hex(BOARD_FILL);
    EXPECT_EQ(shot.at(px(layout.boardX + 1), px(layout.boardY + 1)), board);
    for (int k = 0; k < 16; k++) {
        int row = k / 4, col = k % 4;
        SCOPED_TRACE(testing::Message() << "cube " << row << ", " << col);
        bool lit = (row == 1 && col == 1) || (row == 2 && col == 2);
        double x = cubeLeft(col), y = cubeTop(row);
        // Beside the letter, at the cube's middle height; blank cubes at the centre.
        EXPECT_EQ(shot.at(px(x + 0.12 * s), px(y + s / 2)), lit ? ink : fill);
        if (faces[k] == ' ') {
            EXPECT_EQ(shot.at(px(x + s / 2), px(y + s / 2)), lit ? ink : fill);
        } else {
            // The letter, in the other colour, around the centre.
            EXPECT_TRUE(
                shot.anyIn(px(x + 0.25 * s), px(y + 0.2 * s), px(x + 0.75 * s), px(y + 0.8 * s), lit ? fill : ink));
        }
        // Rounded: the block's outer corner pixel shows the board, not the cube.
        if (row == 0 && col == 0) {
            EXPECT_EQ(shot.at(px(x + 1), px(y + 1)), board);
        }
        // The outline is black along the middle of each side.
        EXPECT_TRUE(shot.anyIn(px(x + s / 2) - 1, px(y) - 1, px(x + s / 2) + 2, px(y) + 2, Rgb{0, 0, 0}));
    }
}

TEST_F(QuarbleDisplay, WordListsAndScoresRightAligned) {
    drawBoard(4, 4);
    for (const char* word : {"RATE", "rated", "Abundant"}) recordWordForPlayer(word, HUMAN);
    const BoardLayout& layout = currentBoardLayout();
    EXPECT_EQ(layout.wordCount[HUMAN], 3);
    EXPECT_EQ(layout.score[HUMAN], 1 + 2 + 5);
    EXPECT_EQ(layout.score[COMPUTER], 0);
    int perRow = int(layout.playerArea[COMPUTER].width / layout.wordColumnWidth);
    for (int i = 0; i < perRow + 1; i++) recordWordForPlayer("tear", COMPUTER);
    EXPECT_EQ(layout.score[COMPUTER], perRow + 1);
    window->repaint();
    Screenshot shot;
    ASSERT_TRUE(shot.take());
    Rgb label = hex(LABEL_INK);

    for (int player : {HUMAN, COMPUTER}) {
        SCOPED_TRACE(player);
        const PlayerArea& a = layout.playerArea[player];
        int right = px(a.x + a.width);
        // The rule line, and the score ending at its right end.
        EXPECT_EQ(shot.at(px(a.x + a.width / 2), px(a.y)), label);
        int lastInk = -1;
        for (int x = px(a.x); x < right + 4; x++) {
            if (shot.anyIn(x, px(a.y - 5 - 18), x + 1, px(a.y - 5) + 1, label)) lastInk = x;
        }
        EXPECT_GE(lastInk, right - 3);
        EXPECT_LT(lastInk, right);
        // Only the new score: white between the name and the score's box.
        window->setFont("Helvetica-18");
        double scoreWidth = window->getStringWidth(std::to_string(layout.score[player]));
        double nameWidth = window->getStringWidth(player == HUMAN ? "Me" : "Computer");
        EXPECT_FALSE(shot.anyIn(px(a.x + nameWidth + 2), px(a.y - 5 - 18), px(a.x + a.width - scoreWidth) - 1,
                                px(a.y - 5) + 1, label));
        // The first word's baseline 12 pixels below the line.
        EXPECT_TRUE(shot.anyWhere(px(a.x), px(a.y) + 4, px(a.x + layout.wordColumnWidth), px(a.y) + 13, greenInk));
        if (player == HUMAN) {  // one row only: nothing below it
            EXPECT_FALSE(shot.anyWhere(px(a.x), px(a.y) + 14, px(a.x + a.width), px(a.y) + 24, greenInk));
        }
    }
    // The computer's list wrapped into a second row, 10 pixels lower.
    const PlayerArea& c = layout.playerArea[COMPUTER];
    EXPECT_TRUE(shot.anyWhere(px(c.x), px(c.y) + 14, px(c.x + layout.wordColumnWidth), px(c.y) + 23, greenInk));
    EXPECT_FALSE(
        shot.anyWhere(px(c.x + layout.wordColumnWidth), px(c.y) + 16, px(c.x + c.width), px(c.y) + 23, greenInk));
}

// A score reached in steps (1, 3, 8, 13) looks exactly like the same score
// drawn once: each old number was painted over first.
TEST_F(QuarbleDisplay, OldScoresAreErased) {
    const PlayerArea& a = currentBoardLayout().playerArea[HUMAN];
    auto band = [&a](const Screenshot& shot) {
        std::vector<int> ink;
        for (int y = int(a.y) - 5 - 18; y <= int(a.y) - 4; y++) {
            for (int x = int(a.x + a.width / 2); x < int(a.x + a.width) + 2; x++) {
                Rgb c = shot.at(x, y);
                ink.push_back(c.r * 65536 + c.g * 256 + c.b);
            }
        }
        return ink;
    };
    drawBoard(4, 4);
    for (const char* word : {"rate", "rated", "abundant", "abundant"}) recordWordForPlayer(word, HUMAN);
    ASSERT_EQ(currentBoardLayout().score[HUMAN], 13);
    Screenshot stepped;
    ASSERT_TRUE(stepped.take());
    drawBoard(4, 4);
    recordWordForPlayer("abcdefghijklmnop", HUMAN);
    Screenshot once;
    ASSERT_TRUE(once.take());
    EXPECT_TRUE(band(stepped) == band(once));
}

}  // namespace
