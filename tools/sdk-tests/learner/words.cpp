// A word checker that names the dictionary as the course does.
#include <iostream>
#include <string>

#include "collections/lexicon.h"
#include "runtime/error.h"

int applicationMain() {
    std::vector<std::string> arguments = programArguments();
    Lexicon english(arguments.empty() ? "EnglishWords.dat" : arguments[0]);
    std::cout << "house is " << (english.contains("house") ? "a word" : "no word") << std::endl;
    return 0;
}
