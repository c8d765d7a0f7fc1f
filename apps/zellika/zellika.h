// zellika.h: the Zellika puzzle model and its backtracking solver.
// A board is a Grid<int> of 2 rows and n columns; a solution covers it with n
// dominoes that all carry different unordered number pairs. The solver reports
// every step to a PairingDisplay, so the window (or a test) can follow it.
// Depends on collections (Grid, Set) and text (console input, random numbers).
#ifndef VELLO_APPS_ZELLIKA_ZELLIKA_H
#define VELLO_APPS_ZELLIKA_ZELLIKA_H

#include "collections/grid.h"
#include "collections/set.h"

#include <string>

// One cell's position on the board; row 0 is the top row.
struct CellRef {
    int row;
    int col;
};

// True when a lies before b: an earlier row, or the same row and an earlier column.
bool cellBefore(const CellRef& a, const CellRef& b);

// What the solver tells about each domino it places, keeps and gives up. Each
// call names the two neighbouring cells of one domino, in either order.
class PairingDisplay {
public:
    virtual ~PairingDisplay() = default;

    // The domino is being tried.
    virtual void markTentative(const CellRef& a, const CellRef& b) = 0;
    // The domino belongs to the solution found.
    virtual void markConfirmed(const CellRef& a, const CellRef& b) = 0;
    // The domino led to no solution and is about to be taken away.
    virtual void markRejected(const CellRef& a, const CellRef& b) = 0;
    // The domino is gone; its cells look untouched again.
    virtual void clearPairing(const CellRef& a, const CellRef& b) = 0;
};

// Reads an integer with `prompt` until it is 0 or within low .. high; other
// numbers get "Sorry, but I can't use that number." and the question again.
int askColumnCount(const std::string& prompt, int low, int high);

// Puts randomInteger(low, high) into every cell, row 0 left to right, then row 1.
void fillBoard(Grid<int>& board, int low, int high);

// The largest number on a board of n columns: ceil(2 * sqrt(n)).
int boardNumberLimit(int columns);

// The key of the unordered pair: both numbers in ascending order joined by ':'.
std::string pairKey(int x, int y);

// Decides whether the board can be covered, searching from column 0 with no
// pair used; the display sees every step.
bool canSolve(PairingDisplay& display, const Grid<int>& board);

// Covers columns `column` .. n-1, trying the upright domino before the two
// side-by-side ones. `usedPairs` holds the keys of the dominoes placed so far;
// on return it holds exactly the keys of the dominoes still on the board.
bool solveFrom(PairingDisplay& display, const Grid<int>& board, int column, Set<std::string>& usedPairs);

#endif
