// Range-for over the collections: a Vector in index order (the standard
// algorithms take it too), a Map's keys in order, and a Lexicon's words in
// order, here the dictionary that CMakeLists.txt copies next to the program.
// std::cout << writes a whole collection, strings in double quotes.
#include <algorithm>
#include <iostream>
#include <string>

#include "collections/lexicon.h"
#include "collections/map.h"
#include "collections/vector.h"

int applicationMain() {
    Vector<int> scores = {42, 7, 19};
    std::sort(scores.begin(), scores.end());
    for (int& score : scores) score += 1;            // a reference changes the element
    std::cout << "Scores: " << scores << std::endl;  // Scores: {8, 20, 43}
    if (scores.contains(20)) std::cout << "20 is at index " << scores.indexOf(20) << "." << std::endl;

    Map<std::string, int> born;
    born["Lovelace"] = 1815;
    born["Hopper"] = 1906;
    born["Turing"] = 1912;
    for (const std::string& name : born) std::cout << name << " was born in " << born[name] << "." << std::endl;
    std::cout << "Babbage: " << born.get("Babbage", 0) << " (get adds no entry)" << std::endl;
    std::cout << born << std::endl;  // {"Hopper":1906, "Lovelace":1815, "Turing":1912}

    Lexicon english("EnglishWords.dat");
    std::cout << "Palindromes of six letters or more:";
    for (const std::string& word : english) {
        if (word.size() >= 6 && std::equal(word.begin(), word.end(), word.rbegin())) std::cout << " " << word;
    }
    std::cout << std::endl;
    return 0;
}
