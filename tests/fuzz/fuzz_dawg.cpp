// fuzz_dawg: lexicon files of any content, loaded through a real file, then
// every query and a bounded walk over the result; an accepted graph must have
// no reachable edge that leads to no word. The reader must agree on
// a file and on the same bytes in memory, and a word list must give back
// words it knows. (An accepted graph may repeat a letter among siblings, so
// lookups and the walk need not agree on a DAWG; they must only stay inside it.)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "collections/dawg.h"
#include "collections/lexicon.h"
#include "runtime/error.h"

namespace {

std::string inputPath;

void removeInput() {
    std::remove(inputPath.c_str());
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// Words from edge `i` to the end of its list, by plain memoised recursion:
// the reader's count, made another way. Only for graphs the reader accepted,
// which have no cycle. It visits every reachable edge, and each must lead to
// a word of its own: then a walk never searches a dead path, and its cost
// stays bounded by the words it yields.
std::uint64_t wordsFrom(const dawg::Graph& graph, std::uint32_t i, std::map<std::uint32_t, std::uint64_t>& memo) {
    auto found = memo.find(i);
    if (found != memo.end()) return found->second;
    DawgEdge edge = graph.edges[i];
    std::uint64_t words = dawg::endsWord(edge) ? 1 : 0;
    if (dawg::firstChildOf(edge) != 0) words += wordsFrom(graph, dawg::firstChildOf(edge), memo);
    check(words > 0);
    if (!dawg::isLastSibling(edge)) words += wordsFrom(graph, i + 1, memo);
    memo[i] = words;
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    applicationStarted = true;
    const char* dir = std::getenv("TMPDIR");
    inputPath = std::string(dir != nullptr ? dir : "/tmp") + "/fuzz_dawg-" + std::to_string(getpid()) + ".dat";
    std::atexit(removeInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(inputPath, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The reader on an in-memory stream must agree with the reader on the file.
    std::istringstream memory(bytes);
    dawg::Graph graph;
    bool wellFormed = bytes.compare(0, 4, "DAWG") == 0 && dawg::readGraph(memory, graph);
    if (wellFormed) {
        std::map<std::uint32_t, std::uint64_t> memo;
        check(wordsFrom(graph, static_cast<std::uint32_t>(graph.startIndex), memo) ==
              static_cast<std::uint64_t>(graph.wordCount));
    }

    Lexicon lex;
    bool loaded = true;
    try {
        lex.addFromFile(inputPath);
    } catch (const ErrorException&) {
        loaded = false;
    }
    bool isDawg = bytes.compare(0, 4, "DAWG") == 0;
    if (isDawg) {
        check(loaded == wellFormed);
        check(loaded ? lex.size() == graph.wordCount : lex.isEmpty());
    } else {
        check(loaded);
    }

    // Queries made of the file's own bytes, in short pieces.
    for (std::size_t at = 0; at < bytes.size() && at < 256; at += 3) {
        std::string piece = bytes.substr(at, 1 + at % 7);
        lex.contains(piece);
        lex.containsPrefix(piece);
    }

    Lexicon copy(lex);
    check(copy.size() == lex.size());
    int walked = 0;
    for (Lexicon::iterator it = copy.begin(); it != copy.end() && walked < 2000; ++it, ++walked) {
        std::string word = *it;
        if (!isDawg) check(copy.contains(word) && copy.containsPrefix(word));
    }
    check(walked <= copy.size());
    return 0;
}
