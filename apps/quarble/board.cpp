// board.cpp: cube tables, loading, shaking and forcing the board, path marks.
#include "quarble/board.h"

#include <cctype>
#include <iostream>

#include "quarble/boardview.h"
#include "quarble/yesno.h"
#include "text/consoleio.h"
#include "text/random.h"

namespace {

// Each string needs exactly six letters, since shuffleCubes draws a face index from 0 to 5.
const char* const standardCubeLetters[] = {
    "AAEEGN", "ABBJOO", "ACHOPS", "AFFKPS", "AOOTTW", "CIMOTU", "DEILRX", "DELRVY",
    "DISTTY", "EEGHNW", "EEINSU", "EHRTVW", "EIOSST", "ELRTTY", "HIMNQU", "HLNNRZ",
};

// Not sorted: the order decides where each cube stands before the first shake.
const char* const bigCubeLetters[] = {
    "AAAFRS", "AAEEEE", "AAFIRS", "ADENNN", "AEEEEM", "AEEGMU", "AEGMNN", "AFIRSY", "BJKQXZ",
    "CCNSTW", "CEIILT", "CEILPT", "CEIPST", "DDLNOR", "DDHNOT", "DHHLOR", "DHLNOR", "EIIITT",
    "EMOTTT", "ENSSSU", "FIPRSY", "GORRVW", "HIPRRY", "NOOTUW", "OOOTTU",
};

}  // namespace

// The count is written by hand and must equal the array's length: loadCubes uses it as its only
// bound when reading the table.
const CubeTable STANDARD_CUBES = {standardCubeLetters, 16};
const CubeTable BIG_CUBES = {bigCubeLetters, 25};

void loadCubes(const CubeTable& table, Grid<Cube>& board) {
    int numCols = board.colCount();
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < numCols; col++) {
            // On the 4 x 4 board row 2, column 1 gives k = 9, the cube "EEGHNW".
            int k = row * numCols + col;
            // A board larger than its table keeps empty letters there.
            if (k < table.count) board[row][col].letters = table.cubes[k];
        }
    }
}

// Copies whole cubes, so both arguments may be the same cell, as happens when shuffleCubes draws r
// equal to k.
void swapCubes(Cube& a, Cube& b) {
    Cube temp = a;
    a = b;
    b = temp;
}

void shuffleCubes(Grid<Cube>& board) {
    int numCols = board.colCount();
    int n = board.rowCount() * numCols;
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < numCols; col++) {
            int k = row * numCols + col;
            // Drawing from k upward leaves the cells already done in place; with even draws every
            // arrangement is equally likely. The last cell can only draw itself. On a 4 x 4 board
            // r = 9 means row 2, column 1.
            int r = randomInteger(k, n - 1);
            swapCubes(board[row][col], board[r / numCols][r % numCols]);
            // The face is picked after the swap, so it comes from the cube that has just arrived
            // in this cell.
            int f = randomInteger(0, 5);
            Cube& cube = board[row][col];
            // A cube without letters (never loaded) keeps its face.
            if (f < int(cube.letters.size())) cube.face = cube.letters[f];
        }
    }
}

// The caller shakes the board only when this returns false, because a shake would overwrite the
// faces typed here.
bool offerCustomBoard(Grid<Cube>& board) {
    std::cout << std::endl
              << "I'll give you a chance to set up the board "
              << "to your specification, which makes it easier "
              << "to confirm your quarble program is working." << std::endl;
    if (!askYesNo("Do you want to force the board configuration? ")) return false;
    readCustomBoard(board);
    return true;
}

void readCustomBoard(Grid<Cube>& board) {
    int c = board.colCount();
    int n = board.rowCount() * c;
    std::cout << "\nEnter a " << n << "-character string to identify which "
              << "letters you want on the cubes." << std::endl
              << "The first " << c << " letters are the cubes on "
              << "the top row from left to right, "
              << "the next " << c << " letters are the second "
              << "row, and so on." << std::endl
              << "Enter the string: ";
    std::string line = getLine("");
    // Only a short line is refused. Characters beyond the first n are ignored, and none is checked
    // to be a letter.
    while (int(line.size()) < n) {
        std::cout << "String must include " << n << " characters! Try again: ";
        line = getLine("");
    }
    for (int i = 0; i < n; i++) {
        // On a 4 x 4 board i = 6 lands in row 1, column 2. The cast is needed because toupper is
        // undefined for negative char values other than EOF.
        board[i / c][i % c].face = char(std::toupper((unsigned char)line[i]));
    }
}

// The computer's search skips a marked cube, so a mark left over from earlier tracing would hide
// words from it.
void clearUsedMarks(Grid<Cube>& board) {
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < board.colCount(); col++) board[row][col].used = false;
    }
}

void showFaces(Grid<Cube>& board) {
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < board.colCount(); col++) labelCube(row, col, board[row][col].face);
    }
}

// Reads the marks without changing them. To remove a highlight, call this with `on` false before
// clearUsedMarks, or the cubes to restore are no longer known.
void highlightUsedCubes(Grid<Cube>& board, bool on) {
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < board.colCount(); col++) {
            if (board[row][col].used) setCubeHighlight(row, col, on);
        }
    }
}

// Callers test this before indexing the grid; extendPath relies on it coming ahead of its look at
// `used`.
bool isOnBoard(int row, int col, const Grid<Cube>& board) {
    return row >= 0 && row < board.rowCount() && col >= 0 && col < board.colCount();
}
