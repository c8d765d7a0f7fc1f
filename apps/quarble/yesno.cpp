// yesno.cpp: the yes/no question of the game.
#include "quarble/yesno.h"

#include <cctype>
#include <iostream>

#include "text/consoleio.h"

// Judges an answer by its first character alone, so "yellow" means yes, and tests for an empty
// answer before looking at that character.
bool askYesNo(std::string prompt) {
    while (true) {
        std::string answer = getLine(prompt);
        if (!answer.empty()) {
            int first = std::toupper((unsigned char)answer[0]);
            if (first == 'N') return false;
            if (first == 'Y') return true;
        }
        std::cout << "Please answer yes or no." << std::endl;
    }
}
