// zellika-demo end to end under Xvfb: typed column counts, the console
// transcript, clicks with xdotool and screenshots of the board.
#include "support/guiprocess.h"
#include "zellika.h"

#include "text/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string INTRODUCTION =
    "Here we'll illustrate the use of recursive backtracking to\n"
    "discover a solution to various 2 x n Zellika boards.  In some\n"
    "cases there won't be any solutions, and in the cases where there are\n"
    "multiple solutions, we'll just find one of them.\n"
    "\n";
const std::string PROMPT = "How many columns? [0 to exit]: ";
const std::string SORRY = "Sorry, but I can't use that number.\n";
const std::string SOLVED = "The board can be solved, and one such solution is drawn above.\n";
const std::string UNSOLVABLE = "This board you see can't be solved.\n";
const std::string FAREWELL =
    "Okay, thanks for watching, and come back soon.\n"
    "Click the mouse anywhere in the window to exit.\n";

const int WIDTH = 960;
const int HEIGHT = 360;
const int GREEN = 0x32cd32, WHITE = 0xffffff, GRAY = 0x999999;

int round(double v) { return int(std::floor(v + 0.5)); }

// Counts the solver's steps and keeps the dominoes on the board at the end.
class Tally : public PairingDisplay {
public:
    void markTentative(const CellRef& a, const CellRef& b) override { paused++; set(a, b, true); }
    void markConfirmed(const CellRef&, const CellRef&) override { paused++; }
    void markRejected(const CellRef&, const CellRef&) override { paused++; }
    void clearPairing(const CellRef& a, const CellRef& b) override { set(a, b, false); }

    struct Domino { CellRef a, b; };
    int paused = 0;
    std::vector<Domino> shown;

private:
    void set(const CellRef& a, const CellRef& b, bool on) {
        for (size_t i = 0; i < shown.size(); i++) {
            if (shown[i].a.row == a.row && shown[i].a.col == a.col && shown[i].b.row == b.row && shown[i].b.col == b.col) {
                shown.erase(shown.begin() + long(i));
                break;
            }
        }
        if (on) shown.push_back({a, b});
    }
};

struct Outcome {
    Grid<int> board;
    bool solvable;
    Tally tally;
};

// The first board the seeded program draws for n columns, and what its search does.
Outcome firstBoard(int seed, int n) {
    Outcome o;
    setRandomSeed(seed);
    o.board.resize(2, n);
    fillBoard(o.board, 1, boardNumberLimit(n));
    o.solvable = canSolve(o.tally, o.board);
    return o;
}

// A seed whose first n-column board has the wanted verdict and a short search.
int quickSeed(int n, bool solvable, int maxPauses) {
    for (int seed = 1; seed < 200000; seed++) {
        Outcome o = firstBoard(seed, n);
        if (o.solvable == solvable && o.tally.paused <= maxPauses) return seed;
    }
    return -1;
}

// Ends a run that waits for its final click: the click, the exit prompt's Enter, status 0.
void clickToExit(GuiProcess& program, const std::string& window) {
    ASSERT_TRUE(program.waitForOutput(FAREWELL));
    sleepMs(200);
    clickInImage(window, WIDTH / 2, HEIGHT / 2, HEIGHT);
    // The window goes away before the exit prompt waits for Enter.
    for (int i = 0; i < 50 && !program.findWindow("Zellika", 100).empty(); i++) sleepMs(100);
    EXPECT_TRUE(program.findWindow("Zellika", 100).empty()) << "the window stays after the final click";
    EXPECT_TRUE(program.running()) << "the exit prompt should wait for Enter";
    program.type("\n");
    EXPECT_EQ(0, program.waitForExit());
}

struct Geometry {
    double cell, left, top;
    explicit Geometry(int n) {
        cell = (WIDTH - 36.0) / n;
        left = (WIDTH - n * cell) / 2;
        top = HEIGHT / 2.0 - cell;
    }
    double cellX(int col) const { return col * cell + left + 2; }
    double cellY(int row) const { return row * cell + top + 2; }
};

// Checks that the cell (row, col) shows its untouched look around its number:
// grey outline, white inside.
void expectBareCell(const Picture& p, const Geometry& g, int row, int col) {
    SCOPED_TRACE("cell " + std::to_string(row) + "," + std::to_string(col));
    int x = round(g.cellX(col)), y = round(g.cellY(row));
    int s = round(g.cell - 4);
    EXPECT_EQ(GRAY, p.at(x, y + s / 2));
    EXPECT_EQ(GRAY, p.at(x + s / 2, y + s - 1));
    EXPECT_EQ(WHITE, p.at(x + 3, y + 3));
    EXPECT_EQ(WHITE, p.at(x + 8, y + 8));
    EXPECT_EQ(WHITE, p.at(x + s - 9, y + s - 9));
}

// The picture's colour along a domino's rectangle: its colour across the gap
// between its two cells (where no number or outline is drawn) and, where the
// cells are wide enough to keep the numbers off them, at its corners; white
// between the domino and the cell outlines.
void expectDomino(const Picture& p, const Geometry& g, const Tally::Domino& d, int colour) {
    SCOPED_TRACE("domino at " + std::to_string(d.a.row) + "," + std::to_string(d.a.col));
    CellRef c1 = cellBefore(d.b, d.a) ? d.b : d.a;
    bool across = d.a.row == d.b.row;
    double rx = c1.col * g.cell + g.left + 8, ry = c1.row * g.cell + g.top + 8;
    double rw = g.cell - 16 + (across ? g.cell : 0), rh = g.cell - 16 + (across ? 0 : g.cell);
    int x0 = round(rx), y0 = round(ry), x1 = x0 + round(rw) - 1, y1 = y0 + round(rh) - 1;
    std::vector<std::pair<int, int>> inside;
    if (across) {
        int gap = round(g.left + (c1.col + 1) * g.cell);
        inside = {{gap, y0}, {gap, (y0 + y1) / 2}, {gap, y1}};
    } else {
        int gap = round(g.top + g.cell);
        inside = {{x0, gap}, {(x0 + x1) / 2, gap}, {x1, gap}};
    }
    if (g.cell > 60) {
        for (auto corner : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) inside.push_back(corner);
    }
    for (auto [x, y] : inside) EXPECT_EQ(colour, p.at(x, y)) << "at " << x << "," << y;
    EXPECT_EQ(WHITE, p.at(x0 - 2, y0)) << "left of the domino";
    EXPECT_EQ(WHITE, p.at(x1 + 2, y0)) << "right of the domino";
    EXPECT_EQ(WHITE, p.at(x0, y0 - 2)) << "above the domino";
    EXPECT_EQ(WHITE, p.at(x0, y1 + 2)) << "below the domino";
}

// The number in a cell is drawn in black, centred across the cell.
void expectCentredNumber(const Picture& p, const Geometry& g, int row, int col) {
    SCOPED_TRACE("number in " + std::to_string(row) + "," + std::to_string(col));
    int x = round(g.cellX(col)), y = round(g.cellY(row)), s = round(g.cell - 4);
    int minX = 1 << 30, maxX = -1;
    for (int yy = y + 1; yy < y + s - 1; yy++) {
        for (int xx = x + 1; xx < x + s - 1; xx++) {
            if (p.at(xx, yy) == 0) {
                minX = std::min(minX, xx);
                maxX = std::max(maxX, xx);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no black pixels";
    EXPECT_NEAR(g.cellX(col) + (g.cell - 4) / 2, (minX + maxX + 1) / 2.0, 3.0);
}

TEST(ZellikaDialogue, RefusesBadCountsAndEndsOnZeroAfterAClick) {
    GuiProcess program(ZELLIKA_DEMO);
    std::string window = program.findWindow("Zellika");
    ASSERT_FALSE(window.empty()) << "no window titled Zellika";
    ASSERT_TRUE(program.waitForOutput(PROMPT));
    program.type("8\n26\n-1\nnine\n 0 \n");
    clickToExit(program, window);
    EXPECT_EQ(INTRODUCTION + PROMPT + SORRY + PROMPT + SORRY + PROMPT + SORRY + PROMPT +
                  "Illegal integer format. Try again.\n" + PROMPT + FAREWELL + "\n",
              program.output());
}

TEST(ZellikaDialogue, ZeroAtOnceDrawsNoBoard) {
    GuiProcess program(ZELLIKA_DEMO);
    std::string window = program.findWindow("Zellika");
    ASSERT_FALSE(window.empty());
    program.type("0\n");
    ASSERT_TRUE(program.waitForOutput(FAREWELL));
    sleepMs(200);
    Picture p = drawingArea(window, WIDTH, HEIGHT);
    ASSERT_EQ(WIDTH, p.width);
    for (int y = 0; y < HEIGHT; y += 7) {
        for (int x = 0; x < WIDTH; x += 7) ASSERT_EQ(WHITE, p.at(x, y)) << x << "," << y;
    }
    clickToExit(program, window);
    EXPECT_EQ(INTRODUCTION + PROMPT + FAREWELL + "\n", program.output());
}

TEST(ZellikaDialogue, EndOfInputEndsTheProgram) {
    GuiProcess program(ZELLIKA_DEMO);
    ASSERT_FALSE(program.findWindow("Zellika").empty());
    program.type("8\n");
    ASSERT_TRUE(program.waitForOutput(SORRY));
    program.closeInput();
    EXPECT_EQ(0, program.waitForExit());
    EXPECT_EQ(0u, program.output().find(INTRODUCTION + PROMPT + SORRY + PROMPT));
}

struct BoardCase {
    const char* name;
    int columns;
    bool solvable;
    int maxPauses;
};

void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

class ZellikaBoard : public testing::TestWithParam<BoardCase> {};

// The seeded program draws a known board; the verdict, and the picture left
// on the screen, must be those of the search on that board.
TEST_P(ZellikaBoard, ShowsTheVerdictAndTheFinalPicture) {
    const BoardCase& c = GetParam();
    int seed = quickSeed(c.columns, c.solvable, c.maxPauses);
    ASSERT_GT(seed, 0) << "no seed with a short search";
    Outcome expected = firstBoard(seed, c.columns);

    GuiProcess program(ZELLIKA_SEEDED_DEMO, {"ZELLIKA_TEST_SEED=" + std::to_string(seed)});
    std::string window = program.findWindow("Zellika");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(program.waitForOutput(PROMPT));
    program.type(std::to_string(c.columns) + "\n");
    const std::string verdict = c.solvable ? SOLVED : UNSOLVABLE;
    ASSERT_TRUE(program.waitForOutput(verdict + PROMPT, 20000 + 100 * expected.tally.paused)) << program.output();
    EXPECT_EQ(INTRODUCTION + PROMPT + verdict + PROMPT, program.output());

    // The last clear has no pause of its own; the window's tick shows it.
    sleepMs(300);
    Picture p = drawingArea(window, WIDTH, HEIGHT);
    ASSERT_EQ(WIDTH, p.width);
    Geometry g(c.columns);
    // The board's outline, two cells high.
    EXPECT_EQ(0x000000, p.at(round(g.left), round(g.top + g.cell)));
    EXPECT_EQ(0x000000, p.at(round(g.left + 10), round(g.top)));
    EXPECT_EQ(0x000000, p.at(round(g.left + 10), round(g.top) + round(2 * g.cell) - 1));
    if (c.solvable) {
        ASSERT_EQ(size_t(c.columns), expected.tally.shown.size());
        for (const Tally::Domino& d : expected.tally.shown) expectDomino(p, g, d, GREEN);
    } else {
        EXPECT_TRUE(expected.tally.shown.empty());
    }
    for (int row = 0; row < 2; row++) {
        for (int col = 0; col < c.columns; col++) {
            if (!c.solvable) expectBareCell(p, g, row, col);
            expectCentredNumber(p, g, row, col);
        }
    }

    program.type("0\n");
    clickToExit(program, window);
}

INSTANTIATE_TEST_SUITE_P(Boards, ZellikaBoard, testing::Values(
    BoardCase{"NineColumnsSolved", 9, true, 40},
    BoardCase{"NineColumnsUnsolvable", 9, false, 40},
    BoardCase{"TwentyFiveColumnsSolved", 25, true, 80}),
    [](const testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

}  // namespace
