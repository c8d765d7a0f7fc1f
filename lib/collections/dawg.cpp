// dawg.cpp: reading and checking DAWG files.
// Depends on the standard library only.
#include "collections/dawg.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <istream>
#include <utility>
#include <vector>

namespace dawg {

int letterCode(char ch) {
    return std::tolower(static_cast<unsigned char>(ch)) - 96;
}

namespace {

// Word counts are kept saturated just above the largest int, so a graph with
// too many paths is recognised without overflowing.
const std::uint64_t TOO_MANY_WORDS = static_cast<std::uint64_t>(INT_MAX) + 1;
const std::uint64_t UNVISITED = ~static_cast<std::uint64_t>(0);
const std::uint64_t IN_PROGRESS = UNVISITED - 1;

std::uint64_t addCapped(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = a + b;
    return sum > TOO_MANY_WORDS ? TOO_MANY_WORDS : sum;
}

// Edge words as stored on disk (most significant byte first) to host order,
// on any host: the compiler makes one byte swap of it where one is needed.
void toHostOrder(DawgEdge* edges, int count) {
    for (int i = 0; i < count; ++i) {
        unsigned char b[4];
        std::memcpy(b, &edges[i], 4);
        edges[i] = (static_cast<DawgEdge>(b[0]) << 24) | (static_cast<DawgEdge>(b[1]) << 16) |
                   (static_cast<DawgEdge>(b[2]) << 8) | static_cast<DawgEdge>(b[3]);
    }
}

// Bytes left between the stream's position and its end, or -1 when the
// stream cannot tell (a pipe, say).
long long bytesLeft(std::istream& in) {
    std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1)) {
        in.clear();
        return -1;
    }
    in.seekg(0, std::ios::end);
    std::istream::pos_type end = in.tellg();
    in.clear();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || !in) {
        in.clear();
        in.seekg(here);
        return -1;
    }
    return static_cast<long long>(end - here);
}

// Reads exactly `byteCount` bytes into a new array; null when the stream ends
// first. A stream of unknown length is read in pieces, so a header that
// promises more than the file holds never causes a giant allocation.
std::unique_ptr<DawgEdge[]> readEdgeData(std::istream& in, long long byteCount) {
    std::size_t edgeCount = static_cast<std::size_t>(byteCount / 4);
    long long left = bytesLeft(in);
    if (left >= 0) {
        if (left < byteCount) return nullptr;
        std::unique_ptr<DawgEdge[]> edges(new DawgEdge[edgeCount]);
        in.read(reinterpret_cast<char*>(edges.get()), static_cast<std::streamsize>(byteCount));
        if (in.gcount() != byteCount) return nullptr;
        return edges;
    }
    const long long PIECE = 1 << 20;
    std::vector<char> bytes;
    while (static_cast<long long>(bytes.size()) < byteCount) {
        long long want = byteCount - static_cast<long long>(bytes.size());
        if (want > PIECE) want = PIECE;
        std::size_t old = bytes.size();
        bytes.resize(old + static_cast<std::size_t>(want));
        in.read(bytes.data() + old, static_cast<std::streamsize>(want));
        if (in.gcount() != want) return nullptr;
    }
    std::unique_ptr<DawgEdge[]> edges(new DawgEdge[edgeCount]);
    std::memcpy(edges.get(), bytes.data(), static_cast<std::size_t>(byteCount));
    return edges;
}

// The quick check for graphs whose every child index lies after the edge
// that holds it (as the builder writes them): such a graph has no cycle, and
// with the last edge ending a list no list runs off the array. One backward
// pass then counts the words from every edge to the end of its list and, in
// the same sums, finds edges that lead to no word.
// Returns false, deciding nothing, when the graph is not of that kind.
bool checkForwardGraph(const DawgEdge* edges, std::uint32_t n, std::uint32_t startIndex, std::uint64_t& total) {
    if (!isLastSibling(edges[n - 1])) return false;
    // Branch-free so that it vectorises.
    std::uint32_t bad = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t child = edges[i] >> FIRST_CHILD_SHIFT;
        bad |= static_cast<std::uint32_t>(child != 0) &
               (static_cast<std::uint32_t>(child <= i) | static_cast<std::uint32_t>(child >= n));
    }
    if (bad != 0) return false;
    // Counts are kept in 16 bits, the few larger ones (near the root) in a
    // side table, so that the scratch is half the size of the edges: a full
    // copy's worth of fresh memory costs more in page faults than the count.
    // Every slot is written before it is read (children lie behind), except
    // slot 0, which no child list can start at: it stands for "no children"
    // and is only overwritten by the very last step. The count of the rest of
    // the list rides along in `rest`, so each step loads only its child's count.
    const std::uint16_t LARGE = 0xffff;
    std::unique_ptr<std::uint16_t[]> wordsFrom(new std::uint16_t[n]);
    std::uint16_t* counts = wordsFrom.get();
    // (edge index, count) in falling index order, as the pass makes them.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> large;
    auto largeCount = [&large](std::uint32_t index) {
        auto found = std::lower_bound(
            large.begin(), large.end(), index,
            [](const std::pair<std::uint32_t, std::uint64_t>& entry, std::uint32_t i) { return entry.first > i; });
        return found->second;
    };
    counts[0] = 0;
    std::uint64_t rest = 0;
    for (std::uint32_t i = n; i-- > 0;) {
        DawgEdge edge = edges[i];
        std::uint32_t child = edge >> FIRST_CHILD_SHIFT;
        std::uint64_t below = counts[child];
        if (below == LARGE) below = largeCount(child);
        std::uint64_t keepRest = static_cast<std::uint64_t>((edge >> 5) & 1) - 1;
        // An edge that leads to no word counts as too many words, and so does
        // everything that can reach it: a walk from there would search dead
        // paths for ever. Edges nothing reaches stay harmless.
        // Within one list the sum cannot overflow 64 bits (each term is at
        // most 2 * TOO_MANY_WORDS), so only the stored count is capped.
        std::uint64_t sum = ((edge >> 6) & 1) + below + (rest & keepRest);
        if ((edge & ~static_cast<DawgEdge>(0xbf)) == 0) sum += TOO_MANY_WORDS;
        rest = sum;
        if (sum < LARGE) {
            counts[i] = static_cast<std::uint16_t>(sum);
        } else {
            counts[i] = LARGE;
            large.emplace_back(i, std::min(sum, TOO_MANY_WORDS));
        }
    }
    total = counts[startIndex] == LARGE ? largeCount(startIndex) : counts[startIndex];
    return true;
}

// The edge for letter code `code` in the list starting at `list`, as a scan
// in array order finds it; null when the list has none.
inline const DawgEdge* findInList(const DawgEdge* list, int code) {
    // Codes outside 0-31 match no 5-bit letter: the scan would end at the
    // list's last edge.
    if (code < 0 || code > 31) return nullptr;
    for (const DawgEdge* e = list;; ++e) {
        if (letterOf(*e) == code) return e;
        if (isLastSibling(*e)) return nullptr;
    }
}

inline int codeOfLowered(char ch) {
    return static_cast<unsigned char>(ch) - 96;
}

}  // namespace

namespace {

// Sets table[code] to 1 + the index of the first edge of the list with that
// letter code, for every code the list holds.
void noteFirstEdges(const DawgEdge* edges, std::uint32_t list, std::uint32_t (&table)[32]) {
    for (std::uint32_t i = list;; ++i) {
        std::uint32_t& entry = table[letterOf(edges[i])];
        if (entry == 0) entry = i + 1;
        if (isLastSibling(edges[i])) return;
    }
}

}  // namespace

Shortcuts::Shortcuts(const DawgEdge* edges, const DawgEdge* start) : first(), second() {
    noteFirstEdges(edges, static_cast<std::uint32_t>(start - edges), first);
    for (int c0 = 0; c0 < 32; ++c0) {
        if (first[c0] == 0) continue;
        std::uint32_t child = firstChildOf(edges[first[c0] - 1]);
        if (child != 0) noteFirstEdges(edges, child, second[c0]);
    }
}

const DawgEdge* Shortcuts::trace(const DawgEdge* edges, const char* word, std::size_t length) const {
    // The empty word's terminating zero matches no edge.
    if (length == 0) return nullptr;
    int c0 = codeOfLowered(word[0]);
    if (c0 < 0 || c0 > 31) return nullptr;
    if (length == 1) return first[c0] == 0 ? nullptr : edges + (first[c0] - 1);
    int c1 = codeOfLowered(word[1]);
    if (c1 < 0 || c1 > 31 || second[c0][c1] == 0) return nullptr;
    const DawgEdge* edge = edges + (second[c0][c1] - 1);
    for (std::size_t i = 2; i < length; ++i) {
        std::uint32_t child = firstChildOf(*edge);
        if (child == 0) return nullptr;
        edge = findInList(edges + child, codeOfLowered(word[i]));
        if (edge == nullptr) return nullptr;
    }
    return edge;
}

bool checkGraph(const DawgEdge* edges, int edgeCount, int startIndex, int& wordCount) {
    if (edges == nullptr || edgeCount <= 0 || startIndex < 0 || startIndex >= edgeCount) return false;
    const std::uint32_t n = static_cast<std::uint32_t>(edgeCount);
    std::uint64_t forwardTotal = 0;
    if (checkForwardGraph(edges, n, static_cast<std::uint32_t>(startIndex), forwardTotal)) {
        if (forwardTotal > static_cast<std::uint64_t>(INT_MAX)) return false;
        wordCount = static_cast<int>(forwardTotal);
        return true;
    }

    // Depth-first over the sibling lists, with an explicit stack so a long
    // chain of lists cannot exhaust the call stack. `words` holds, per list
    // start, UNVISITED, IN_PROGRESS (on the current path: meeting it again is
    // a cycle) or the number of words below that list.
    struct Frame {
        std::uint32_t list;
        std::uint32_t pos;
        std::uint64_t sum;
    };
    std::vector<std::uint64_t> words(n, UNVISITED);
    std::vector<Frame> path;

    auto enter = [&](std::uint32_t list) {
        for (std::uint32_t i = list;; ++i) {
            if (i >= n || firstChildOf(edges[i]) >= n) return false;
            if (isLastSibling(edges[i])) break;
        }
        words[list] = IN_PROGRESS;
        path.push_back(Frame{list, list, 0});
        return true;
    };

    if (!enter(static_cast<std::uint32_t>(startIndex))) return false;
    std::uint64_t total = 0;
    while (!path.empty()) {
        Frame& frame = path.back();
        DawgEdge edge = edges[frame.pos];
        std::uint32_t child = firstChildOf(edge);
        if (child == 0 && !endsWord(edge)) return false;  // leads to no word
        if (child != 0) {
            if (words[child] == IN_PROGRESS) return false;
            if (words[child] == UNVISITED) {
                if (!enter(child)) return false;
                continue;  // come back to this edge when the child list is counted
            }
            frame.sum = addCapped(frame.sum, words[child]);
        }
        if (endsWord(edge)) frame.sum = addCapped(frame.sum, 1);
        if (!isLastSibling(edge)) {
            ++frame.pos;
            continue;
        }
        words[frame.list] = frame.sum;
        total = frame.sum;
        path.pop_back();
    }
    if (total > static_cast<std::uint64_t>(INT_MAX)) return false;
    wordCount = static_cast<int>(total);
    return true;
}

bool readGraph(std::istream& in, Graph& graph) {
    char signature[4] = {0, 0, 0, 0};
    long startIndex = -1;
    long byteCount = -1;
    in.read(signature, 4);
    in.get();
    in >> startIndex;
    in.get();
    in >> byteCount;
    in.get();
    if (in.fail() || std::memcmp(signature, "DAWG", 4) != 0 || startIndex < 0 || byteCount < 0) {
        return false;
    }
    if (byteCount % 4 != 0 || byteCount / 4 > INT_MAX || byteCount == 0 || startIndex >= byteCount / 4) {
        return false;
    }
    int edgeCount = static_cast<int>(byteCount / 4);
    std::unique_ptr<DawgEdge[]> edges = readEdgeData(in, byteCount);
    if (!edges) return false;
    toHostOrder(edges.get(), edgeCount);
    int wordCount = 0;
    if (!checkGraph(edges.get(), edgeCount, static_cast<int>(startIndex), wordCount)) return false;
    graph.edges = std::move(edges);
    graph.edgeCount = edgeCount;
    graph.startIndex = static_cast<int>(startIndex);
    graph.wordCount = wordCount;
    return true;
}

}  // namespace dawg
