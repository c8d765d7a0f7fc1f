// boarddisplay.cpp: drawing the Quarble board, its cubes and the players'
// word lists and scores. Runs on the main thread, like every GWindow call.
#include "quarble/boarddisplay.h"

#include <algorithm>

#include "runtime/error.h"
#include "text/strutil.h"

const char* const BOARD_FILL = "#FFEE66";
const char* const CUBE_FILL = "#E6E6E6";
const char* const CUBE_INK = "#023BD6";
const char* const WORD_INK = "#02805D";
const char* const LABEL_INK = "#028040";
const char* const CUBE_TYPEFACE = "Helvetica";
const char* const LABEL_TYPEFACE = "Helvetica";
const char* const WORD_TYPEFACE = "Arial";

namespace {

const char* const WINDOW_TITLE = "Welcome to Quarble!";
const char* const OUTLINE_COLOR = "Black";
const char* const ERASE_COLOR = "White";
// Must not exceed the 5 x 5 size of shownLetters in BoardLayout, which is indexed by row and
// column.
const int MAX_DIMENSION = 5;
// Half of this lies on each side of the cubes. cubeTop has that half written as a plain 4, so the
// two must change together.
const double BOARD_BORDER = 8;  // board side minus the cube block's side
// The strip above the board and the rule lines, where names and scores are written.
const double BOARD_TOP = 40;
const double AREA_GAP = 10;
const double HUMAN_SHARE = 0.38;  // share of the free width left of the board
const double LABEL_SIZE = 18;
const double WORD_SIZE = 10;
const double WORD_ROW_HEIGHT = 10;
const int FIRST_CUBE_FONT = 8;
const int CUBE_FONT_LIMIT = 48;

// Shared by all the drawing code below: setBoardWindow fills in the window, drawBoard the
// geometry, and labelling and recording words update the rest.
BoardLayout layout;

// Builds a font name such as "Helvetica-18"; a fraction in the size is cut off.
std::string fontText(const char* family, double size) {
    return std::string(family) + "-" + integerToString(int(size));
}

// The pointer is null until setBoardWindow has run, so nothing may draw or measure before that.
GWindow& window() {
    return *layout.window;
}

void fillBox(double x, double y, double w, double h, const char* color) {
    window().setColor(color);
    window().fillRect(x, y, w, h);
}

// Two crossing bars cover everything but the four corner squares, and a quarter disc of radius r
// fills each of those. An arc is given by the box of its full circle, a start angle and a sweep in
// degrees. Expects r to be at most half the shorter side, and paints in the current colour.
void fillRoundedRect(double x, double y, double w, double h, double r) {
    GWindow& gw = window();
    gw.fillRect(x + r, y, w - 2 * r, h);
    gw.fillRect(x, y + r, w, h - 2 * r);
    gw.fillArc(x, y, 2 * r, 2 * r, 90, 90);
    gw.fillArc(x, y + h - 2 * r, 2 * r, 2 * r, 180, 90);
    gw.fillArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 270, 90);
    gw.fillArc(x + w - 2 * r, y, 2 * r, 2 * r, 0, 90);
}

// The straight lines stop r short of each corner, where the quarter arcs with the same boxes and
// angles as in fillRoundedRect join them.
void outlineRoundedRect(double x, double y, double w, double h, double r) {
    GWindow& gw = window();
    gw.drawLine(x + r, y, x + w - r, y);
    gw.drawLine(x + r, y + h, x + w - r, y + h);
    gw.drawLine(x, y + r, x, y + h - r);
    gw.drawLine(x + w, y + r, x + w, y + h - r);
    gw.drawArc(x, y, 2 * r, 2 * r, 90, 90);
    gw.drawArc(x, y + h - 2 * r, 2 * r, 2 * r, 180, 90);
    gw.drawArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 270, 90);
    gw.drawArc(x + w - 2 * r, y, 2 * r, 2 * r, 0, 90);
}

// The outline comes second because the fill would otherwise paint over part of it.
void drawRoundedBox(double x, double y, double w, double h, double r, const char* color) {
    window().setColor(color);
    fillRoundedRect(x, y, w, h, r);
    window().setColor(OUTLINE_COLOR);
    outlineRoundedRect(x, y, w, h, r);
}

// The font is set first because the width depends on it. drawString takes the left end of the
// baseline, so the text moves left by half its width and the baseline sits 0.4 of the font size
// below the centre: 16 units at size 40. The caller sets the colour.
void drawCenteredLetter(double cx, double cy, char letter) {
    std::string text(1, letter);
    window().setFont(fontText(CUBE_TYPEFACE, layout.fontSize));
    window().drawString(text, cx - window().getStringWidth(text) / 2, cy + 0.4 * layout.fontSize);
}

// Repaints the whole cube, which covers the old letter, so no erasing is needed. Highlighting
// swaps the face and letter colours.
void drawCube(int row, int col, char letter, bool highlighted) {
    double x = cubeLeft(col);
    double y = cubeTop(row);
    double size = layout.cubeSize;
    drawRoundedBox(x, y, size, size, size / 5, highlighted ? CUBE_INK : CUBE_FILL);
    window().setColor(highlighted ? CUBE_FILL : CUBE_INK);
    drawCenteredLetter(x + size / 2, y + size / 2, letter);
}

void drawBlankCubes() {
    for (int row = 0; row < layout.numRows; row++) {
        for (int col = 0; col < layout.numCols; col++) drawCube(row, col, ' ', false);
    }
}

void computeLayout(int numRows, int numCols) {
    double w = window().getWidth();
    double h = window().getHeight();
    double boardSize = std::min(w / 3, h - BOARD_TOP);
    // Taking the smaller quotient keeps the cubes square and inside the board in both directions.
    layout.cubeSize = std::min((boardSize - BOARD_BORDER) / numRows, (boardSize - BOARD_BORDER) / numCols);
    layout.boardY = BOARD_TOP;
    layout.boardWidth = layout.boardHeight = boardSize;
    double rest = w - boardSize - 2 * AREA_GAP;
    PlayerArea& human = layout.playerArea[HUMAN];
    human.x = AREA_GAP;
    human.y = BOARD_TOP;
    human.width = rest * HUMAN_SHARE;
    layout.boardX = AREA_GAP + rest * HUMAN_SHARE;
    PlayerArea& computer = layout.playerArea[COMPUTER];
    computer.x = layout.boardX + boardSize + AREA_GAP;
    computer.y = BOARD_TOP;
    computer.width = w - computer.x - AREA_GAP;
    layout.numRows = numRows;
    layout.numCols = numCols;
    // The column width is measured in the word font, so that font has to be set first.
    window().setFont(fontText(WORD_TYPEFACE, WORD_SIZE));
    layout.wordColumnWidth = window().getStringWidth("mmmmm");
    // The first size at which an M is wider than 0.6 of a cube, or the limit.
    for (layout.fontSize = FIRST_CUBE_FONT; layout.fontSize < CUBE_FONT_LIMIT; layout.fontSize++) {
        window().setFont(fontText(CUBE_TYPEFACE, layout.fontSize));
        if (window().getStringWidth("M") > 0.6 * layout.cubeSize) break;
    }
}

// Needs the areas from computeLayout. The score is reset but not drawn; a number first appears
// when a word is recorded.
void drawPlayerHeader(int player, const std::string& name) {
    const PlayerArea& a = layout.playerArea[player];
    window().setColor(LABEL_INK);
    window().drawLine(a.x, a.y, a.x + a.width, a.y);
    window().setFont(fontText(LABEL_TYPEFACE, LABEL_SIZE));
    window().drawString(name, a.x, a.y - 5);
    layout.wordCount[player] = 0;
    layout.score[player] = 0;
}

// Right-aligned: the text starts its own width to the left of the rule line's end.
void drawScore(int player, int score) {
    const PlayerArea& a = layout.playerArea[player];
    window().setFont(fontText(LABEL_TYPEFACE, LABEL_SIZE));
    window().setColor(LABEL_INK);
    std::string text = integerToString(score);
    window().drawString(text, a.x + a.width - window().getStringWidth(text), a.y - 5);
}

// Must be given the score now on display, since the width of that text sets the width of the
// erased box.
void eraseScore(int player, int score) {
    const PlayerArea& a = layout.playerArea[player];
    window().setFont(fontText(LABEL_TYPEFACE, LABEL_SIZE));
    std::string text = integerToString(score);
    double width = window().getStringWidth(text);
    fillBox(a.x + a.width - width, a.y - 5 - LABEL_SIZE, width, LABEL_SIZE, ERASE_COLOR);
}

// The old score is erased before the total changes; afterwards its width would no longer be known,
// and 9 and 10 differ in width.
void addToScore(int points, int player) {
    eraseScore(player, layout.score[player]);
    layout.score[player] += points;
    drawScore(player, layout.score[player]);
}

// Uses the dimensions of the latest drawBoard. Before the first one both are 0, so every position
// is refused.
void checkCube(int row, int col) {
    if (row < 0 || row >= layout.numRows || col < 0 || col >= layout.numCols) {
        error("labelCube called with invalid row, col arguments.");
    }
}

// The board view that draws into the window.
class WindowBoardView : public BoardView {
public:
    void drawBoard(int numRows, int numCols) override {
        if (numRows < 0 || numRows > MAX_DIMENSION || numCols < 0 || numCols > MAX_DIMENSION) {
            error("drawBoard called with invalid dimensions.");
        }
        // Order matters here: the layout is computed before anything uses it, and the background
        // is painted before the cubes that lie on it.
        window().clear();
        window().setWindowTitle(WINDOW_TITLE);
        computeLayout(numRows, numCols);
        fillBox(layout.boardX, layout.boardY, layout.boardWidth, layout.boardHeight, BOARD_FILL);
        drawBlankCubes();
        drawPlayerHeader(HUMAN, "Me");
        drawPlayerHeader(COMPUTER, "Computer");
    }

    void labelCube(int row, int col, char letter) override {
        checkCube(row, col);
        layout.shownLetters[row][col] = letter;
        drawCube(row, col, letter, false);
    }

    void setCubeHighlight(int row, int col, bool on) override {
        checkCube(row, col);
        drawCube(row, col, layout.shownLetters[row][col], on);
    }

    // A word scores its length minus 3, so a 5-letter word adds 2. The word is drawn before
    // addToScore, which switches to the label font and colour.
    void recordWordForPlayer(const std::string& word, int player) override {
        if (player != HUMAN && player != COMPUTER) {
            error("recordWordForPlayer called with invalid player argument.");
        }
        std::string shown = toLowerCase(word);
        window().setFont(fontText(WORD_TYPEFACE, WORD_SIZE));
        window().setColor(WORD_INK);
        const PlayerArea& a = layout.playerArea[player];
        // At least one column, so a list never divides by zero (a window too
        // narrow for one column, or a word before any board).
        int perRow = 1;
        if (layout.wordColumnWidth > 0 && a.width / layout.wordColumnWidth >= 1) {
            perRow = int(a.width / layout.wordColumnWidth);
        }
        // Lists fill row by row. With 4 words per row, the sixth word has count 5 and goes to row
        // 1, column 1, its baseline 22 below the rule line.
        int row = layout.wordCount[player] / perRow;
        int col = layout.wordCount[player] % perRow;
        window().drawString(shown, a.x + col * layout.wordColumnWidth, a.y + (row + 1) * WORD_ROW_HEIGHT + 2);
        layout.wordCount[player]++;
        addToScore(int(shown.size()) - 3, player);
        // Repaints once per full row instead of once per word.
        if (col == perRow - 1) window().repaint();
    }

    // The leading :: reaches the global pause; without it the method would call itself endlessly.
    void pause(double milliseconds) override {
        ::pause(milliseconds);
    }
};

// Lives for the whole program, as setBoardView keeps only a pointer to it.
WindowBoardView windowView;

}  // namespace

void setBoardWindow(GWindow& gw) {
    layout.window = &gw;
    // Cubes never labelled show a blank, which draws nothing.
    for (auto& row : layout.shownLetters) {
        for (char& letter : row) letter = ' ';
    }
    setBoardView(&windowView);
}

// Refers to the live record, so values read through it change with later drawing calls.
const BoardLayout& currentBoardLayout() {
    return layout;
}

// With the board at 230.4 and cubes of 73, column 2 starts at about 230.4 + 4 + 146 = 380.4.
double cubeLeft(int col) {
    return layout.boardX + BOARD_BORDER / 2 + col * layout.cubeSize + 0.0001;
}

double cubeTop(int row) {
    return layout.boardY + 4 + row * layout.cubeSize + 0.0001;
}
