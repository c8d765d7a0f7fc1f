// lexicon_files.h: helpers that write lexicon files for the tests into a
// private temporary folder.
#ifndef VELLO_TESTS_LEXICON_FILES_H
#define VELLO_TESTS_LEXICON_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "collections/dawg.h"

namespace lexicontest {

// The three-word example (at, bat, be; "t" shared), byte for byte: the header
// "DAWG:0:20:" and five big-endian edges.
extern const std::vector<unsigned char> EXAMPLE_FILE;

// A fresh path in the test's temporary folder; `name` keeps it readable.
std::string tempPath(const std::string& name);

// Writes `bytes` to a fresh file and returns its path.
std::string writeFile(const std::string& name, const std::string& bytes);
std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes);

// The bytes of a DAWG file: `header` (such as "DAWG:0:20:") then the edges
// most significant byte first.
std::string dawgBytes(const std::string& header, const std::vector<DawgEdge>& edges);

// A DAWG file with the usual header for `edges` and the given start index.
std::string writeDawg(const std::string& name, const std::vector<DawgEdge>& edges, int startIndex = 0);

}  // namespace lexicontest

#endif
