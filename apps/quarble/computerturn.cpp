// computerturn.cpp: depth-first search over the cubes, cut off by the
// dictionary's prefix test.
//
// The prefix test of a path is made once, when its last cube is added, and
// decides whether any neighbour is tried; neighbours off the board or on the
// path are skipped before the call. That gives the same words in the same
// order as testing the collected letters on entry to every neighbour, with
// one prefix test per step instead of up to eight, and the letters live in
// one buffer that grows and shrinks with the path.
#include "quarble/computerturn.h"

#include "quarble/boardview.h"
#include "quarble/humanturn.h"

namespace {

// Adds the cube at (row, col), which is on the board and not on the path, to
// the path whose faces are `letters`; credits a new word; goes deeper while
// the letters still begin some dictionary word.
void extendPath(std::string& letters, int row, int col, GameState& state) {
    Cube& cube = state.board[row][col];
    letters += cube.face;
    if (int(letters.size()) >= MIN_WORD_LENGTH && state.dictionary.contains(letters) &&
        !state.foundWords.contains(letters)) {
        creditWord(letters, state, COMPUTER);
    }
    if (state.dictionary.containsPrefix(letters)) {
        cube.used = true;
        for (int dr = -1; dr <= 1; dr++) {
            for (int dc = -1; dc <= 1; dc++) {
                int r = row + dr, c = col + dc;
                if ((dr == 0 && dc == 0) || !isOnBoard(r, c, state.board) || state.board[r][c].used) continue;
                extendPath(letters, r, c, state);
            }
        }
        cube.used = false;
    }
    letters.pop_back();
}

}  // namespace

void runComputerTurn(GameState& state) {
    clearUsedMarks(state.board);
    for (int row = 0; row < state.board.rowCount(); row++) {
        for (int col = 0; col < state.board.colCount(); col++) searchFrom("", row, col, state);
    }
}

void searchFrom(std::string letters, int row, int col, GameState& state) {
    if (!isOnBoard(row, col, state.board)) return;
    if (state.board[row][col].used) return;
    if (!state.dictionary.containsPrefix(letters)) return;
    extendPath(letters, row, col, state);
}
