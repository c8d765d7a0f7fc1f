// lexicon_test.cpp: the Lexicon's queries, iteration, files, errors and copies.
#include <cctype>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collections/dawg.h"
#include "collections/dawgbuilder.h"
#include "collections/lexicon.h"
#include "lexicon_files.h"
#include "runtime/error.h"
#include "support/errorof.h"

using dawg::makeEdge;
using lexicontest::EXAMPLE_FILE;
using lexicontest::writeDawg;
using lexicontest::writeFile;

namespace {

// Checks the Lexicon through its counts, lookups, iteration order and error texts, and below it
// the DAWG reader, the builder and the shortcut lookup. File tests write bytes to a fresh path,
// load them and compare the words that come back; the randomised tests compare the fast lookups
// with a simple reference over the same data. Hand-made graphs are arrays of edges in which a
// child is an index into the array and 0 means no children; edgeOf turns a to z into the codes 1
// to 26. A binary file loads only into an empty lexicon, while text files and single words merge
// with what is there.
DawgEdge edgeOf(char letter, bool last, bool word, std::uint32_t child) {
    return makeEdge(letter - 'a' + 1, last, word, child);
}

// Steps the iterators by hand and keeps duplicates and order, so a comparison with the result
// checks the sequence and not just the set of words.
std::vector<std::string> wordsOf(const Lexicon& lex) {
    std::vector<std::string> words;
    for (Lexicon::iterator it = lex.begin(); it != lex.end(); ++it) words.push_back(*it);
    return words;
}

// Each test gets its own lexicon, freshly loaded with at, bat and be. The path stays available for
// tests that read the same file again.
class ExampleLexicon : public testing::Test {
protected:
    void SetUp() override {
        path = writeFile("example.dat", EXAMPLE_FILE);
        lex.addFromFile(path);
    }
    std::string path;
    Lexicon lex;
};

TEST_F(ExampleLexicon, CountsAndQueries) {
    EXPECT_EQ(lex.size(), 3);
    EXPECT_FALSE(lex.isEmpty());
    struct Query {
        std::string text;
        bool word;
        bool prefix;
    };
    // The two flags differ for a, ba, b and the empty text, which begin a word without being one.
    // In att the path stops at t, which has no children, and the byte 0xe1 is no letter, so both
    // answers are false.
    const Query queries[] = {
        {"at", true, true},    {"BAT", true, true},   {"be", true, true}, {"Be", true, true},
        {"a", false, true},    {"ba", false, true},   {"b", false, true}, {"c", false, false},
        {"bad", false, false}, {"att", false, false}, {"", false, true},  {"a\xe1", false, false},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE("'" + q.text + "'");
        std::string original = q.text;
        EXPECT_EQ(lex.contains(q.text), q.word);
        EXPECT_EQ(lex.containsPrefix(q.text), q.prefix);
        // Lookups ignore case, but must not do so by folding the caller's string in place: BAT is
        // found and still reads BAT.
        EXPECT_EQ(q.text, original);
    }
}

TEST_F(ExampleLexicon, ReaderSeesFiveEdgesAndSharedEnding) {
    std::ifstream in(path, std::ios::binary);
    dawg::Graph graph;
    ASSERT_TRUE(dawg::readGraph(in, graph));
    EXPECT_EQ(graph.edgeCount, 5);
    EXPECT_EQ(graph.wordCount, 3);
    EXPECT_EQ(graph.startIndex, 0);
    // The child index sits above the low eight bits; below it 0x40 marks the end of a word, 0x20
    // the last edge of a list, and the low five bits hold the letter. So 0x322 is b, last, child
    // 3, and 0x74 is t, last, ending a word. Edges 0 and 3 both lead to index 2, the shared t.
    const DawgEdge expected[] = {0x201, 0x322, 0x74, 0x201, 0x65};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(graph.edges[i], expected[i]) << "edge " << i;
}

TEST_F(ExampleLexicon, AddingMergesWithoutDuplicates) {
    // BE folds to a word the DAWG already holds, so the size stays 3. The text ba was only a
    // prefix there and counts as new, once.
    lex.add("BE");
    EXPECT_EQ(lex.size(), 3);
    lex.add("ba");
    EXPECT_EQ(lex.size(), 4);
    EXPECT_TRUE(lex.contains("BA"));
    lex.add("ba");
    EXPECT_EQ(lex.size(), 4);
}

TEST_F(ExampleLexicon, IterationOrderWithAddedWords) {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> expected;
    };
    // To place a DAWG word among the added ones, compare it without its last letter: at counts as
    // a and precedes aa, while bat counts as ba and follows an added b.
    const Case cases[] = {
        {{}, {"at", "bat", "be"}},
        {{"aa"}, {"at", "aa", "bat", "be"}},
        {{"ax"}, {"at", "ax", "bat", "be"}},
        // A DAWG word goes first when the letters before its last one sort
        // before the added word, so "at" (by "a") precedes "ab".
        {{"zz", "c", "Ab"}, {"at", "ab", "bat", "be", "c", "zz"}},
        {{""}, {"", "at", "bat", "be"}},
        {{"", "b"}, {"", "at", "b", "bat", "be"}},
    };
    for (const Case& c : cases) {
        // Starting from a copy gives each case the three DAWG words alone, without what earlier
        // cases added.
        Lexicon copy = lex;
        std::string trace;
        for (const std::string& w : c.added) {
            copy.add(w);
            trace += "'" + w + "' ";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(wordsOf(copy), c.expected);
        EXPECT_EQ(copy.size(), static_cast<int>(c.expected.size()));
    }
}

// The callbacks are free functions with no state of their own, so they leave the words here. Clear
// it before each walk, or the words of the walk before are compared too.
std::vector<std::string> collected;
void collectByValue(std::string word) {
    collected.push_back(word);
}
void collectByReference(const std::string& word) {
    collected.push_back(word);
}

// The lexicon that addWhileWalking extends; it must be set before the walk starts, since the
// callback dereferences it.
Lexicon* growing = nullptr;
void addWhileWalking(std::string word) {
    collected.push_back(word);
    growing->add(word + "x");
}

TEST_F(ExampleLexicon, ForEachWordWalksASnapshot) {
    lex.add("ax");
    const std::vector<std::string> expected = {"at", "ax", "bat", "be"};
    collected.clear();
    lex.forEachWord(collectByValue);
    EXPECT_EQ(collected, expected);
    collected.clear();
    lex.forEachWord(collectByReference);
    EXPECT_EQ(collected, expected);

    collected.clear();
    growing = &lex;
    lex.forEachWord(addWhileWalking);
    EXPECT_EQ(collected, expected);
    // The four words walked add atx, axx, batx and bex, which makes 4 + 4 = 8. None of the new
    // ones is visited, or the walk would feed itself without end.
    EXPECT_EQ(lex.size(), 8);
    EXPECT_TRUE(lex.contains("batx"));
}

// Range-for gives what the iterators give, for a const and a non-const
// lexicon, and for an empty one nothing; a loop over a copy may add words.
TEST_F(ExampleLexicon, RangeForWalksTheWordsInOrder) {
    lex.add("ax");
    lex.add("Zoo");
    const std::vector<std::string> expected = {"at", "ax", "bat", "be", "zoo"};
    std::vector<std::string> byReference;
    for (const std::string& w : lex) byReference.push_back(w);
    EXPECT_EQ(byReference, expected);

    const Lexicon& view = lex;
    std::vector<std::string> byValue;
    for (std::string w : view) byValue.push_back(w);
    EXPECT_EQ(byValue, expected);

    Lexicon empty;
    int passes = 0;
    // Adding one to the length makes even a wrongly delivered empty word show up in the sum.
    for (const std::string& w : empty) passes += static_cast<int>(w.size()) + 1;
    EXPECT_EQ(passes, 0);

    std::vector<std::string> seen;
    // The loop keeps the temporary copy alive until it ends, so adding to lex cannot disturb the
    // walk. Five words seen add five more, hence size 10.
    for (const std::string& w : Lexicon(lex)) {
        seen.push_back(w);
        lex.add(w + "s");
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(lex.size(), 10);
    EXPECT_TRUE(lex.contains("bats"));
}

// << writes the words in iteration order as quoted values.
TEST_F(ExampleLexicon, IsWrittenAsAListOfQuotedWords) {
    lex.add("ax");
    lex.add("");
    std::ostringstream out;
    out << lex << " " << Lexicon();
    // The empty word is still visible as a pair of quotes and comes first, while a lexicon without
    // words prints as bare braces.
    EXPECT_EQ(out.str(), R"({"", "at", "ax", "bat", "be"} {})");
}

TEST_F(ExampleLexicon, BinaryFileNeedsAnEmptyLexicon) {
    // The refusal must come before the old contents are touched, as the size of 3 right after it
    // shows.
    EXPECT_EQ(errorOf([&] { lex.addFromFile(path); }), "Binary files require an empty lexicon");
    EXPECT_EQ(lex.size(), 3);

    Lexicon added;
    // A single added word is enough to make the lexicon non-empty; it need not have come from a
    // binary file.
    added.add("word");
    EXPECT_EQ(errorOf([&] { added.addFromFile(path); }), "Binary files require an empty lexicon");
    EXPECT_EQ(wordsOf(added), std::vector<std::string>{"word"});

    // After clear the lexicon counts as empty again, which is what lets the same binary file be
    // loaded a second time.
    lex.clear();
    EXPECT_TRUE(lex.isEmpty());
    EXPECT_FALSE(lex.contains("at"));
    EXPECT_FALSE(lex.containsPrefix("a"));
    EXPECT_TRUE(lex.begin() == lex.end());
    lex.addFromFile(path);
    EXPECT_EQ(lex.size(), 3);
    EXPECT_TRUE(lex.contains("bat"));
}

TEST_F(ExampleLexicon, CopiesAreIndependent) {
    Lexicon copy(lex);
    lex.add("cab");
    EXPECT_FALSE(copy.contains("cab"));
    EXPECT_EQ(copy.size(), 3);
    EXPECT_EQ(wordsOf(copy), (std::vector<std::string>{"at", "bat", "be"}));

    Lexicon assigned;
    assigned.add("old");
    // Assignment replaces the old contents instead of merging with them, so the word old is gone
    // afterwards.
    assigned = lex;
    lex.clear();  // the copies must own their edge arrays
    EXPECT_TRUE(assigned.contains("bat"));
    EXPECT_TRUE(assigned.contains("cab"));
    EXPECT_FALSE(assigned.contains("old"));
    EXPECT_TRUE(copy.containsPrefix("ba"));

    Lexicon& same = assigned;
    // Self-assignment must keep at, bat, be and cab. An assignment that released its own edges
    // before copying them would lose the words here.
    assigned = same;
    EXPECT_EQ(assigned.size(), 4);

    Lexicon empty;
    Lexicon emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.isEmpty());
    EXPECT_FALSE(emptyCopy.contains(""));
    assigned = empty;
    EXPECT_TRUE(assigned.isEmpty());
    EXPECT_FALSE(assigned.containsPrefix("b"));
}

TEST(Lexicon, EmptyLexicon) {
    Lexicon lex;
    EXPECT_EQ(lex.size(), 0);
    EXPECT_TRUE(lex.isEmpty());
    // The empty prefix begins anything, so it is accepted even with no words at all, whereas the
    // empty word is contained only once it has been added.
    EXPECT_TRUE(lex.containsPrefix(""));
    EXPECT_FALSE(lex.containsPrefix("a"));
    EXPECT_FALSE(lex.contains(""));
    EXPECT_TRUE(lex.begin() == lex.end());
    lex.add("");
    EXPECT_TRUE(lex.contains(""));
    EXPECT_EQ(lex.size(), 1);
}

TEST(Lexicon, TextFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> words;
    };
    // A line end closes a line rather than opening another: a lone line end gives one empty word,
    // an empty file gives none, and a last line without one still counts. DAWN shares three bytes
    // with the binary signature and must be read as text, as must a file too short to hold a
    // signature.
    const Case cases[] = {
        {"case folding", "Cat\ncat\ndog\n", {"cat", "dog"}},
        {"shorter than four bytes", "ox", {"ox"}},
        {"last line without line end", "b\na", {"a", "b"}},
        {"carriage returns", "one\r\ntwo\r\n", {"one", "two"}},
        {"empty line adds the empty word", "a\n\nb\n", {"", "a", "b"}},
        {"no trimming", " a \n", {" a "}},
        {"empty file", "", {}},
        {"one line end", "\n", {""}},
        {"starts like a signature", "DAWN\n", {"dawn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lexicon lex(writeFile("words.txt", c.bytes));
        EXPECT_EQ(wordsOf(lex), c.words);
    }
}

TEST(Lexicon, TextFilesAddToWhatIsThere) {
    Lexicon lex(writeFile("example.dat", EXAMPLE_FILE));
    lex.addFromFile(writeFile("more.txt", "BAT\nbath\n"));
    // BAT folds onto the DAWG's bat and adds nothing. The added bath comes after be because the
    // DAWG word be is placed by its b, which sorts before bath.
    EXPECT_EQ(wordsOf(lex), (std::vector<std::string>{"at", "bat", "be", "bath"}));
}

TEST(Lexicon, MissingFile) {
    Lexicon lex;
    // tempPath only makes up a name; nothing is written there, so opening it fails. Both the
    // member function and the constructor must report the path in full.
    std::string name = lexicontest::tempPath("nothing-here.dat");
    EXPECT_EQ(errorOf([&] { lex.addFromFile(name); }), "Couldn't open lexicon file " + name);
    EXPECT_EQ(errorOf([&] { Lexicon other(name); }), "Couldn't open lexicon file " + name);
    EXPECT_TRUE(lex.isEmpty());
}

// A chain of `levels` lists of two edges (a and b) that all lead to the next
// list: 2^levels words of `levels` letters in 2 * levels edges.
std::vector<DawgEdge> doublingChain(int levels) {
    std::vector<DawgEdge> edges;
    for (int level = 0; level < levels; ++level) {
        bool lastLevel = level == levels - 1;
        // Each list takes two slots, so the list after level 0 starts at index 2 and the one after
        // level 1 at 4. The last level has child 0 and ends the words instead.
        std::uint32_t next = lastLevel ? 0 : static_cast<std::uint32_t>(2 * level + 2);
        edges.push_back(edgeOf('a', false, lastLevel, next));
        edges.push_back(edgeOf('b', true, lastLevel, next));
    }
    return edges;
}

// The crafted file of 343 bytes: the root list [y -> the chain, z (a word)],
// then `levels` lists of two edges both leading to the next list, then one
// edge that neither ends a word nor has children. One word, and 2^levels
// dead paths for a walk to search.
std::vector<DawgEdge> deadEndBelowAChain(int levels) {
    // The root list fills slots 0 and 1, so the chain begins at 2 and the list after a level
    // starts at 2 * level + 4. With 40 levels the last of these is index 82, the dead edge; 83
    // edges make 332 bytes, and the header adds 11.
    std::vector<DawgEdge> edges = {edgeOf('y', false, false, 2), edgeOf('z', true, true, 0)};
    for (int level = 0; level < levels; ++level) {
        std::uint32_t next = static_cast<std::uint32_t>(2 * level + 4);
        edges.push_back(edgeOf('a', false, false, next));
        edges.push_back(edgeOf('b', true, false, next));
    }
    edges.push_back(edgeOf('a', true, false, 0));
    return edges;
}

// One file the reader must refuse. The name also becomes part of the test's name, so names must
// stay distinct once their spaces are replaced.
struct MalformedCase {
    const char* name;
    std::string bytes;
};

std::string exampleData() {
    // Skips the ten bytes of DAWG:0:20: and leaves the five edges, so that a case can put its own
    // header in front.
    return std::string(EXAMPLE_FILE.begin() + 10, EXAMPLE_FILE.end());
}

std::vector<MalformedCase> malformedCases() {
    using lexicontest::dawgBytes;
    // Child index 9 lies outside an array of two edges.
    std::vector<DawgEdge> badChild = {edgeOf('a', false, false, 9), edgeOf('b', true, true, 0)};
    // Edge 1 is a list by itself and its own child. It ends a word, so the file is refused for the
    // cycle and not as a dead end.
    std::vector<DawgEdge> selfLoop = {edgeOf('a', true, false, 1), edgeOf('b', true, true, 1)};
    // The lists at 1 and 2 lead to each other, a cycle that a check for edges leading to their own
    // list would miss.
    std::vector<DawgEdge> loop = {edgeOf('a', true, false, 1), edgeOf('b', true, false, 2), edgeOf('c', true, true, 1)};
    // The list at 1 holds b and c, and both lead to index 2, its second edge. The cycle never
    // returns to the start of the list, so remembering only the list starts on the way down would
    // not suffice.
    std::vector<DawgEdge> innerLoop = {edgeOf('a', true, false, 1), edgeOf('b', false, true, 2),
                                       edgeOf('c', true, true, 2)};
    // The only edge is not marked as the last of its list, so a scan for another letter would go
    // on past the array. The next graph does the same one level down.
    std::vector<DawgEdge> runsOff = {edgeOf('a', false, true, 0)};
    std::vector<DawgEdge> childRunsOff = {edgeOf('a', true, false, 1), edgeOf('b', false, true, 0)};
    // Some numbers are chosen for where they fall. The byte count 17179869184 is 2^34, or 2^32
    // edges, which cut to 32 bits would read as 0. The chain of 32 levels has just 64 edges but
    // 2^32 words. Cutting the data to 12 bytes leaves three whole edges, cutting it to 18 leaves
    // four and a half. The 40-level dead end would cost about 2^40 steps if each path were
    // searched separately.
    return {
        {"signature only", "DAWG"},
        {"no numbers", "DAWG:"},
        {"start index missing", "DAWG::20:" + exampleData()},
        {"last separator missing", "DAWG:0:20"},
        {"negative start index", "DAWG:-1:20:" + exampleData()},
        {"negative byte count", "DAWG:0:-4:" + exampleData()},
        {"start index overflows", "DAWG:99999999999999999999:20:" + exampleData()},
        {"byte count not a multiple of four", "DAWG:0:6:" + exampleData()},
        {"no edges", "DAWG:0:0:"},
        {"no edges but data", "DAWG:0:0:" + exampleData()},
        {"start index past the edges", "DAWG:5:20:" + exampleData()},
        {"first child past the edges", dawgBytes("DAWG:0:8:", badChild)},
        {"root list runs off the end", dawgBytes("DAWG:0:4:", runsOff)},
        {"child list runs off the end", dawgBytes("DAWG:0:8:", childRunsOff)},
        {"data cut short", "DAWG:0:20:" + exampleData().substr(0, 12)},
        {"data cut inside an edge", "DAWG:0:20:" + exampleData().substr(0, 18)},
        {"huge byte count, short file", "DAWG:0:4000000000:" + exampleData()},
        {"more edges than an int counts", "DAWG:0:17179869184:" + exampleData()},
        {"edge leads to its own list", dawgBytes("DAWG:0:8:", selfLoop)},
        {"cycle through two lists", dawgBytes("DAWG:0:12:", loop)},
        {"cycle into the middle of a list", dawgBytes("DAWG:0:12:", innerLoop)},
        {"more words than an int counts", dawgBytes("DAWG:0:256:", doublingChain(32))},
        {"only edge leads to no word", dawgBytes("DAWG:0:4:", {edgeOf('a', true, false, 0)})},
        {"dead end below a chain of doubling lists", dawgBytes("DAWG:0:332:", deadEndBelowAChain(40))},
        {"dead end reached backwards", dawgBytes("DAWG:2:12:", {edgeOf('x', true, true, 0), edgeOf('c', true, false, 0),
                                                                edgeOf('a', true, false, 1)})},
        {"dead end beside a word", dawgBytes("DAWG:0:12:", {edgeOf('a', true, false, 1), edgeOf('b', false, true, 0),
                                                            edgeOf('c', true, false, 0)})},
    };
}

class MalformedFile : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFile, IsReportedAndLeavesTheLexiconEmpty) {
    std::string path = writeFile("bad.dat", GetParam().bytes);
    Lexicon lex;
    EXPECT_EQ(errorOf([&] { lex.addFromFile(path); }), "Improperly formed lexicon file " + path);
    // A failed load must not leave half-read edges behind. The lookups below would walk them, and
    // the second load would be refused because the lexicon was not empty.
    EXPECT_TRUE(lex.isEmpty());
    EXPECT_FALSE(lex.containsPrefix("a"));
    EXPECT_FALSE(lex.contains("a"));
    EXPECT_TRUE(lex.begin() == lex.end());
    // Still usable afterwards.
    lex.addFromFile(writeFile("example.dat", EXAMPLE_FILE));
    EXPECT_EQ(lex.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Lexicon, MalformedFile, testing::ValuesIn(malformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 // GoogleTest allows only letters, digits and underscores in these
                                 // names, so the case no edges turns into no_edges.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(Lexicon, HeaderVariantsThatAreWellFormed) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"any separator bytes", "DAWG 0\n20\t" + exampleData()},
        {"white space and sign before numbers", "DAWG: +0: 20:" + exampleData()},
        {"bytes after the data", "DAWG:0:20:" + exampleData() + "trailing"},
        {"root list not first",
         lexicontest::dawgBytes(
             "DAWG:1:24:", {edgeOf('z', true, true, 0), edgeOf('a', false, false, 3), edgeOf('b', true, false, 4),
                            edgeOf('t', true, true, 0), edgeOf('a', false, false, 3), edgeOf('e', true, true, 0)})},
        // Edges no walk reaches may lead nowhere.
        {"unreachable dead edge",
         lexicontest::dawgBytes(
             "DAWG:1:24:", {edgeOf('z', true, false, 0), edgeOf('a', false, false, 3), edgeOf('b', true, false, 4),
                            edgeOf('t', true, true, 0), edgeOf('a', false, false, 3), edgeOf('e', true, true, 0)})},
    };
    // Size 3 shows that neither the bytes after the data nor edges the root cannot reach are
    // counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lexicon lex(writeFile("ok.dat", c.bytes));
        EXPECT_EQ(lex.size(), 3);
        EXPECT_TRUE(lex.contains("at"));
    }
    // Index 3 is the case whose root list starts at edge 1, so keep the order of the table. Its
    // child indexes are those of the example plus one. Edge 0 is a z that ends a word, yet no path
    // from the root leads to it, so z is not even a prefix.
    Lexicon shifted(writeFile("ok.dat", cases[3].bytes));
    EXPECT_EQ(wordsOf(shifted), (std::vector<std::string>{"at", "bat", "be"}));
    EXPECT_FALSE(shifted.containsPrefix("z"));
}

// A stream that cannot tell its length, like a pipe: the reader must take
// its data in pieces and still notice a short block.
class UnseekableBuffer : public std::streambuf {
public:
    // The parameter has the member's name and has been moved from, so this-> is needed to reach
    // the stored string. The read area points into that string, which must therefore stay
    // unchanged while the buffer is in use.
    explicit UnseekableBuffer(std::string bytes) : bytes(std::move(bytes)) {
        setg(&this->bytes[0], &this->bytes[0], &this->bytes[0] + this->bytes.size());
    }

private:
    std::string bytes;
};

TEST(DawgReader, StreamsOfUnknownLength) {
    const std::string whole(EXAMPLE_FILE.begin(), EXAMPLE_FILE.end());
    struct Case {
        const char* name;
        std::string bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        {"complete", whole, true},
        {"cut short", whole.substr(0, whole.size() - 1), false},
        {"huge byte count", "DAWG:0:4000000000:" + exampleData(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnseekableBuffer buffer(c.bytes);
        std::istream in(&buffer);
        // The base streambuf refuses to seek, so tellg gives -1; this proves that the reader
        // cannot learn the length beforehand. The clear after it makes sure reading starts from a
        // good state.
        ASSERT_EQ(in.tellg(), std::istream::pos_type(-1));
        in.clear();
        dawg::Graph graph;
        EXPECT_EQ(dawg::readGraph(in, graph), c.wellFormed);
        // On failure the graph must report no words, even when some of the edges had already been
        // read.
        EXPECT_EQ(graph.wordCount, c.wellFormed ? 3 : 0);
    }
}

// Counts near and past 65535, one of them reached through a child index in
// the middle of a list: the root's "x" leads to the second edge of the
// chain's first list, "y" to the whole list. Level k of the chain is
// {a (ends a word), b} both leading to level k + 1; the last level is {a}.
TEST(Lexicon, WordCountsAroundSixteenBits) {
    for (int levels : {15, 16, 17}) {
        SCOPED_TRACE(levels);
        // Edge 3 is the b of the list that starts at edge 2. Through x that list therefore begins
        // at b, and its a is out of reach, which is why xa is no word while xba is.
        std::vector<DawgEdge> edges = {edgeOf('x', false, false, 3), edgeOf('y', true, false, 2)};
        for (int level = 0; level < levels - 1; ++level) {
            std::uint32_t next = static_cast<std::uint32_t>(2 * level + 4);
            edges.push_back(edgeOf('a', false, true, next));
            edges.push_back(edgeOf('b', true, false, next));
        }
        edges.push_back(edgeOf('a', true, true, 0));
        Lexicon lex(writeDawg("sixteen.dat", edges));
        // Level k is reached by 2^k paths and each gives one word, so y leads to 2^levels - 1
        // words. Beginning at the b, x has one level less and leads to 2^(levels - 1) - 1. For 16
        // levels that is 65535 + 32767 = 98302.
        EXPECT_EQ(lex.size(), ((1 << (levels - 1)) - 1) + ((1 << levels) - 1));
        EXPECT_TRUE(lex.contains("ya"));
        EXPECT_TRUE(lex.contains("xba"));
        EXPECT_FALSE(lex.contains("xa"));
        EXPECT_TRUE(lex.contains("y" + std::string(static_cast<std::size_t>(levels), 'a')));
    }
}

TEST(Lexicon, ManyWordsFromFewEdges) {
    // Sixty edges hold 2^30 words, which still fits an int. The count has to be worked out per
    // list, since visiting each word would take far too long; for the same reason the iterator
    // below takes a single step.
    Lexicon lex(writeDawg("chain.dat", doublingChain(30)));
    EXPECT_EQ(lex.size(), 1 << 30);
    EXPECT_TRUE(lex.contains(std::string(15, 'a') + std::string(15, 'b')));
    // Only the edges of the last level end a word, so 29 letters make a prefix and nothing more.
    EXPECT_FALSE(lex.contains(std::string(29, 'a')));
    EXPECT_TRUE(lex.containsPrefix(std::string(29, 'b')));
    Lexicon::iterator it = lex.begin();
    EXPECT_EQ(*it, std::string(30, 'a'));
    ++it;
    EXPECT_EQ(*it, std::string(29, 'a') + "b");
}

// The plain reference for prefix questions over added words: walk them in
// ascending order until one begins with the prefix or sorts after it.
bool walkedPrefix(const std::set<std::string>& words, const std::string& prefix) {
    // True even without any words, to match what the lexicon answers for the empty prefix.
    if (prefix.empty()) return true;
    for (const std::string& w : words) {
        if (w.compare(0, prefix.size(), prefix) == 0) return true;
        // Words that begin with the prefix follow it directly in the order. Once a word sorts
        // after the prefix without beginning with it, no later one can match: for ab, reaching b
        // ends the search.
        if (prefix < w) return false;
    }
    return false;
}

TEST(Lexicon, PrefixSearchOverAddedWordsMatchesAnOrderedWalk) {
    // A fixed seed repeats the same words in each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    // Three letters and short lengths make words and probes meet often, so both answers occur.
    // Length 0 is possible too, which brings in the empty word.
    const std::string alphabet = "abc";
    auto randomWord = [&](int maxLength) {
        std::string w(random() % (maxLength + 1), ' ');
        for (char& ch : w) ch = alphabet[random() % alphabet.size()];
        return w;
    };
    for (int round = 0; round < 20; ++round) {
        Lexicon lex;
        std::set<std::string> reference;
        for (int step = 0; step < 60; ++step) {
            std::string w = randomWord(5);
            lex.add(w);
            reference.insert(w);
            std::string probe = randomWord(4);
            ASSERT_EQ(lex.containsPrefix(probe), walkedPrefix(reference, probe)) << "'" << probe << "'";
            ASSERT_EQ(lex.contains(probe), reference.count(probe) == 1) << "'" << probe << "'";
        }
        ASSERT_EQ(lex.size(), static_cast<int>(reference.size()));
        Lexicon copy = lex;
        // Six letters are more than a random word can have, so this word is new to the copy and
        // must not appear in the original.
        copy.add("cccccc");
        EXPECT_TRUE(copy.containsPrefix("cccccc"));
        EXPECT_EQ(lex.containsPrefix("cccccc"), reference.count("cccccc") == 1);
    }
}

TEST(DawgBuilder, BuildsTheExampleGraph) {
    DawgBuilder builder;
    for (const char* w : {"be", "bat", "AT", "bat"}) EXPECT_TRUE(builder.add(w));
    // The builder takes letters only and no empty word, and says so by returning false. A repeated
    // word, like the second bat above, is accepted but counted once.
    for (const char* w : {"", "it's", "caf\xe9", "a1"}) EXPECT_FALSE(builder.add(w)) << w;
    EXPECT_TRUE(builder.add(std::string(DawgBuilder::MAX_WORD_LENGTH, 'q')));
    EXPECT_FALSE(builder.add(std::string(DawgBuilder::MAX_WORD_LENGTH + 1, 'q')));
    // A fresh builder drops the long word of q, which would otherwise be part of the graph
    // compared below.
    builder = DawgBuilder();
    for (const char* w : {"be", "bat", "AT", "bat"}) builder.add(w);
    EXPECT_EQ(builder.wordCount(), 3);
    // The same five edges as the example, with the two child lists in the
    // other order so that every child index lies after its edge.
    const std::vector<DawgEdge> expected = {0x401, 0x222, 0x401, 0x65, 0x74};
    EXPECT_EQ(builder.build(), expected);
    std::ostringstream out;
    DawgBuilder::write(out, expected);
    EXPECT_EQ(out.str(), lexicontest::dawgBytes("DAWG:0:20:", expected));
}

TEST(DawgBuilder, SharesEqualEndings) {
    DawgBuilder builder;
    for (const char* w : {"walk", "walked", "walking", "talk", "talked", "talking"}) builder.add(w);
    // w/t share "alk" and its endings: root 2, a, l, k, e+i, d, n, g.
    EXPECT_EQ(builder.build().size(), 10u);
}

TEST(DawgBuilder, RoundTripOfRandomWordSets) {
    std::mt19937 random(777);
    const std::string alphabet = "abcz";
    for (int round = 0; round < 30; ++round) {
        DawgBuilder builder;
        std::set<std::string> words;
        int count = 1 + static_cast<int>(random() % 80);
        for (int i = 0; i < count; ++i) {
            // Lengths run from 1 to 6, because the builder refuses the empty word and the
            // reference set would then hold one word too many.
            std::string w(1 + random() % 6, ' ');
            for (char& ch : w) ch = alphabet[random() % alphabet.size()];
            builder.add(w);
            words.insert(w);
        }
        std::vector<DawgEdge> edges = builder.build();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            std::uint32_t child = dawg::firstChildOf(edges[i]);
            // Children that lie after their edge rule out cycles. Index 0 can stand for no
            // children because the root list is there and no edge leads back to it.
            ASSERT_TRUE(child == 0 || (child > i && child < edges.size())) << "edge " << i;
        }
        std::ostringstream out;
        DawgBuilder::write(out, edges);
        Lexicon lex(writeFile("round.dat", out.str()));
        // With DAWG words alone and no added ones, iteration gives plain alphabetical order, the
        // same as the set's.
        ASSERT_EQ(wordsOf(lex), std::vector<std::string>(words.begin(), words.end()));
        for (const std::string& w : words) {
            for (std::size_t n = 0; n <= w.size(); ++n) ASSERT_TRUE(lex.containsPrefix(w.substr(0, n)));
            // The letter y is not in the alphabet used here, so a word with y appended can never
            // be one of the set.
            ASSERT_FALSE(lex.contains(w + "y"));
        }
    }
}

// The plain lookup: each list scanned in array order for the letter code
// of each character as tolower gives it.
const DawgEdge* scanTrace(const DawgEdge* edges, const DawgEdge* start, const std::string& word) {
    auto find = [](const DawgEdge* e, char ch) -> const DawgEdge* {
        for (;; ++e) {
            // The letter is compared before the last-sibling mark is tested, so the last edge of a
            // list can match too. The scan relies on each list having such a mark.
            if (dawg::letterOf(*e) == dawg::letterCode(ch)) return e;
            if (dawg::isLastSibling(*e)) return nullptr;
        }
    };
    // For an empty word c_str still gives the terminating zero, so the scan looks for that
    // character's code, and shortcuts.trace must agree with the outcome.
    const DawgEdge* edge = find(start, word.c_str()[0]);
    for (std::size_t i = 1; i < word.size(); ++i) {
        // Child 0 means no children. Without this test the scan would carry on at edge 0 and match
        // letters of the first list.
        if (edge == nullptr || dawg::firstChildOf(*edge) == 0) return nullptr;
        edge = find(edges + dawg::firstChildOf(*edge), word[i]);
    }
    return edge;
}

// Graphs no builder writes but the reader accepts: lists out of letter
// order, a letter twice in one list (the first one counts), codes 0 and
// 27-31, shared lists; words of every length with bytes that map to those
// codes, to none, and from above 127.
TEST(DawgShortcuts, TraceTheEdgeAPlainScanFinds) {
    std::mt19937 random(4242);
    const int codes[] = {0, 1, 2, 3, 26, 27, 31};
    // The characters just outside a to z are included: the backquote comes right before a and the
    // brace right after z, where an off-by-one in the range of codes would show.
    const char chars[] = {'`', 'a', 'b', 'c', 'z', '{', '\x7f', '\xe1', '0', '_'};
    for (int round = 0; round < 200; ++round) {
        // Lists laid out one after another, each edge's child a later list.
        std::vector<std::uint32_t> listStarts;
        std::vector<int> listLengths;
        std::uint32_t n = 0;
        int lists = 1 + static_cast<int>(random() % 12);
        for (int l = 0; l < lists; ++l) {
            listStarts.push_back(n);
            listLengths.push_back(1 + static_cast<int>(random() % 9));
            n += static_cast<std::uint32_t>(listLengths.back());
        }
        std::vector<DawgEdge> edges;
        for (int l = 0; l < lists; ++l) {
            for (int k = 0; k < listLengths[l]; ++k) {
                // A child list lies one to three lists further on, never at or before the edge's
                // own list, so the random graphs have no cycles.
                int later = l + 1 + static_cast<int>(random() % 3);
                std::uint32_t child = later < lists && random() % 4 != 0 ? listStarts[later] : 0;
                // An edge without children must end a word, or checkGraph would refuse the graph
                // as a dead end. As children always lie further on, each path then reaches a word.
                bool word = child == 0 || random() % 2 == 0;
                edges.push_back(makeEdge(codes[random() % 7], k == listLengths[l] - 1, word, child));
            }
        }
        int wordCount = 0;
        ASSERT_TRUE(dawg::checkGraph(edges.data(), static_cast<int>(n), 0, wordCount)) << "round " << round;
        dawg::Shortcuts shortcuts(edges.data(), edges.data());
        // A copy of the edges is served by the same shortcuts.
        std::vector<DawgEdge> copy = edges;
        for (int q = 0; q < 300; ++q) {
            std::string w(random() % 6, ' ');
            for (char& ch : w) ch = chars[random() % sizeof chars];
            const DawgEdge* expected = scanTrace(edges.data(), edges.data(), w);
            const DawgEdge* found = shortcuts.trace(copy.data(), w.data(), w.size());
            // The two pointers belong to different arrays, so their indexes are compared, with -1
            // for not found.
            ASSERT_EQ(found == nullptr ? -1 : found - copy.data(), expected == nullptr ? -1 : expected - edges.data())
                << "round " << round << ", word of " << w.size();
        }
    }
}

#ifdef VELLO_ENGLISH_WORDS_FILE
TEST(EnglishWords, HoldsExactlyTheLowerCaseWordsOfTheList) {
    std::ifstream list(VELLO_WORD_LIST_FILE);
    ASSERT_TRUE(list) << VELLO_WORD_LIST_FILE;
    std::set<std::string> expected;
    std::vector<std::string> others;
    std::string line;
    while (std::getline(list, line)) {
        bool plain = !line.empty();
        // A single character outside a to z, such as a capital or an apostrophe, sends the whole
        // line to the others; so does an empty line.
        for (char ch : line) plain = plain && ch >= 'a' && ch <= 'z';
        if (plain) {
            expected.insert(line);
        } else {
            others.push_back(line);
        }
    }
    Lexicon lex(VELLO_ENGLISH_WORDS_FILE);
    EXPECT_EQ(lex.size(), static_cast<int>(expected.size()));
    EXPECT_EQ(wordsOf(lex), std::vector<std::string>(expected.begin(), expected.end()));
    // Checked only after the whole list has been read, since a capitalised word may come before
    // its lower-case form.
    for (const std::string& w : others) {
        std::string lower = w;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Lookups fold case, so a capitalised word is found exactly when its lower-case form is in
        // the list as well. A word with an apostrophe has no such form and must be missing.
        EXPECT_EQ(lex.contains(w), expected.count(lower) == 1) << w;
    }
}
#endif

}  // namespace
