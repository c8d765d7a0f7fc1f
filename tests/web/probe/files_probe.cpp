// files_probe.cpp: a console program that opens the files packed beside it
// as a program does on Linux: the dictionary through Lexicon, and plain
// files by name, in a folder, and missing ones. Its dialogue is compared
// between the page and the Linux build (transcripts.mjs).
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

}  // namespace

int applicationMain() {
    Lexicon english("EnglishWords.dat");
    std::cout << "EnglishWords.dat: " << english.size() << " words" << std::endl;
    while (true) {
        std::string line = getLine("word, prefix: or file: (empty ends): ");
        if (line.empty()) break;
        if (line.rfind("file:", 0) == 0) {
            describeFile(line.substr(5));
        } else if (line.rfind("prefix:", 0) == 0) {
            std::cout << (english.containsPrefix(line.substr(7)) ? "a prefix" : "no prefix") << std::endl;
        } else {
            std::cout << (english.contains(line) ? "a word" : "no word") << std::endl;
        }
    }
    return 0;
}
