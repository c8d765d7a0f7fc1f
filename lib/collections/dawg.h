/// \file
/// dawg.h: the edge word of a directed acyclic word graph and the reader of
/// DAWG files, which checks a file's header and graph before it trusts them.
/// Depends on nothing but the standard library; the Lexicon turns the
/// reader's verdicts into error messages.
#ifndef VELLO_COLLECTIONS_DAWG_H
#define VELLO_COLLECTIONS_DAWG_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

/// One edge of the graph. Bits 0-4: letter code (1 = a ... 26 = z); bit 5:
/// last edge of its sibling list; bit 6: the path to this edge spells a word;
/// bits 8-31: index of the first edge of the child list, 0 for none.
typedef std::uint32_t DawgEdge;

namespace dawg {

/// The bits of an edge's letter code (bits 0-4, as laid out at DawgEdge).
const DawgEdge LETTER_MASK = 0x1f;
/// The bit set on the last edge of a child list.
const DawgEdge LAST_SIBLING_BIT = 0x20;
/// The bit set on an edge whose letter ends a word.
const DawgEdge ENDS_WORD_BIT = 0x40;
/// How far the first-child index is shifted left in an edge.
const int FIRST_CHILD_SHIFT = 8;

/// The largest index a firstChild field can hold.
const std::uint32_t MAX_FIRST_CHILD = 0xffffff;

/// The letter code of an edge (1 to 26 for a to z).
inline int letterOf(DawgEdge edge) {
    return static_cast<int>(edge & LETTER_MASK);
}
/// Whether the edge is the last of its child list.
inline bool isLastSibling(DawgEdge edge) {
    return (edge & LAST_SIBLING_BIT) != 0;
}
/// Whether the edge's letter ends a word.
inline bool endsWord(DawgEdge edge) {
    return (edge & ENDS_WORD_BIT) != 0;
}
/// The index of the first edge of the edge's child list, 0 for none.
inline std::uint32_t firstChildOf(DawgEdge edge) {
    return edge >> FIRST_CHILD_SHIFT;
}

/// Builds an edge word; `letter` is a code 0-31, `firstChild` at most MAX_FIRST_CHILD.
inline DawgEdge makeEdge(int letter, bool lastSibling, bool wordEnd, std::uint32_t firstChild) {
    return (firstChild << FIRST_CHILD_SHIFT) | (wordEnd ? ENDS_WORD_BIT : 0) | (lastSibling ? LAST_SIBLING_BIT : 0) |
           (static_cast<DawgEdge>(letter) & LETTER_MASK);
}

/// The letter code a character is compared with: its lower-cased byte value
/// minus 96. Characters outside a to z give codes no well-formed edge carries.
int letterCode(char ch);

/// A graph that passed every check: an owned edge array in host order.
struct Graph {
    /// The edges, in host order.
    std::unique_ptr<DawgEdge[]> edges;
    /// The number of edges.
    int edgeCount = 0;
    /// The index of the root's child list.
    int startIndex = 0;
    /// The number of words the graph holds.
    int wordCount = 0;
};

/// Reads a DAWG file (signature, header, big-endian edge data) from the
/// stream's current position. True when the file is well formed: `graph` then
/// holds the edges and their word count. False for an unreadable header, a
/// wrong signature, a negative start index or byte count, a byte count that is
/// not a multiple of four, no edges, a start index outside the edges, a data
/// block cut short, or a graph that fails checkGraph; `graph` is then left
/// untouched. Never allocates for data the stream cannot supply.
bool readGraph(std::istream& stream, Graph& graph);

/// Checks that edges[0..edgeCount) starting at `startIndex` form a graph every
/// lookup and walk can use without leaving the array: at least one edge, every
/// reachable sibling list ends inside the array, every firstChild points
/// inside it, no path leads back into a list it came from, every reachable
/// edge ends a word or has children (so a walk meets a word at every dead
/// end and its cost stays bounded by the words it yields), and the number of
/// words fits an int. Stores that number in `wordCount` when it returns true.
bool checkGraph(const DawgEdge* edges, int edgeCount, int startIndex, int& wordCount);

/// Where the first two letters of every word lead in a checked graph, so a
/// lookup skips the two longest sibling lists. Holds edge indices, so it
/// serves any copy of the same edges.
class Shortcuts {
public:
    /// Built from edges that passed checkGraph from `start`.
    Shortcuts(const DawgEdge* edges, const DawgEdge* start);

    /// The edge that the `length` letters of `word`, already lower-cased,
    /// trace through `edges` (the ones it was built from, or a copy): the
    /// edge of the last letter when every letter finds one in the list its
    /// predecessor leads to, else null (always null for the empty word).
    /// The same edge a scan of each list in array order finds.
    const DawgEdge* trace(const DawgEdge* edges, const char* word, std::size_t length) const;

private:
    // 1 + the index of the edge each first letter code, and each pair of
    // codes, leads to; 0 for none.
    std::uint32_t first[32];
    std::uint32_t second[32][32];
};

}  // namespace dawg

#endif
