// zellika.cpp: board making, the column-count question and the solver.
#include "zellika.h"

#include "text/consoleio.h"
#include "text/random.h"
#include "text/strutil.h"

#include <cmath>
#include <iostream>

// Makes random two-row boards and covers them with dominoes by depth-first backtracking. canSolve
// starts solveFrom at column 0 with an empty key set; each level settles one column with an
// upright domino or two with a side-by-side pair, then recurses on the rest. All levels share the
// key set and the display, so a level that fails takes back its own keys and drawings before
// returning.
bool cellBefore(const CellRef& a, const CellRef& b) {
    return a.row < b.row || (a.row == b.row && a.col < b.col);
}

int askColumnCount(const std::string& prompt, int low, int high) {
    while (true) {
        int n = getInteger(prompt);
        if (n == 0 || (low <= n && n <= high)) return n;
        std::cout << "Sorry, but I can't use that number." << std::endl;
    }
}

void fillBoard(Grid<int>& board, int low, int high) {
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < board.colCount(); col++) {
            board[row][col] = randomInteger(low, high);
        }
    }
}

int boardNumberLimit(int columns) {
    // 9 columns give 6, and 10 give 7, since 6.32 is rounded up.
    return int(std::ceil(2 * std::sqrt(double(columns))));
}

std::string pairKey(int x, int y) {
    if (y < x) std::swap(x, y);
    return integerToString(x) + ":" + integerToString(y);
}

bool canSolve(PairingDisplay& display, const Grid<int>& board) {
    Set<std::string> usedPairs;
    return solveFrom(display, board, 0, usedPairs);
}

bool solveFrom(PairingDisplay& display, const Grid<int>& board, int column, Set<std::string>& usedPairs) {
    int n = board.colCount();
    int c = column;
    if (c == n) return true;

    std::string key = pairKey(board.get(0, c), board.get(1, c));
    if (!usedPairs.contains(key)) {
        usedPairs.add(key);
        CellRef a = {0, c};
        CellRef b = {1, c};
        display.markTentative(a, b);
        if (solveFrom(display, board, c + 1, usedPairs)) {
            // Runs as the recursion unwinds, so the rightmost domino is confirmed first.
            display.markConfirmed(a, b);
            return true;
        }
        display.markRejected(a, b);
        // The key must go before the side-by-side try: with 2 over 5 here and a 5 to the right of
        // the 2, the top pair is 2:5 as well.
        usedPairs.remove(key);
        display.clearPairing(a, b);
    }

    // The last column has no neighbour for a side-by-side pair.
    if (c == n - 1) return false;

    std::string topKey = pairKey(board.get(0, c), board.get(0, c + 1));
    std::string bottomKey = pairKey(board.get(1, c), board.get(1, c + 1));
    // Neither key is in the set yet, so two equal ones need their own test: 3 4 above 4 3 gives
    // 3:4 twice.
    if (topKey != bottomKey && !usedPairs.contains(topKey) && !usedPairs.contains(bottomKey)) {
        usedPairs.add(topKey);
        usedPairs.add(bottomKey);
        CellRef topLeft = {0, c}, topRight = {0, c + 1};
        CellRef bottomLeft = {1, c}, bottomRight = {1, c + 1};
        display.markTentative(bottomLeft, bottomRight);
        display.markTentative(topLeft, topRight);
        if (solveFrom(display, board, c + 2, usedPairs)) {
            display.markConfirmed(topLeft, topRight);
            display.markConfirmed(bottomLeft, bottomRight);
            return true;
        }
        display.markRejected(topLeft, topRight);
        display.markRejected(bottomLeft, bottomRight);
        usedPairs.remove(bottomKey);
        usedPairs.remove(topKey);
        display.clearPairing(topLeft, topRight);
        display.clearPairing(bottomLeft, bottomRight);
    }
    return false;
}
