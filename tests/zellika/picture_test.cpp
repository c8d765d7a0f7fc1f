// The reference pictures of the seeded zellika checks (checks/*.png, which
// vello-check compares with the screen) against the solver: the board's
// outline, every cell, the centred numbers and, for a solved board, each
// domino of the solution in green. The pictures are read as vello-check reads them.
#include "support/guiprocess.h"
#include "zellika.h"

#include "text/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const int WIDTH = 960;
const int HEIGHT = 360;
const int GREEN = 0x32cd32, WHITE = 0xffffff, GRAY = 0x999999;

int round(double v) {
    return int(std::floor(v + 0.5));
}

// Keeps the dominoes the solver leaves on the board.
class Tally : public PairingDisplay {
public:
    void markTentative(const CellRef& a, const CellRef& b) override {
        set(a, b, true);
    }
    void markConfirmed(const CellRef&, const CellRef&) override {}
    void markRejected(const CellRef&, const CellRef&) override {}
    void clearPairing(const CellRef& a, const CellRef& b) override {
        set(a, b, false);
    }

    struct Domino {
        CellRef a, b;
    };
    std::vector<Domino> shown;

private:
    void set(const CellRef& a, const CellRef& b, bool on) {
        for (size_t i = 0; i < shown.size(); i++) {
            if (shown[i].a.row == a.row && shown[i].a.col == a.col && shown[i].b.row == b.row &&
                shown[i].b.col == b.col) {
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

struct Geometry {
    double cell, left, top;
    explicit Geometry(int n) {
        cell = (WIDTH - 36.0) / n;
        left = (WIDTH - n * cell) / 2;
        top = HEIGHT / 2.0 - cell;
    }
    double cellX(int col) const {
        return col * cell + left + 2;
    }
    double cellY(int row) const {
        return row * cell + top + 2;
    }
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

struct BoardCase {
    const char* name;  // the check file and its picture
    int seed;          // ZELLIKA_TEST_SEED of the check
    int columns;
    bool solvable;
};

void PrintTo(const BoardCase& c, std::ostream* os) {
    *os << c.name;
}

class ZellikaBoard : public testing::TestWithParam<BoardCase> {};

// The seeded program draws a known board; the picture it leaves must be
// that of the search on that board.
TEST_P(ZellikaBoard, PictureShowsTheSearchResult) {
    const BoardCase& c = GetParam();
    Outcome expected = firstBoard(c.seed, c.columns);
    ASSERT_EQ(c.solvable, expected.solvable) << "the check file expects the other verdict";

    Picture p = pictureFromFile(std::string(ZELLIKA_PICTURES "/") + c.name + ".png");
    ASSERT_EQ(WIDTH, p.width);
    ASSERT_EQ(HEIGHT, p.height);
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
}

INSTANTIATE_TEST_SUITE_P(Boards, ZellikaBoard,
                         testing::Values(BoardCase{"nine-solved", 1, 9, true},
                                         BoardCase{"nine-unsolvable", 11, 9, false},
                                         BoardCase{"twenty-five-solved", 7, 25, true}),
                         [](const testing::TestParamInfo<BoardCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) ch = ch == '-' ? '_' : ch;
                             return name;
                         });

}  // namespace
