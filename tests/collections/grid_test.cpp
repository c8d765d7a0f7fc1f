// Grid: shape, row-by-row layout, resizing and value semantics.
#include <gtest/gtest.h>

#include "collections/grid.h"
#include "internals.h"

using detail::CollectionInspector;

// Checks a grid's size, the place of each cell in its single array, its bounds checks and its
// copies. Most tests go through the public calls, while CollectionInspector shows the array itself
// where layout or ownership matters. Each test builds its own grids, so their order is free.
TEST(Grid, ADefaultGridOwnsNothing) {
    Grid<int> g;
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.colCount(), 0);
    EXPECT_EQ(CollectionInspector::cells(g), nullptr);
    EXPECT_FALSE(g.isInside(0, 0));
    Grid<int> copy(g);
    EXPECT_EQ(CollectionInspector::cells(copy), nullptr);
}

TEST(Grid, CellsAreStoredRowByRowAndStartAtZero) {
    Grid<int> g;
    g.resize(2, 3);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.colCount(), 3);
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(g.get(r, c), 0);
    g[1][2] = 42;
    g[0][1] = 7;
    // Cell (r, c) lies at r * columns + c: with 3 columns, (1, 2) is at 1 * 3 + 2 = 5 and (0, 1)
    // at 1.
    EXPECT_EQ(CollectionInspector::cells(g)[5], 42);
    EXPECT_EQ(CollectionInspector::cells(g)[1], 7);
    EXPECT_EQ(g.get(1, 2), 42);
}

TEST(Grid, InsideMeansWithinBothRanges) {
    Grid<int> g(2, 3);
    struct Case {
        int row, col;
        bool inside;
    };
    // Row and column must be checked apart. For (0, 3) the array position would be 3, a real slot
    // that belongs to (1, 0), so a check of the position alone would let it through.
    const Case cases[] = {{0, 0, true},   {1, 2, true},   {2, 0, false}, {0, 3, false},
                          {-1, 0, false}, {0, -1, false}, {1, 3, false}, {2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        EXPECT_EQ(g.isInside(c.row, c.col), c.inside);
        if (c.inside) {
            EXPECT_NO_THROW(g.get(c.row, c.col));
            EXPECT_NO_THROW(g[c.row][c.col]);
        } else {
            EXPECT_THROW(g.get(c.row, c.col), ErrorException);
            EXPECT_THROW(g[c.row][c.col], ErrorException);
        }
    }
}

TEST(Grid, OneSubscriptChecksNothingYet) {
    Grid<int> g(2, 2);
    // The first subscript only picks a row; the bounds check waits until the column is known.
    EXPECT_NO_THROW(g[-1]);
    EXPECT_NO_THROW(g[5]);
}

TEST(Grid, ResizeDiscardsEveryValueEvenAtTheSameSize) {
    Grid<int> g(2, 2);
    g[0][0] = 1;
    g[1][1] = 2;
    g.resize(2, 2);
    EXPECT_EQ(g.get(0, 0), 0);
    EXPECT_EQ(g.get(1, 1), 0);
    g[1][0] = 3;
    g.resize(3, 1);
    EXPECT_EQ(g.get(1, 0), 0);
    EXPECT_EQ(g.rowCount(), 3);
}

TEST(Grid, ASizeOfZeroGivesAGridWithoutCells) {
    Grid<int> g(0, 4);
    EXPECT_EQ(g.rowCount(), 0);
    // The column count is kept as given although no cell exists.
    EXPECT_EQ(g.colCount(), 4);
    EXPECT_THROW(g.get(0, 0), ErrorException);
    EXPECT_THROW(g[0][0], ErrorException);
}

TEST(Grid, AFailedResizeKeepsSizeAndContents) {
    Grid<int> g(2, 3);
    g[1][1] = 5;
    // One negative size in each place. Both must be refused before the old cells are released, or
    // the value 5 would be lost.
    EXPECT_THROW(g.resize(-1, 5), ErrorException);
    EXPECT_THROW(g.resize(4, -2), ErrorException);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.colCount(), 3);
    EXPECT_EQ(g.get(1, 1), 5);
}

TEST(Grid, CopiesAreIndependent) {
    Grid<std::string> source(2, 2);
    source[0][1] = "x";
    Grid<std::string> copy(source);
    Grid<std::string> assigned;
    assigned = source;
    source[0][1] = "y";
    source.resize(5, 5);
    EXPECT_EQ(copy.rowCount(), 2);
    EXPECT_EQ(copy.get(0, 1), "x");
    EXPECT_EQ(assigned.get(0, 1), "x");
    EXPECT_EQ(assigned.colCount(), 2);

    // The reference makes this a self-assignment, which must leave the array at the same address
    // with its contents.
    const std::string* cells = CollectionInspector::cells(copy);
    Grid<std::string>& same = copy;
    copy = same;
    EXPECT_EQ(CollectionInspector::cells(copy), cells);
    EXPECT_EQ(copy.get(0, 1), "x");
}

TEST(Grid, AConstGridReadsThroughTwoSubscripts) {
    Grid<int> g(2, 2);
    g[1][0] = 9;
    const Grid<int>& view = g;
    EXPECT_EQ(view[1][0], 9);
    EXPECT_THROW(view[2][0], ErrorException);
}
