// corpus_replay_test.cpp: every file of the fuzzers' seed corpus, replayed
// through the lexicon reader and the quoted-string reader in every build, so
// the inputs that once mattered keep being checked without a fuzzer.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collections/dawg.h"
#include "collections/lexicon.h"
#include "runtime/error.h"
#include "text/quoted.h"

namespace {

// Holds both readers to a fixed contract over stored inputs. Each test lists one corpus subfolder,
// sorted by path so that runs go in the same order, loads every file as raw bytes and names it in
// the failure trace. The lexicon test lets dawg::readGraph judge the bytes first and expects
// Lexicon to agree; the string test accepts one kind of error, then checks a write and read round
// trip. An empty subfolder fails the test.
std::vector<std::string> corpusFiles(const std::string& name) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELLO_FUZZ_CORPUS) + "/" + name)) {
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CorpusReplay, LexiconFiles) {
    std::vector<std::string> files = corpusFiles("dawg");
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::string bytes = contentOf(path);
        std::istringstream memory(bytes);
        dawg::Graph graph;
        // A file shorter than four bytes compares unequal here, so it counts as text, and
        // wellFormed is then false without readGraph being run.
        bool isDawg = bytes.compare(0, 4, "DAWG") == 0;
        bool wellFormed = isDawg && dawg::readGraph(memory, graph);

        Lexicon lex;
        std::string message;
        try {
            lex.addFromFile(path);
        } catch (const ErrorException& e) {
            message = e.getMessage();
        }
        if (isDawg && !wellFormed) {
            EXPECT_EQ(message, "Improperly formed lexicon file " + path);
            EXPECT_TRUE(lex.isEmpty());
            continue;
        }
        // Reached by text files as well as by well-formed DAWG files: text of any content must
        // load without an error.
        EXPECT_EQ(message, "");
        if (isDawg) {
            EXPECT_EQ(lex.size(), graph.wordCount);
        }
        int walked = 0;
        for (Lexicon::iterator it = lex.begin(); it != lex.end(); ++it, ++walked) {
            EXPECT_TRUE(lex.contains(*it)) << *it;
            EXPECT_TRUE(lex.containsPrefix(*it)) << *it;
        }
        EXPECT_EQ(walked, lex.size());
    }
}

TEST(CorpusReplay, QuotedStrings) {
    std::vector<std::string> files = corpusFiles("quoted");
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::string text = contentOf(path);
        std::istringstream in(text);
        std::string token;
        try {
            // Bounded at one read more than the text has bytes, so the loop ends even when a read
            // takes nothing from the stream.
            for (std::size_t reads = 0; reads <= text.size() && in; ++reads) readQuotedString(in, token);
        } catch (const ErrorException& e) {
            EXPECT_EQ(e.getMessage(), "Unterminated string");
        }
        std::ostringstream written;
        writeQuotedString(written, text);
        std::istringstream back(written.str());
        std::string read;
        readQuotedString(back, read);
        EXPECT_EQ(read, text);
    }
}

}  // namespace
