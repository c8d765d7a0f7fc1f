// gamestate.h: the state one Quarble run shares between its games and the
// minimum word length.
#ifndef QUARBLE_GAMESTATE_H
#define QUARBLE_GAMESTATE_H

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

#endif
