// Reads words until the input ends and says which are English words, with a
// running count kept in a Map.
#include <iostream>
#include <string>

#include "collections/lexicon.h"
#include "collections/map.h"
#include "text/consoleio.h"

int applicationMain() {
    Lexicon english("EnglishWords.dat");
    Map<std::string, int> counts;
    while (true) {
        std::string word = getLine("Word: ");
        if (word == "") break;
        std::string verdict = english.contains(word) ? "word" : "not a word";
        counts[verdict]++;
        std::cout << word << ": " << verdict << std::endl;
    }
    std::cout << counts["word"] << " words, " << counts["not a word"] << " others" << std::endl;
    return 0;
}
