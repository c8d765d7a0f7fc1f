// dawgbuild: turns a word list (one word a line) into a DAWG lexicon file.
// Only lines made entirely of the letters a to z are kept, so proper names,
// abbreviations and words with apostrophes or accents are left out (as are
// words longer than the builder takes).
// Depends on the DAWG builder and reader of the collections library.
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "collections/dawg.h"
#include "collections/dawgbuilder.h"

namespace {

int usage() {
    std::cerr << "usage: dawgbuild WORDLIST OUTPUT.dat\n"
                 "       dawgbuild --stats FILE.dat\n";
    return 2;
}

bool isPlainWord(const std::string& line) {
    if (line.empty()) return false;
    for (char ch : line) {
        if (ch < 'a' || ch > 'z') return false;
    }
    return true;
}

int printStats(const std::string& filename) {
    std::ifstream in(filename, std::ios::binary);
    if (!in) {
        std::cerr << "dawgbuild: cannot open " << filename << "\n";
        return 1;
    }
    dawg::Graph graph;
    if (!dawg::readGraph(in, graph)) {
        std::cerr << "dawgbuild: " << filename << " is not a well-formed DAWG file\n";
        return 1;
    }
    std::cout << filename << ": " << graph.wordCount << " words, " << graph.edgeCount << " edges\n";
    return 0;
}

int buildFile(const std::string& listName, const std::string& outName) {
    std::ifstream in(listName);
    if (!in) {
        std::cerr << "dawgbuild: cannot open " << listName << "\n";
        return 1;
    }
    DawgBuilder builder;
    long skipped = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!isPlainWord(line) || !builder.add(line)) ++skipped;
    }
    std::vector<DawgEdge> edges;
    try {
        edges = builder.build();
    } catch (const std::length_error&) {
        std::cerr << "dawgbuild: " << listName << " has too many words for a DAWG file\n";
        return 1;
    }
    if (edges.empty()) {
        std::cerr << "dawgbuild: " << listName << " holds no word of the letters a to z\n";
        return 1;
    }
    std::ofstream out(outName, std::ios::binary | std::ios::trunc);
    DawgBuilder::write(out, edges);
    out.close();
    if (!out) {
        std::cerr << "dawgbuild: cannot write " << outName << "\n";
        return 1;
    }
    std::cout << outName << ": " << builder.wordCount() << " words, " << edges.size() << " edges (" << skipped
              << " lines skipped)\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    std::string first = argv[1];
    if (first == "--stats") return printStats(argv[2]);
    return buildFile(first, argv[2]);
}
