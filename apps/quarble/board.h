// board.h: the Quarble cubes, the two cube sets and the board as a whole.
// Depends on Grid, the random generator, console input and the board view.
#ifndef QUARBLE_BOARD_H
#define QUARBLE_BOARD_H

#include <string>

#include "collections/grid.h"

// One letter cube. `face` is the only letter play looks at; `used` marks the
// cubes of the path being traced or searched.
struct Cube {
    std::string letters;  // the six letters, upper case, as in the cube table
    char face = ' ';
    bool used = false;
};

// A cube table: `count` six-letter strings, in board order at load time.
struct CubeTable {
    const char* const* cubes;
    int count;
};

extern const CubeTable STANDARD_CUBES;  // 16 cubes, the 4 x 4 board
extern const CubeTable BIG_CUBES;       // 25 cubes, every other size (5 x 5)

// Gives the cell at linear index k = row * numCols + col the letters table[k],
// row-major; faces and marks are untouched. The table must cover the board.
void loadCubes(const CubeTable& table, Grid<Cube>& board);

// Shakes the board: for each cell k in row-major order, swaps in the cube at
// a random index in k .. n - 1, then gives it a random face of its letters.
// Exactly two random draws per cell, position first.
void shuffleCubes(Grid<Cube>& board);

// Exchanges all fields of the two cubes.
void swapCubes(Cube& a, Cube& b);

// Explains the forced-board option and asks for it; true when the faces were
// read from the console (readCustomBoard), false when the board is to be shaken.
bool offerCustomBoard(Grid<Cube>& board);

// Reads a line of at least rows * cols characters and makes character i,
// upper-cased, the face of cell i (row-major). Letters and positions stay.
void readCustomBoard(Grid<Cube>& board);

// Clears the `used` mark of every cube.
void clearUsedMarks(Grid<Cube>& board);

// Shows every face on the display, row-major.
void showFaces(Grid<Cube>& board);

// Sets or clears the display highlight of every cube whose `used` is set.
void highlightUsedCubes(Grid<Cube>& board, bool on);

// True when (row, col) lies on the board.
bool isOnBoard(int row, int col, const Grid<Cube>& board);

#endif
