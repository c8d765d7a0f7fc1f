// lexicon.cpp: the Lexicon's two stores, its file loading and its merging
// iterator.
// Depends on the DAWG reader, Set, Stack, foreach, the text helpers and `error`.
#include "collections/lexicon.h"

#include <cctype>
#include <cstring>
#include <fstream>

#include "runtime/error.h"
#include "text/strutil.h"

// foreach.h makes `in` a macro, so it comes after every other header.
#include "collections/foreach.h"

namespace {

void lowerInPlace(std::string& s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

char letterChar(DawgEdge edge) {
    return static_cast<char>(dawg::letterOf(edge) + 96);
}

}  // namespace

Lexicon::Lexicon()
    : edges(nullptr), start(nullptr), edgeCount(0), dawgWordCount(0) {}

Lexicon::Lexicon(std::string filename) : Lexicon() {
    addFromFile(filename);
}

Lexicon::Lexicon(const Lexicon& src) : Lexicon() {
    copyFrom(src);
}

Lexicon& Lexicon::operator=(const Lexicon& src) {
    if (this != &src) copyFrom(src);
    return *this;
}

Lexicon::~Lexicon() {
    releaseDawg();
}

void Lexicon::copyFrom(const Lexicon& src) {
    DawgEdge* copy = nullptr;
    if (src.edges != nullptr) {
        copy = new DawgEdge[src.edgeCount];
        std::memcpy(copy, src.edges, sizeof(DawgEdge) * static_cast<std::size_t>(src.edgeCount));
    }
    addedWords = src.addedWords;
    releaseDawg();
    edges = copy;
    start = copy == nullptr ? nullptr : copy + (src.start - src.edges);
    edgeCount = src.edgeCount;
    dawgWordCount = src.dawgWordCount;
}

void Lexicon::releaseDawg() {
    delete[] edges;
    edges = nullptr;
    start = nullptr;
    edgeCount = 0;
    dawgWordCount = 0;
}

void Lexicon::addFromFile(std::string filename) {
    // Text and binary mode read the same bytes here, so one stream serves
    // both kinds of file and a DAWG costs no second open.
    std::ifstream file(filename.c_str(), std::ios::binary);
    if (!file) error("Couldn't open lexicon file " + filename);
    char signature[4];
    file.read(signature, 4);
    bool isDawg = file.gcount() == 4 && std::memcmp(signature, "DAWG", 4) == 0;
    file.clear();
    file.seekg(0);
    if (isDawg) {
        if (size() > 0) error("Binary files require an empty lexicon");
        loadDawg(file, filename);
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        add(line);
    }
}

void Lexicon::loadDawg(std::istream& file, const std::string& filename) {
    dawg::Graph graph;
    if (!dawg::readGraph(file, graph)) error("Improperly formed lexicon file " + filename);
    // An accepted graph spells at least one word, so size() was 0 only
    // without a DAWG; releasing first keeps a slip from leaking one.
    releaseDawg();
    edges = graph.edges.release();
    edgeCount = graph.edgeCount;
    start = edges + graph.startIndex;
    dawgWordCount = graph.wordCount;
}

void Lexicon::add(std::string word) {
    lowerInPlace(word);
    if (contains(word)) return;
    addedWords.add(word);
}

const DawgEdge* Lexicon::findEdge(const DawgEdge* list, char ch) const {
    int code = dawg::letterCode(ch);
    for (const DawgEdge* e = list;; ++e) {
        if (dawg::letterOf(*e) == code) return e;
        if (dawg::isLastSibling(*e)) return nullptr;
    }
}

const DawgEdge* Lexicon::traceWord(const std::string& word) const {
    if (start == nullptr) return nullptr;
    // For the empty word this looks for its terminating zero, which no edge carries.
    const DawgEdge* edge = findEdge(start, word.c_str()[0]);
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (edge == nullptr || dawg::firstChildOf(*edge) == 0) return nullptr;
        edge = findEdge(edges + dawg::firstChildOf(*edge), word[i]);
    }
    return edge;
}

bool Lexicon::contains(std::string word) const {
    lowerInPlace(word);
    const DawgEdge* edge = traceWord(word);
    if (edge != nullptr && dawg::endsWord(*edge)) return true;
    return addedWords.contains(word);
}

bool Lexicon::containsPrefix(std::string prefix) const {
    if (prefix.empty()) return true;
    lowerInPlace(prefix);
    if (traceWord(prefix) != nullptr) return true;
    return addedWordHasPrefix(prefix);
}

// The words that begin with a prefix are the smallest words not below it, so
// the first added word at or after the prefix decides; this gives the same
// answers as walking the added words in order until one sorts past it.
bool Lexicon::addedWordHasPrefix(const std::string& prefix) const {
    const std::string* first = addedWords.lowerBound(prefix);
    return first != nullptr && startsWith(*first, prefix);
}

int Lexicon::size() const {
    return dawgWordCount + addedWords.size();
}

bool Lexicon::isEmpty() const {
    return size() == 0;
}

void Lexicon::clear() {
    releaseDawg();
    addedWords.clear();
}

Lexicon::iterator Lexicon::begin() const {
    return iterator(this, false);
}

Lexicon::iterator Lexicon::end() const {
    return iterator(this, true);
}

void Lexicon::forEachWord(void fn(std::string)) const {
    foreach (std::string word in *this) {
        fn(word);
    }
}

void Lexicon::forEachWord(void fn(const std::string&)) const {
    foreach (std::string word in *this) {
        fn(word);
    }
}

// ---- iterator ----

Lexicon::iterator::iterator() : lexicon(nullptr), index(0), hasPendingAdded(false), edge(nullptr) {}

Lexicon::iterator::iterator(const Lexicon* lexicon, bool atEnd)
    : lexicon(lexicon), index(0), hasPendingAdded(false), edge(nullptr) {
    if (atEnd) {
        index = lexicon->size();
        return;
    }
    addedNext = lexicon->addedWords.begin();
    addedEnd = lexicon->addedWords.end();
    advanceDawg();
    takeNextAdded();
}

void Lexicon::iterator::advanceDawg() {
    if (edge == nullptr) {
        edge = lexicon->start;
    } else {
        stepToNextEdge();
    }
    while (edge != nullptr && !dawg::endsWord(*edge)) stepToNextEdge();
}

void Lexicon::iterator::stepToNextEdge() {
    std::uint32_t child = dawg::firstChildOf(*edge);
    if (child != 0) {
        edgeStack.push(edge);
        dawgPrefix += letterChar(*edge);
        edge = lexicon->edges + child;
        return;
    }
    while (edge != nullptr && dawg::isLastSibling(*edge)) {
        if (edgeStack.isEmpty()) {
            edge = nullptr;
            return;
        }
        edge = edgeStack.pop();
        dawgPrefix.pop_back();
    }
    ++edge;
}

void Lexicon::iterator::takeNextAdded() {
    if (addedNext == addedEnd) {
        pendingAdded.clear();
        hasPendingAdded = false;
        return;
    }
    pendingAdded = *addedNext;
    hasPendingAdded = true;
    ++addedNext;
}

// The DAWG word is compared by its letters above the current edge, so a
// DAWG word comes before an added word that its own prefix sorts before.
bool Lexicon::iterator::dawgChosen() const {
    return edge != nullptr && (!hasPendingAdded || dawgPrefix < pendingAdded);
}

std::string Lexicon::iterator::operator*() const {
    if (dawgChosen()) return dawgPrefix + letterChar(*edge);
    return pendingAdded;
}

Lexicon::iterator& Lexicon::iterator::operator++() {
    if (dawgChosen()) {
        advanceDawg();
    } else {
        takeNextAdded();
    }
    ++index;
    return *this;
}

bool Lexicon::iterator::operator==(const iterator& other) const {
    return lexicon == other.lexicon && index == other.index;
}

bool Lexicon::iterator::operator!=(const iterator& other) const {
    return !(*this == other);
}
