// boardview.h: what the Quarble game asks of its board display.
// The game logic calls the free functions below; they forward to the view that
// is installed. The real view draws into the graphics window (boarddisplay.h);
// without one every call does nothing, so the logic also runs headless.
#ifndef QUARBLE_BOARDVIEW_H
#define QUARBLE_BOARDVIEW_H

#include <string>

// Player numbers, index of each player's area on the display.
const int HUMAN = 0;     // shown as "Me"
const int COMPUTER = 1;  // shown as "Computer"

// One display of the board. Every operation is a request from the game; how
// (and whether) it is drawn is the view's business.
class BoardView {
public:
    virtual ~BoardView();

    // New picture for a new game: empty board, both headers, counts reset.
    virtual void drawBoard(int numRows, int numCols) = 0;
    // Shows `letter` on the cube at (row, col), not highlighted.
    virtual void labelCube(int row, int col, char letter) = 0;
    // Redraws the cube at (row, col) with its letter, highlighted when `on`.
    virtual void setCubeHighlight(int row, int col, bool on) = 0;
    // Adds `word` to the player's list and its points to the player's score.
    virtual void recordWordForPlayer(const std::string& word, int player) = 0;
    // Brings the drawing onto the screen, then waits `milliseconds`.
    virtual void pause(double milliseconds) = 0;
};

// Installs the view every call below goes to; nullptr installs none. The view
// is not owned and must outlive its use.
void setBoardView(BoardView* view);

void drawBoard(int numRows, int numCols);
void labelCube(int row, int col, char letter);
void setCubeHighlight(int row, int col, bool on);
void recordWordForPlayer(std::string word, int player);

// The highlight pause of an accepted word (the screen is brought up to date).
void pauseDisplay(double milliseconds);

#endif
