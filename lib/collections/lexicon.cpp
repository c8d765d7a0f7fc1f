// lexicon.cpp: the Lexicon's two stores, its file loading and its merging
// iterator.
// Depends on the DAWG reader, Set, Stack, foreach, the text helpers and `error`.
#include "collections/lexicon.h"

#include <cctype>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "runtime/error.h"
#include "runtime/learner.h"
#include "runtime/os/systemfiles.h"
#include "text/strutil.h"

// foreach.h makes `in` a macro, so it comes after every other header.
#include "collections/foreach.h"

namespace {

void lowerInPlace(std::string& s) {
    for (char& ch : s) {
        auto c = static_cast<unsigned char>(ch);
        // Outside A to Z, tolower leaves every ASCII byte as it is in every
        // locale; the call costs more than the rest of a lookup.
        if (c >= 0x80 || (c >= 'A' && c <= 'Z')) ch = static_cast<char>(std::tolower(c));
    }
}

char letterChar(DawgEdge edge) {
    return static_cast<char>(dawg::letterOf(edge) + 96);
}

// A pipe or a device has no size to trust. More than this is no word list
// (large dictionaries are a few megabytes), so /dev/zero or /dev/urandom end
// in an error instead of filling memory.
const long long STREAM_LIMIT = 64LL << 20;

// The bytes of an open lexicon file. A regular file can seek; anything else
// (a pipe, a terminal, a device) is read once from front to back, at most
// STREAM_LIMIT bytes, and its first bytes are looked at without consuming
// them, so a word list through a pipe keeps its first line.
class LexiconFileBuffer : public std::streambuf {
public:
    explicit LexiconFileBuffer(os::InputFile& file) : file(file), seekable(file.kind() == os::FileKind::Regular) {}
    LexiconFileBuffer(const LexiconFileBuffer&) = delete;
    LexiconFileBuffer& operator=(const LexiconFileBuffer&) = delete;

    // True when the file begins with the four bytes of `signature`; nothing is consumed.
    bool beginsWith(const char* signature) {
        while (egptr() - gptr() < 4 && !ended) {
            std::size_t held = static_cast<std::size_t>(egptr() - gptr());
            if (held > 0) std::memmove(buffer, gptr(), held);
            std::size_t got = readSome(buffer + held, sizeof buffer - held);
            setg(buffer, buffer, buffer + held + got);
        }
        return egptr() - gptr() >= 4 && std::memcmp(gptr(), signature, 4) == 0;
    }

    // A read failed for another reason than the end of the file.
    bool readFailed() const {
        return failed;
    }

    // A stream ran on past STREAM_LIMIT.
    bool tooLong() const {
        return overLimit;
    }

    // The file delivered no byte at all.
    bool deliveredNothing() const {
        return delivered == 0;
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        std::size_t got = readSome(buffer, sizeof buffer);
        if (got == 0) return traits_type::eof();
        setg(buffer, buffer, buffer + got);
        return traits_type::to_int_type(*gptr());
    }

    // Large reads (the edge data) go straight into the caller's memory.
    std::streamsize xsgetn(char* into, std::streamsize wanted) override {
        std::streamsize copied = 0;
        std::streamsize held = egptr() - gptr();
        if (held > 0) {
            copied = held < wanted ? held : wanted;
            std::memcpy(into, gptr(), static_cast<std::size_t>(copied));
            gbump(static_cast<int>(copied));
        }
        while (copied < wanted) {
            std::size_t got = readSome(into + copied, static_cast<std::size_t>(wanted - copied));
            if (got == 0) break;
            copied += static_cast<std::streamsize>(got);
        }
        return copied;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (!seekable) return pos_type(off_type(-1));
        off_type target = offset;
        if (dir == std::ios_base::cur) {
            long long here = file.position();
            if (here < 0) return pos_type(off_type(-1));
            target += here - (egptr() - gptr());
        } else if (dir == std::ios_base::end) {
            long long size = file.size();
            if (size < 0) return pos_type(off_type(-1));
            target += size;
        }
        return seekpos(pos_type(target), which);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode) override {
        if (!seekable || !file.seek(off_type(position))) return pos_type(off_type(-1));
        setg(buffer, buffer, buffer);
        ended = false;
        return position;
    }

private:
    // Up to `wanted` bytes; 0 at the end, after a failed read, or once a
    // stream has passed its limit.
    std::size_t readSome(char* into, std::size_t wanted) {
        if (!seekable) {
            long long room = STREAM_LIMIT + 1 - delivered;
            if (room <= 0) return 0;
            if (static_cast<long long>(wanted) > room) wanted = static_cast<std::size_t>(room);
        }
        long long got = file.read(into, wanted);
        if (got <= 0) {
            failed = failed || got < 0;
            ended = true;
            return 0;
        }
        delivered += got;
        if (!seekable && delivered > STREAM_LIMIT) {
            overLimit = true;
            ended = true;
            return 0;
        }
        return static_cast<std::size_t>(got);
    }

    os::InputFile& file;
    bool seekable;
    bool ended = false;
    bool failed = false;
    bool overLimit = false;
    long long delivered = 0;
    char buffer[1 << 16];
};

}  // namespace

Lexicon::Lexicon() : edges(nullptr), start(nullptr), edgeCount(0), dawgWordCount(0) {}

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
    if (src.shortcuts) shortcuts.reset(new dawg::Shortcuts(*src.shortcuts));
}

void Lexicon::releaseDawg() {
    changes++;
    delete[] edges;
    edges = nullptr;
    start = nullptr;
    shortcuts.reset();
    edgeCount = 0;
    dawgWordCount = 0;
}

void Lexicon::addFromFile(std::string filename) {
    // A FIFO that nobody writes to does not hold the program in the open; it
    // then reads as empty, which is refused below. A learner's program also
    // finds the file beside itself and in the installed data folder, and
    // says where it looked.
    os::InputFile input;
    if (!input.open(findDataFile(filename)))
        error("Couldn't open lexicon file " + filename + dataFoldersSearched(filename));
    if (input.kind() == os::FileKind::Folder) error("Couldn't open lexicon file " + filename);
    bool regular = input.kind() == os::FileKind::Regular;
    // Text and binary mode read the same bytes here, so one stream serves
    // both kinds of file and a DAWG costs no second open.
    LexiconFileBuffer buffer(input);
    std::istream file(&buffer);
    if (buffer.beginsWith("DAWG")) {
        if (size() > 0) error("Binary files require an empty lexicon");
        loadDawg(file, filename);
        return;
    }
    // The words join the lexicon only once the whole file has been read, so
    // a failed read leaves it as it was.
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (buffer.readFailed() || (!regular && buffer.deliveredNothing())) {
        error("Couldn't open lexicon file " + filename);
    }
    if (buffer.tooLong()) error("Improperly formed lexicon file " + filename);
    for (const std::string& word : lines) add(word);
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
    shortcuts.reset(new dawg::Shortcuts(edges, start));
}

void Lexicon::add(std::string word) {
    lowerInPlace(word);
    if (contains(word)) return;
    addedWords.add(word);
    changes++;
}

// `word` is lower-cased already.
const DawgEdge* Lexicon::traceWord(const std::string& word) const {
    if (start == nullptr) return nullptr;
    return shortcuts->trace(edges, word.data(), word.size());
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

// `self` rather than `*this`: the layout tool reads `in *this` as a product.
void Lexicon::forEachWord(void fn(std::string)) const {
    const Lexicon& self = *this;
    foreach (std::string word in self) {
        fn(word);
    }
}

void Lexicon::forEachWord(void fn(const std::string&)) const {
    const Lexicon& self = *this;
    foreach (std::string word in self) {
        fn(word);
    }
}

// ---- iterator ----

Lexicon::iterator::iterator() : lexicon(nullptr), changesSeen(0), index(0), hasPendingAdded(false), edge(nullptr) {}

Lexicon::iterator::iterator(const Lexicon* lexicon, bool atEnd)
    : lexicon(lexicon), changesSeen(lexicon->changes), index(0), hasPendingAdded(false), edge(nullptr) {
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

// The edges may be released and the added words' nodes freed once the
// lexicon changed, so every step asks before it reads them.
void Lexicon::iterator::requireUnchanged() const {
    if (lexicon != nullptr && lexicon->changes != changesSeen) error("iterator: Lexicon changed during iteration");
}

std::string Lexicon::iterator::operator*() const {
    requireUnchanged();
    if (dawgChosen()) return dawgPrefix + letterChar(*edge);
    return pendingAdded;
}

Lexicon::iterator& Lexicon::iterator::operator++() {
    requireUnchanged();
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

std::ostream& operator<<(std::ostream& os, const Lexicon& lexicon) {
    return detail::writeElements(os, lexicon.begin(), lexicon.end());
}
