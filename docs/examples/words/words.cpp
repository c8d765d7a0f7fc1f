// The Lexicon: a word list loaded from EnglishWords.dat, which CMakeLists.txt
// copies next to the program (DATA ${VelloLib_ENGLISH_WORDS}).
#include <iostream>
#include <string>

#include "collections/lexicon.h"
#include "text/consoleio.h"
#include "text/strutil.h"

int applicationMain() {
    Lexicon english("EnglishWords.dat");
    std::cout << "The dictionary has " << english.size() << " words." << std::endl;
    while (true) {
        std::string word = toLowerCase(getLine("Word (empty line to stop): "));
        if (word.empty()) break;
        if (english.contains(word)) {
            std::cout << word << " is a word." << std::endl;
        } else if (english.containsPrefix(word)) {
            std::cout << word << " begins some words." << std::endl;
        } else {
            std::cout << word << " is not a word." << std::endl;
        }
    }
    return 0;
}
