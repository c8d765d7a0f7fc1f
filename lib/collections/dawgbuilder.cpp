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

    // Places the root list at index 0 and every other list after it in the
    // order a depth-first walk first meets it, then writes the edges.
    std::vector<DawgEdge> place(std::uint64_t root) {
        std::vector<std::uint64_t> position(lists.size(), NO_CHILD);
        std::vector<std::uint64_t> order;
        std::vector<std::uint64_t> pending{root};
        std::uint64_t next = 0;
        while (!pending.empty()) {
            std::uint64_t id = pending.back();
            pending.pop_back();
            if (position[id] != NO_CHILD) continue;
            position[id] = next;
            next += lists[id].size();
            order.push_back(id);
            for (auto e = lists[id].rbegin(); e != lists[id].rend(); ++e) {
                std::uint64_t child = *e >> 8;
                if (child != NO_CHILD && position[child] == NO_CHILD) pending.push_back(child);
            }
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
    if (word.empty()) return false;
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
