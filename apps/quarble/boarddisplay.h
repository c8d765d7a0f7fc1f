// boarddisplay.h: the Quarble board drawn in the graphics window: the yellow
// board with rounded letter cubes, highlighted paths, and for each player a
// header (name, score, rule line) over a list of words in columns.
// Depends on GWindow, colours and fonts; the game reaches it through the
// board view functions of boardview.h.
#ifndef QUARBLE_BOARDDISPLAY_H
#define QUARBLE_BOARDDISPLAY_H

#include "graphics/gwindow.h"
#include "quarble/boardview.h"

// Colours and faces of the display.
extern const char* const BOARD_FILL;      // board background
extern const char* const CUBE_FILL;       // plain cube face, highlighted letter
extern const char* const CUBE_INK;        // plain letter, highlighted cube face
extern const char* const WORD_INK;        // word lists
extern const char* const LABEL_INK;       // rule lines, player names, scores
extern const char* const CUBE_TYPEFACE;   // cube letters, size fontSize
extern const char* const LABEL_TYPEFACE;  // names and scores, size 18
extern const char* const WORD_TYPEFACE;   // word lists, size 10

// Where one player's header rule line starts and how long it is; the word
// list hangs below it.
struct PlayerArea {
    double x = 0, y = 0, width = 0;
};

// The display's one state record. Geometry is computed from the window's size
// by each drawBoard and stays valid until the next one.
struct BoardLayout {
    GWindow* window = nullptr;
    int numRows = 0, numCols = 0;
    double cubeSize = 0;
    double fontSize = 0;
    double wordColumnWidth = 0;
    double boardX = 0, boardY = 0, boardWidth = 0, boardHeight = 0;
    PlayerArea playerArea[2];
    int wordCount[2] = {0, 0};
    int score[2] = {0, 0};
    char shownLetters[5][5] = {};  // last letter given to labelCube, per cube (blank at first)
};

// Makes `window` the display's window and installs the display as the game's
// board view. Called once, before anything else is drawn.
void setBoardWindow(GWindow& window);

// The display's state record (geometry, counts, scores), for inspection.
const BoardLayout& currentBoardLayout();

// Left and top edge of the cube in column `col` / row `row`.
double cubeLeft(int col);
double cubeTop(int row);

#endif
