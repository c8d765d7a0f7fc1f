// boardview.cpp: forwarding from the game's display calls to the installed view.
#include "quarble/boardview.h"

namespace {
BoardView* installedView = nullptr;
}

BoardView::~BoardView() {}

void setBoardView(BoardView* view) {
    // Only the pointer is replaced; the view installed before is neither deleted nor told, so its
    // owner still has to dispose of it.
    installedView = view;
}

void drawBoard(int numRows, int numCols) {
    if (installedView) installedView->drawBoard(numRows, numCols);
}

void labelCube(int row, int col, char letter) {
    if (installedView) installedView->labelCube(row, col, letter);
}

void setCubeHighlight(int row, int col, bool on) {
    if (installedView) installedView->setCubeHighlight(row, col, on);
}

void recordWordForPlayer(std::string word, int player) {
    // The view receives a reference to this call's own parameter, which dies on return, so a view
    // that keeps the word must copy it.
    if (installedView) installedView->recordWordForPlayer(word, player);
}

void pauseDisplay(double milliseconds) {
    if (installedView) installedView->pause(milliseconds);
}
