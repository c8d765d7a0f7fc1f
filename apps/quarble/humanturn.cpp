// humanturn.cpp: the human turn: reading words, checking them, crediting them.
#include "quarble/humanturn.h"

#include <cctype>
#include <iostream>

#include "quarble/boardview.h"
#include "text/consoleio.h"

namespace {
const double HIGHLIGHT_MILLISECONDS = 350;
}

void runHumanTurn(GameState& state) {
    std::cout << std::endl
              << "Ok, take all the time you want and "
              << "find all the words you can!  Signal that "
              << "you're finished by entering an empty line." << std::endl
              << std::endl;
    while (true) {
        std::string word = getLine("Enter a word: ");
        if (word.empty()) return;
        if (!isFreshAndLongEnough(word, state.foundWords)) continue;
        if (!canTraceOnBoard(word, state.board)) continue;
        if (!isDictionaryWord(word, state.dictionary)) continue;
        highlightUsedCubes(state.board, true);
        pauseDisplay(HIGHLIGHT_MILLISECONDS);
        highlightUsedCubes(state.board, false);
        creditWord(word, state, HUMAN);
    }
}

bool isFreshAndLongEnough(std::string word, Lexicon& foundWords) {
    if (foundWords.contains(word)) {
        std::cout << "You've already guessed that!" << std::endl;
        return false;
    }
    if (int(word.size()) >= MIN_WORD_LENGTH) return true;
    std::cout << "I'm sorry, but we have our standards." << std::endl
              << "That word doesn't meet the minimum word length." << std::endl;
    return false;
}

bool canTraceOnBoard(std::string word, Grid<Cube>& board) {
    clearUsedMarks(board);
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < board.colCount(); col++) {
            if (traceFrom(word, row, col, board)) return true;
        }
    }
    std::cout << "You can't make that word!" << std::endl;
    return false;
}

bool traceFrom(std::string rest, int row, int col, Grid<Cube>& board) {
    if (rest.empty()) return true;
    if (!isOnBoard(row, col, board)) return false;
    Cube& cube = board[row][col];
    if (cube.used) return false;
    if (std::tolower((unsigned char)rest[0]) != std::tolower((unsigned char)cube.face)) return false;
    cube.used = true;
    std::string tail = rest.substr(1);
    for (int dr = -1; dr <= 1; dr++) {
        for (int dc = -1; dc <= 1; dc++) {
            if (dr == 0 && dc == 0) continue;
            if (traceFrom(tail, row + dr, col + dc, board)) return true;
        }
    }
    cube.used = false;
    return false;
}

bool isDictionaryWord(std::string word, Lexicon& dictionary) {
    if (dictionary.contains(word)) return true;
    std::cout << "That's not a word!" << std::endl;
    return false;
}

void creditWord(std::string word, GameState& state, int player) {
    state.foundWords.add(word);
    recordWordForPlayer(word, player);
}
