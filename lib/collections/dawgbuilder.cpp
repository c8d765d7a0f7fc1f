// dawgbuilder.cpp: minimal DAWG construction by sharing equal child lists.
// Depends on the standard library only.
#include "collections/dawgbuilder.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <stdexcept>

namespace {

// A sibling list before layout: per edge the letter, the word-end flag and
// the child list's id (or NO_CHILD), packed into one number so that equal
// lists compare equal.
typedef std::vector<std::uint64_t> ListKey;
const std::uint64_t NO_CHILD = 0xffffffffu;

std::uint64_t packEdge(int letter, bool wordEnd, std::uint64_t child) {
    return (child << 8) | (wordEnd ? 0x40u : 0u) | static_cast<std::uint64_t>(letter);
}

class Layout {
public:
    explicit Layout(const std::vector<std::string>& words) : words(words) {}

    // Builds the list of the words [lo, hi), which all share their first
    // `depth` letters and are longer than that; returns its id. Sorted input
    // puts the word that ends at an edge first among those through it.
    std::uint64_t buildList(std::size_t lo, std::size_t hi, std::size_t depth) {
        ListKey key;
        for (std::size_t i = lo; i < hi;) {
            char ch = words[i][depth];
            std::size_t j = i;
            while (j < hi && words[j][depth] == ch) ++j;
            bool wordEnd = words[i].size() == depth + 1;
            std::size_t k = wordEnd ? i + 1 : i;
            std::uint64_t child = k < j ? buildList(k, j, depth + 1) : NO_CHILD;
            key.push_back(packEdge(ch - 'a' + 1, wordEnd, child));
            i = j;
        }
        auto found = ids.find(key);
        if (found != ids.end()) return found->second;
        std::uint64_t id = lists.size();
        lists.push_back(key);
        ids.emplace(std::move(key), id);
        return id;
    }

    // Places the lists in reverse post-order of a depth-first walk from the
    // root: the root comes first, at index 0, every child list lies after
    // every list that leads to it (so the reader can check and count the
    // graph in one backward pass), and a list's first unshared subtree
    // follows it closely. Then writes the edges.
    std::vector<DawgEdge> place(std::uint64_t root) {
        std::vector<bool> seen(lists.size(), false);
        std::vector<std::uint64_t> postOrder;
        struct Visit {
            std::uint64_t id;
            std::size_t nextEdge;
        };
        std::vector<Visit> walk{{root, 0}};
        seen[root] = true;
        while (!walk.empty()) {
            Visit& visit = walk.back();
            const ListKey& list = lists[visit.id];
            if (visit.nextEdge == list.size()) {
                postOrder.push_back(visit.id);
                walk.pop_back();
                continue;
            }
            // Children are visited last letter first, so the first letter's
            // subtree ends up right behind its list.
            std::uint64_t child = list[list.size() - 1 - visit.nextEdge] >> 8;
            ++visit.nextEdge;
            if (child != NO_CHILD && !seen[child]) {
                seen[child] = true;
                walk.push_back(Visit{child, 0});
            }
        }
        std::vector<std::uint64_t> order(postOrder.rbegin(), postOrder.rend());
        std::vector<std::uint64_t> position(lists.size(), NO_CHILD);
        std::uint64_t next = 0;
        for (std::uint64_t id : order) {
            position[id] = next;
            next += lists[id].size();
        }
        if (next > static_cast<std::uint64_t>(dawg::MAX_FIRST_CHILD) + 1) {
            throw std::length_error("too many edges for a DAWG file");
        }
        std::vector<DawgEdge> edges;
        edges.reserve(next);
        for (std::uint64_t id : order) {
            const ListKey& list = lists[id];
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::uint64_t child = list[i] >> 8;
                std::uint32_t firstChild = child == NO_CHILD ? 0 : static_cast<std::uint32_t>(position[child]);
                edges.push_back(dawg::makeEdge(static_cast<int>(list[i] & 0x1f), i + 1 == list.size(),
                                               (list[i] & 0x40) != 0, firstChild));
            }
        }
        return edges;
    }

private:
    const std::vector<std::string>& words;
    std::vector<ListKey> lists;
    std::map<ListKey, std::uint64_t> ids;
};

}  // namespace

bool DawgBuilder::add(const std::string& word) {
    if (word.empty() || word.size() > MAX_WORD_LENGTH) return false;
    std::string lower(word);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch < 'a' || ch > 'z') return false;
    }
    words.push_back(std::move(lower));
    return true;
}

int DawgBuilder::wordCount() const {
    std::vector<std::string> sorted(words);
    std::sort(sorted.begin(), sorted.end());
    return static_cast<int>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}

std::vector<DawgEdge> DawgBuilder::build() const {
    std::vector<std::string> sorted(words);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty()) return {};
    Layout layout(sorted);
    return layout.place(layout.buildList(0, sorted.size(), 0));
}

void DawgBuilder::write(std::ostream& out, const std::vector<DawgEdge>& edges) {
    out << "DAWG:0:" << edges.size() * 4 << ":";
    for (DawgEdge edge : edges) {
        char bytes[4] = {static_cast<char>(edge >> 24), static_cast<char>(edge >> 16), static_cast<char>(edge >> 8),
                         static_cast<char>(edge)};
        out.write(bytes, 4);
    }
}
