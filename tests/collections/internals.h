// internals.h: the tests' view of the collections' private fields and a
// checker of every Map invariant.
#ifndef VELLO_TESTS_COLLECTIONS_INTERNALS_H
#define VELLO_TESTS_COLLECTIONS_INTERNALS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "collections/grid.h"
#include "collections/map.h"
#include "collections/queue.h"
#include "collections/set.h"
#include "collections/vector.h"

namespace detail {

// Opens the private fields of the collections to the tests and recomputes a map's tree properties
// from its nodes. One struct reads the storage of Vector, Grid and Queue; the other walks a Map's
// tree to print its shape, list its entries or check it. Nothing here changes a collection. The
// pointers handed out lead into the collection's own storage, so they are good only while it keeps
// that storage.
struct CollectionInspector {
    template <typename T>
    static int capacity(const Vector<T>& v) {
        return v.capacity;
    }

    template <typename T>
    static const T* slots(const Vector<T>& v) {
        return v.elements;
    }

    template <typename T>
    static const T* cells(const Grid<T>& g) {
        return g.elements;
    }

    struct Ring {
        int count, capacity, head, tail, ringSize;
    };

    template <typename T>
    static Ring ring(const Queue<T>& q) {
        return Ring{q.count, q.capacity, q.head, q.tail, q.ring.size()};
    }
};

template <typename K, typename V>
struct MapInspector {
    using Node = typename Map<K, V>::MapNode;

    static const Node* root(const Map<K, V>& m) {
        return m.root;
    }

    // A set keeps its elements as the keys of a map, so the checks for maps serve sets too. V has
    // to be the value type of that inner map.
    static const Map<K, V>& mapOf(const Set<K>& s) {
        return s.map;
    }

    // The tree written as key, balance, then (left,right) when there are
    // children, "-" for an empty subtree: "b0(a0,c0)".
    static std::string shape(const Map<K, V>& m, std::string (*keyText)(const K&)) {
        return shapeOf(m.root, keyText);
    }

    static std::vector<std::pair<K, V>> entries(const Map<K, V>& m) {
        std::vector<std::pair<K, V>> out;
        collect(m.root, out);
        return out;
    }

    // Checks order, balances against real heights and the count; returns
    // false after reporting the first fault.
    static ::testing::AssertionResult check(const Map<K, V>& m) {
        // Both are passed by reference through the whole walk: nodes adds up every node visited
        // and fault keeps the first problem found.
        int nodes = 0;
        std::string fault;
        walk(m.root, nullptr, nullptr, nodes, fault);
        if (!fault.empty()) return ::testing::AssertionFailure() << fault;
        if (nodes != m.count)
            return ::testing::AssertionFailure() << "count " << m.count << " but " << nodes << " nodes";
        if (m.comparator == nullptr) return ::testing::AssertionFailure() << "no comparator";
        return ::testing::AssertionSuccess();
    }

private:
    static std::string shapeOf(const Node* n, std::string (*keyText)(const K&)) {
        if (n == nullptr) return "-";
        std::string s = keyText(n->key) + std::to_string(n->balance);
        if (n->left != nullptr || n->right != nullptr)
            s += "(" + shapeOf(n->left, keyText) + "," + shapeOf(n->right, keyText) + ")";
        return s;
    }

    // Left subtree, node, right subtree: the entries come out in ascending key order if the tree
    // is well ordered.
    static void collect(const Node* n, std::vector<std::pair<K, V>>& out) {
        if (n == nullptr) return;
        collect(n->left, out);
        out.emplace_back(n->key, n->value);
        collect(n->right, out);
    }

    // Height of the subtree, with every key strictly between low and high.
    static int walk(const Node* n, const K* low, const K* high, int& nodes, std::string& fault) {
        // After a fault each further call returns 0, so heights are no longer real; the later
        // checks therefore ask first whether fault is still empty.
        if (n == nullptr || !fault.empty()) return 0;
        nodes++;
        // The bounds come from all ancestors, not just the parent, and null means no bound. With e
        // as right child of b under the left side of d, e passes against b but fails against d.
        // The comparison is strict, so a repeated key fails as well.
        if ((low != nullptr && !(*low < n->key)) || (high != nullptr && !(n->key < *high))) {
            fault = "key out of order";
            return 0;
        }
        int hl = walk(n->left, low, &n->key, nodes, fault);
        int hr = walk(n->right, &n->key, high, nodes, fault);
        // Balance is right height minus left height: a node with a single left leaf has 0 - 1 =
        // -1.
        if (fault.empty() && n->balance != hr - hl) fault = "balance differs from heights";
        if (fault.empty() && (n->balance < -1 || n->balance > 1)) fault = "tree out of balance";
        return 1 + std::max(hl, hr);
    }
};

}  // namespace detail

#endif
