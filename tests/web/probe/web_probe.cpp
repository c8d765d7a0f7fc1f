// web_probe.cpp: a console program for the page tests, whose dialogue is
// compared between the page and the Linux build (transcripts.mjs). It opens
// the files packed beside it as a program does on Linux (the dictionary
// through Lexicon, plain files by name, in a folder, missing ones), and
// computes for as long as asked without any console call, which Ctrl+C
// must still end.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "collections/lexicon.h"
#include "text/consoleio.h"

namespace {

void describeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        std::cout << name << ": cannot be opened" << std::endl;
        return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    std::cout << name << ": " << text.size() << " bytes, first line \"" << text.substr(0, text.find('\n')) << "\""
              << std::endl;
}

// Sums for `rounds` rounds; the sum is printed, so the loop stays.
unsigned long long busySum(long long rounds) {
    unsigned long long sum = 0;
    for (long long i = 0; i < rounds; i++) sum = sum * 6364136223846793005ULL + static_cast<unsigned long long>(i);
    return sum;
}

}  // namespace

int applicationMain() {
    Lexicon english("EnglishWords.dat");
    std::cout << "EnglishWords.dat: " << english.size() << " words" << std::endl;
    while (true) {
        std::string line = getLine("word, prefix:, file: or busy: (empty ends): ");
        if (line.empty()) break;
        if (line.rfind("busy:", 0) == 0) {
            std::cout << busySum(std::stoll(line.substr(5))) << std::endl;
        } else if (line.rfind("file:", 0) == 0) {
            describeFile(line.substr(5));
        } else if (line.rfind("prefix:", 0) == 0) {
            std::cout << (english.containsPrefix(line.substr(7)) ? "a prefix" : "no prefix") << std::endl;
        } else {
            std::cout << (english.contains(line) ? "a word" : "no word") << std::endl;
        }
    }
    return 0;
}
