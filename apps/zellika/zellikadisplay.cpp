// zellikadisplay.cpp: the puzzle window and the program's dialogue.
#include "zellikadisplay.h"

#include "graphics/gevents.h"
#include "text/strutil.h"

#include <iostream>

// Shows the solver's progress in a window and runs the dialogue around it. runZellikaDemo keeps
// one display for the whole run and passes it each new board through showBoard before the solver
// starts. showBoard stores the numbers and the geometry; the solver's four callbacks then all go
// through paintPairing, which redraws two cells from that stored state. A marking call therefore
// makes sense only after showBoard, and only for the board shown last.
const std::string PAIR_TENTATIVE = "#b0c4de";
const std::string PAIR_CONFIRMED = "#32cd32";
const std::string PAIR_REJECTED = "#ff6347";
const std::string PAIR_CLEAR = "#ffffff";

namespace {

const double WINDOW_WIDTH = 960;
const double WINDOW_HEIGHT = 360;
const double BOARD_MARGIN = 18;  // on each side of the board
const double CELL_INSET = 2;     // cell box inside its grid square
const double PAIRING_INSET = 8;  // domino inside the grid lines
// Spent on each tentative, confirmed and rejected mark, so the running time of a search grows with
// the number of dominoes it tries.
const int PAUSE_MS = 50;

}  // namespace

ZellikaDisplay::ZellikaDisplay()
    : GWindow(WINDOW_WIDTH, WINDOW_HEIGHT),
      board(),
      width(WINDOW_WIDTH),
      height(WINDOW_HEIGHT),
      cellSize(0),
      boardLeft(0),
      boardTop(0) {
    setWindowTitle("Zellika");
}

void ZellikaDisplay::showBoard(const Grid<int>& newBoard) {
    clear();
    board = newBoard;
    int n = board.colCount();
    // The width alone sets the cell size: 9 columns give 924 / 9, about 102.7, and two rows of
    // that fit the height of 360. Below 6 columns the rows would be taller than the window.
    cellSize = (width - 2 * BOARD_MARGIN) / n;
    boardLeft = (width - n * cellSize) / 2;
    boardTop = height / 2 - cellSize;
    // Numbers painted later by paintPairing rely on this font too, so it has to follow the cell
    // size of the current board; 25 columns give size 25.
    setFont("Times-Bold-" + integerToString(int(0.7 * cellSize)));
    frameBox(boardLeft, boardTop, width - 2 * BOARD_MARGIN, 2 * cellSize, "Black");
    double s = cellSize - 2 * CELL_INSET;
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < n; col++) {
            double x = col * cellSize + boardLeft + CELL_INSET;
            double y = row * cellSize + boardTop + CELL_INSET;
            fillAndFrameBox(x, y, s, s, "White", "Gray");
            drawCenteredNumber(board.get(row, col), x + s / 2, y + s / 2, "Black");
        }
    }
}

void ZellikaDisplay::markTentative(const CellRef& a, const CellRef& b) {
    paintPairing(a, b, PAIR_TENTATIVE);
    pause(PAUSE_MS);
}

void ZellikaDisplay::markConfirmed(const CellRef& a, const CellRef& b) {
    paintPairing(a, b, PAIR_CONFIRMED);
    pause(PAUSE_MS);
}

void ZellikaDisplay::markRejected(const CellRef& a, const CellRef& b) {
    paintPairing(a, b, PAIR_REJECTED);
    pause(PAUSE_MS);
}

void ZellikaDisplay::clearPairing(const CellRef& a, const CellRef& b) {
    // White over the same rectangle hides the domino, and without a pause the next try follows at
    // once.
    paintPairing(a, b, PAIR_CLEAR);
}

void ZellikaDisplay::paintPairing(CellRef c1, CellRef c2, const std::string& color) {
    // The rectangle below grows only rightwards or downwards from c1, so c1 must be the left or
    // upper cell.
    if (cellBefore(c2, c1)) std::swap(c1, c2);
    double x1 = c1.col * cellSize + boardLeft + CELL_INSET;
    double y1 = c1.row * cellSize + boardTop + CELL_INSET;
    double x2 = x1;
    double y2 = y1;
    double rx = c1.col * cellSize + boardLeft + PAIRING_INSET;
    double ry = c1.row * cellSize + boardTop + PAIRING_INSET;
    double rw = cellSize - 2 * PAIRING_INSET;
    double rh = rw;
    // With cells of 100, a side-by-side domino is 184 by 84 and an upright one 84 by 184.
    if (c1.col < c2.col) {
        rw += cellSize;
        x2 += cellSize;
    } else {
        rh += cellSize;
        y2 += cellSize;
    }
    // The fill covers the numbers and the border between the two cells, so both are redrawn after
    // it.
    fillAndFrameBox(rx, ry, rw, rh, color, color);
    double s = cellSize - 2 * CELL_INSET;
    frameBox(x1, y1, s, s, "Gray");
    frameBox(x2, y2, s, s, "Gray");
    drawCenteredNumber(board.get(c1.row, c1.col), x1 + s / 2, y1 + s / 2, "Black");
    drawCenteredNumber(board.get(c2.row, c2.col), x2 + s / 2, y2 + s / 2, "Black");
}

void ZellikaDisplay::frameBox(double x, double y, double w, double h, const std::string& color) {
    setColor(color);
    drawRect(x, y, w, h);
}

void ZellikaDisplay::fillAndFrameBox(double x, double y, double w, double h, const std::string& fill,
                                     const std::string& outline) {
    setColor(fill);
    fillRect(x, y, w, h);
    setColor(outline);
    drawRect(x, y, w, h);
}

void ZellikaDisplay::drawCenteredNumber(int number, double x, double y, const std::string& color) {
    std::string text = integerToString(number);
    double left = x - getStringWidth(text) / 2;
    // Text stands on its baseline, so the baseline goes half an ascent below the centre.
    double baseline = y + getFontAscent() / 2;
    setColor(color);
    drawString(text, left, baseline);
}

void printIntroduction() {
    std::cout << "Here we'll illustrate the use of recursive backtracking to" << std::endl;
    std::cout << "discover a solution to various 2 x n Zellika boards.  In some" << std::endl;
    std::cout << "cases there won't be any solutions, and in the cases where there are" << std::endl;
    std::cout << "multiple solutions, we'll just find one of them." << std::endl;
    std::cout << std::endl;
}

int runZellikaDemo() {
    ZellikaDisplay display;
    printIntroduction();
    while (true) {
        // 0 is accepted although it lies outside 9 to 25, and ends the loop.
        int n = askColumnCount("How many columns? [0 to exit]: ", 9, 25);
        if (n == 0) break;
        Grid<int> board(2, n);
        fillBoard(board, 1, boardNumberLimit(n));
        display.showBoard(board);
        // After a failure every domino has been cleared again, leaving the bare board; after a
        // success the confirmed ones stay until the next showBoard.
        if (canSolve(display, board)) {
            std::cout << "The board can be solved, and one such solution is drawn above." << std::endl;
        } else {
            std::cout << "This board you see can't be solved." << std::endl;
        }
    }
    std::cout << "Okay, thanks for watching, and come back soon." << std::endl;
    std::cout << "Click the mouse anywhere in the window to exit." << std::endl;
    // The display is local to this function, so returning without this wait would destroy it
    // before the last board could be studied.
    waitForClick();
    return 0;
}
