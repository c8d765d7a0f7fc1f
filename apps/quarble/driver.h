// driver.h: the Quarble dialogue around the games: greeting, rules, dictionary,
// board size and the loop of games.
#ifndef QUARBLE_DRIVER_H
#define QUARBLE_DRIVER_H

#include "quarble/gamestate.h"

// The dictionary file, looked up in the working directory.
extern const char* const DICTIONARY_FILE;

// Writes the welcome paragraph.
void printWelcome();

// Writes the rules, then waits for a line (its content is ignored).
void printInstructions();

// Asks for Big Quarble: 5 on yes, else 4.
int chooseBoardSize();

// Loads the dictionary (a missing or malformed file ends the program through
// `error`), asks the size once, then plays until the player declines.
void playAllGames();

// One game: empty board, shaken or forced faces, the human turn, the computer turn.
void playOneGame(GameState& state);

#endif
