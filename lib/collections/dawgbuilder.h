// dawgbuilder.h: builds the minimal DAWG of a word list and writes it in the
// file format the Lexicon loads. Separate from the reader: the library only
// reads graphs; the dawgbuild tool and the tests make them.
// Depends on dawg.h and the standard library.
#ifndef VELLO_COLLECTIONS_DAWGBUILDER_H
#define VELLO_COLLECTIONS_DAWGBUILDER_H

#include <iosfwd>
#include <string>
#include <vector>

#include "collections/dawg.h"

// Collects words, then lays them out as a graph in which identical child
// lists are stored once, siblings in alphabetical order, the root list at
// index 0 and every child list after all lists that lead to it (which lets
// the reader check the graph in one pass). Words may be added in any order;
// duplicates count once.
class DawgBuilder {
public:
    // The longest word accepted; the layout recurses once per letter.
    static const std::size_t MAX_WORD_LENGTH = 4096;

    // Adds a word of the letters a to z (capitals are lower-cased). Returns
    // false, adding nothing, for the empty word, a word longer than
    // MAX_WORD_LENGTH or any other character.
    bool add(const std::string& word);

    // Number of distinct words added so far.
    int wordCount() const;

    // The graph of every word added so far, in host order; empty when no
    // word was added. Raises std::length_error when the graph would need
    // child indices beyond what an edge can hold.
    std::vector<DawgEdge> build() const;

    // Writes the graph as a DAWG file: "DAWG:0:" + byte count + ":" and the
    // edges, most significant byte first.
    static void write(std::ostream& out, const std::vector<DawgEdge>& edges);

private:
    std::vector<std::string> words;
};

#endif
