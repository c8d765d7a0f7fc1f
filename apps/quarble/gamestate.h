// gamestate.h: the state one Quarble run shares between its games, the
// minimum word length and the console questions every part of the game asks.
#ifndef QUARBLE_GAMESTATE_H
#define QUARBLE_GAMESTATE_H

#include <string>

#include "collections/grid.h"
#include "collections/lexicon.h"
#include "quarble/board.h"

// Words shorter than this never count.
const int MIN_WORD_LENGTH = 4;

// Made once per run. `foundWords` holds every word credited in the current
// game, to either player, and is emptied when a game starts; `dictionary` is
// never changed after loading; `board` is sized once.
struct GameState {
    Lexicon foundWords;
    Lexicon dictionary;
    Grid<Cube> board;
};

// Asks `prompt` until the answer's first character is Y or N in either case
// ("Please answer yes or no." otherwise); true for Y. At the end of input
// the console reader ends the program.
bool askYesNo(std::string prompt);

#endif
