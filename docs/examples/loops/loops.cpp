// Range-for over the collections: a Vector in index order (the standard
// algorithms take it too), a Map's keys in order, and a Lexicon's words in
// order, here the dictionary that CMakeLists.txt copies next to the program.
#include <algorithm>
#include <iostream>
#include <string>

#include "collections/lexicon.h"
#include "collections/map.h"
#include "collections/vector.h"

int applicationMain() {
    Vector<int> scores;
    scores.add(42);
    scores.add(7);
    scores.add(19);
    std::sort(scores.begin(), scores.end());
    for (int& score : scores) score += 1;  // a reference changes the element
    std::cout << "Scores:";
    for (int score : scores) std::cout << " " << score;
    std::cout << std::endl;

    Map<std::string, int> born;
    born["Lovelace"] = 1815;
    born["Hopper"] = 1906;
    born["Turing"] = 1912;
    for (const std::string& name : born) std::cout << name << " was born in " << born[name] << "." << std::endl;

    Lexicon english("EnglishWords.dat");
    std::cout << "Palindromes of six letters or more:";
    for (const std::string& word : english) {
        if (word.size() >= 6 && std::equal(word.begin(), word.end(), word.rbegin())) std::cout << " " << word;
    }
    std::cout << std::endl;
    return 0;
}
