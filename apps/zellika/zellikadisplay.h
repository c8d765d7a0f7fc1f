// zellikadisplay.h: the puzzle window. Draws a 2 x n board of numbers and
// paints each domino the solver tries, keeps or gives up.
// Depends on graphics (GWindow) and the puzzle model.
#ifndef VELLO_APPS_ZELLIKA_ZELLIKADISPLAY_H
#define VELLO_APPS_ZELLIKA_ZELLIKADISPLAY_H

#include "zellika.h"

#include "collections/grid.h"
#include "graphics/gwindow.h"

#include <string>

extern const std::string PAIR_TENTATIVE;
extern const std::string PAIR_CONFIRMED;
extern const std::string PAIR_REJECTED;
extern const std::string PAIR_CLEAR;

// The 960 x 360 window titled "Zellika". The geometry (cellSize, boardLeft,
// boardTop) belongs to the board last shown; the marking operations expect
// two neighbouring cells of that board.
class ZellikaDisplay : public GWindow, public PairingDisplay {
public:
    // Opens the window; no board yet.
    ZellikaDisplay();

    // Clears the window and draws the board with no dominoes.
    void showBoard(const Grid<int>& board);

    // Paint the domino in its colour, then pause 50 ms.
    void markTentative(const CellRef& a, const CellRef& b) override;
    void markConfirmed(const CellRef& a, const CellRef& b) override;
    void markRejected(const CellRef& a, const CellRef& b) override;
    // Restores the two cells' untouched look; no pause.
    void clearPairing(const CellRef& a, const CellRef& b) override;

    // Draws one domino over two neighbouring cells, given in either order.
    void paintPairing(CellRef c1, CellRef c2, const std::string& color);

private:
    void frameBox(double x, double y, double w, double h, const std::string& color);
    void fillAndFrameBox(double x, double y, double w, double h, const std::string& fill, const std::string& outline);
    void drawCenteredNumber(int number, double x, double y, const std::string& color);

    Grid<int> board;
    double width;
    double height;
    double cellSize;
    double boardLeft;
    double boardTop;
};

// The whole program: introduction, one board per column count, farewell, the
// final click. Returns 0.
int runZellikaDemo();

// The four lines of introduction and an empty line.
void printIntroduction();

#endif
