// humanturn.h: the human's word-entry loop and its four checks.
#ifndef QUARBLE_HUMANTURN_H
#define QUARBLE_HUMANTURN_H

#include <string>

#include "quarble/gamestate.h"

// Reads words until an empty line; each word that is new, long enough,
// traceable and in the dictionary is flashed on the board and credited.
void runHumanTurn(GameState& state);

// Fails with "You've already guessed that!" for a credited word, then with the
// minimum-length message for words of fewer than MIN_WORD_LENGTH characters.
bool isFreshAndLongEnough(std::string word, Lexicon& foundWords);

// Tries every cube as a start, row-major; on success the path found first
// stays marked `used`. Fails with "You can't make that word!".
bool canTraceOnBoard(std::string word, Grid<Cube>& board);

// Fails with "That's not a word!" when the dictionary lacks the word.
bool isDictionaryWord(std::string word, Lexicon& dictionary);

// Adds the word to foundWords and to the player's list and score.
void creditWord(std::string word, GameState& state, int player);

#endif
