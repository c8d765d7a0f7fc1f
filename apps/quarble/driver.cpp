// driver.cpp: the loop of Quarble games and the texts around it.
#include "quarble/driver.h"

#include <iostream>

#include "quarble/boardview.h"
#include "quarble/computerturn.h"
#include "quarble/humanturn.h"
#include "quarble/yesno.h"
#include "text/consoleio.h"

const char* const DICTIONARY_FILE = "EnglishWords.dat";

void printWelcome() {
    std::cout << "Welcome!  You're about to play an intense game "
              << "of mind-numbing Quarble.  The good news is that "
              << "you might improve your vocabulary a bit.  The "
              << "bad news is that you're probably going to lose "
              << "miserably to this little dictionary-toting hunk "
              << "of silicon.  If only YOU had a gig of RAM..." << std::endl
              << std::endl;
}

void printInstructions() {
    std::cout << std::endl
              << "The quarble board is a grid onto which I "
              << "I will randomly distribute cubes. These "
              << "6-sided cubes have letters rather than "
              << "numbers on the faces, creating a grid of "
              << "letters on which you try to form words. "
              << "You go first, entering all the words you can "
              << "find that are formed by tracing adjoining "
              << "letters. Two letters adjoin if they are next "
              << "to each other horizontally, vertically, or "
              << "diagonally. A letter can only be used once "
              << "in each word. Words must be at least four "
              << "letters long and can be counted only once. "
              << "You score points based on word length: a "
              << "4-letter word is worth 1 point, 5-letters "
              << "earn 2 points, and so on. After your puny "
              << "brain is exhausted, I, the supercomputer, "
              << "will find all the remaining words and double "
              << "or triple your paltry score." << std::endl
              << std::endl
              << "Hit return when you're ready...";
    // The line typed is discarded; the call only holds the program until return is pressed.
    getLine("");
}

// Returns only 4 or 5. playAllGames picks the cube table by that, and both sizes fit the display's
// limit of 5.
int chooseBoardSize() {
    std::cout << std::endl
              << "You can choose standard Quarble (4x4 grid)" << std::endl
              << "or Big Quarble (5x5)." << std::endl;
    return askYesNo("Would you like Big Quarble? ") ? 5 : 4;
}

// The dictionary, board size and cubes are set up once and kept for every game, so a later shake
// starts from the arrangement the previous one left.
void playAllGames() {
    GameState state;
    state.dictionary.addFromFile(DICTIONARY_FILE);
    int size = chooseBoardSize();
    state.board.resize(size, size);
    // The board has to be resized first, because loadCubes takes its bounds from the grid.
    loadCubes(size == 4 ? STANDARD_CUBES : BIG_CUBES, state.board);
    do {
        playOneGame(state);
    } while (askYesNo("Would you like to play again? "));
}

// The picture is drawn first because labelling checks positions against the dimensions drawBoard
// stored. Faces are shown only once they are settled, by typing or by shaking.
void playOneGame(GameState& state) {
    drawBoard(state.board.rowCount(), state.board.colCount());
    if (!offerCustomBoard(state.board)) shuffleCubes(state.board);
    clearUsedMarks(state.board);
    showFaces(state.board);
    // Cleared per game but not between the two turns: the computer skips words already in
    // foundWords, so it earns nothing for those the human found.
    state.foundWords.clear();
    runHumanTurn(state);
    runComputerTurn(state);
}
