// computerturn.h: the computer's exhaustive, prefix-pruned board search.
#ifndef QUARBLE_COMPUTERTURN_H
#define QUARBLE_COMPUTERTURN_H

#include <string>

#include "quarble/gamestate.h"

// Credits to the computer every dictionary word of MIN_WORD_LENGTH or more
// letters on the board that is not yet in foundWords, in depth-first order:
// by starting cube row-major, then neighbour order, a word before its
// extensions. All marks are clear afterwards.
void runComputerTurn(GameState& state);

// One search step: `letters` are the faces collected before (row, col).
void searchFrom(std::string letters, int row, int col, GameState& state);

#endif
