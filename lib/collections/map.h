/// \file
/// map.h: Map<K, V>, the library's ordered associative array, a value type.
/// An AVL tree ordered by a comparator object the map owns.
/// Depends on Stack (for the iterator's path) and the runtime's `error`.
#ifndef VELLO_COLLECTIONS_MAP_H
#define VELLO_COLLECTIONS_MAP_H

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "collections/stack.h"
#include "collections/vector.h"
#include "text/quoted.h"

template <typename T>
class Set;

namespace detail {
/// Lets the collection tests walk the tree and check its invariants.
template <typename K, typename V>
struct MapInspector;
}  // namespace detail

/// An ordered map from K to V.
///
/// Invariants: the tree is a binary search tree under the comparator (left
/// keys order before the node's key, right keys after, no two keys equal);
/// every node's `balance` is the height of its right subtree minus that of its
/// left subtree and lies in -1 .. +1 between operations; `count` is the number
/// of nodes; `comparator` is owned and lives as long as the map.
///
/// References from operator[] stay valid until the next removal (which may
/// move an entry into another node), clear, assignment or destruction.
/// Iterators hold node pointers and a position: any insertion of a new key,
/// removal of a key, clear or assignment invalidates them, and dereferencing
/// or advancing one afterwards reports "iterator: Map changed during
/// iteration" instead of reading moved or freed nodes; destruction
/// invalidates them for good. Dereferencing or advancing an end iterator of
/// an unchanged map reports the empty-stack errors of Stack.
///
/// `for (K key : m)` walks the keys in ascending order with these iterators,
/// so the loop may change values (operator[] or put of a key that is there)
/// but must not add or remove keys: the step after such a change reports the
/// error above. To change the keys while walking, walk a copy,
/// `for (K key : Map<K, V>(m))`, or use foreach, which walks a snapshot.
///
/// `std::cout << m` writes {"apple":3, "pear":1}: the entries in key order,
/// key and value joined by a colon, strings in double quotes (see quoted.h).
template <typename K, typename V>
class Map {
private:
    struct MapNode;

public:
    /// The order of keys.
    class Comparator {
    public:
        /// True when a orders strictly before b.
        virtual bool lessThan(const K& a, const K& b) const = 0;
        /// A new comparator equal to this one, owned by the caller.
        virtual Comparator* clone() const = 0;
        /// Ends a comparator of a derived type.
        virtual ~Comparator() {}
    };

    /// A comparator that asks a function object of type F.
    template <typename F>
    class TemplateComparator : public Comparator {
    public:
        /// Orders by fn(a, b).
        explicit TemplateComparator(F fn = F()) : fn(fn) {}

        bool lessThan(const K& a, const K& b) const override {
            return fn(a, b);
        }

        Comparator* clone() const override {
            return new TemplateComparator(fn);
        }

    private:
        mutable F fn;
    };

    /// Walks the keys in ascending order, keeping the path from the root to
    /// the current node on a stack. Equal iterators belong to the same map and
    /// stand at the same position. An end iterator carries no stack at all,
    /// so asking end() at every step of a loop allocates nothing.
    class iterator {
    public:
        /// An iterator of no map, only to be assigned to.
        iterator() : mp(nullptr), index(0), changesSeen(0) {}

        /// A copy of the key at this position.
        K operator*() const {
            requireUnchanged("iterator: Map changed during iteration");
            if (!path) error("peek: Attempting to peek at an empty stack");
            return path->peek().node->key;
        }

        /// Moves to the next greater key.
        iterator& operator++() {
            requireUnchanged("iterator: Map changed during iteration");
            if (!path) error("pop: Attempting to pop an empty stack");
            Stack<PathEntry>& stack = *path;
            PathEntry entry = stack.pop();
            if (entry.node->right == nullptr) {
                while (!stack.isEmpty() && stack.peek().visited) stack.pop();
            } else {
                entry.visited = true;
                stack.push(entry);
                stack.push(PathEntry(entry.node->right, false));
                descendLeft();
            }
            index++;
            return *this;
        }

        /// Equal when both belong to the same map and stand at the same position.
        bool operator==(const iterator& other) const {
            return mp == other.mp && index == other.index;
        }

        /// The opposite of ==.
        bool operator!=(const iterator& other) const {
            return !(*this == other);
        }

    private:
        friend class Map;
        template <typename>
        friend class ::Set;

        struct PathEntry {
            PathEntry() : node(nullptr), visited(false) {}
            PathEntry(MapNode* node, bool visited) : node(node), visited(visited) {}

            MapNode* node;
            bool visited;
        };

        /// The first position, or the end when atEnd or the map is empty.
        iterator(const Map* mp, bool atEnd) : mp(mp), index(0), changesSeen(mp->changes) {
            if (atEnd || mp->root == nullptr) {
                index = mp->count;
                return;
            }
            path.emplace();
            path->push(PathEntry(mp->root, false));
            descendLeft();
        }

        void descendLeft() {
            MapNode* node = path->peek().node;
            while (node->left != nullptr) {
                node = node->left;
                path->push(PathEntry(node, false));
            }
        }

        /// The path may hold freed nodes once the keys changed, so every
        /// step asks first; `message` names the collection the user walks.
        void requireUnchanged(const char* message) const {
            if (mp != nullptr && mp->changes != changesSeen) error(message);
        }

        const Map* mp;
        int index;
        /// The map's change count when this iterator was made.
        unsigned changesSeen;
        /// Absent at the end (stepping or looking there reports the empty
        /// stack's errors, as an empty stack would).
        std::optional<Stack<PathEntry>> path;
    };

    /// An empty map ordered by std::less<K>.
    Map() : root(nullptr), count(0), comparator(new TemplateComparator<std::less<K>>()), changes(0) {}

    /// A copy of every entry in the same tree shape, with a clone of the comparator.
    Map(const Map& src) : root(nullptr), count(0), comparator(nullptr), changes(0) {
        copyFrom(src);
    }

    /// Replaces the contents and comparator by copies of src's; assigning a map
    /// to itself does nothing.
    Map& operator=(const Map& src) {
        if (this != &src) {
            Map copy(src);
            swapWith(copy);
            changes++;
        }
        return *this;
    }

    /// Frees the entries and the comparator.
    ~Map() {
        releaseTree(root);
        delete comparator;
    }

    /// The number of entries.
    int size() const {
        return count;
    }

    /// True when the map has no entry.
    bool isEmpty() const {
        return count == 0;
    }

    /// True when some key compares equal to key.
    bool containsKey(const K& key) const {
        return findNode(root, key) != nullptr;
    }

    /// A copy of the value of key, or `otherwise` when key is absent; unlike
    /// operator[], it never adds an entry.
    V get(const K& key, const V& otherwise = V()) const {
        const MapNode* node = findNode(root, key);
        return node == nullptr ? otherwise : node->value;
    }

    /// Every key, in ascending order.
    Vector<K> keys() const {
        Vector<K> out;
        forEachNode(root, [&out](const MapNode* node) { out.add(node->key); });
        return out;
    }

    /// Every value, in the order of their keys.
    Vector<V> values() const {
        Vector<V> out;
        forEachNode(root, [&out](const MapNode* node) { out.add(node->value); });
        return out;
    }

    /// The smallest key that does not order before key, or null when every
    /// key does. The pointer stays valid until the map changes.
    const K* lowerBound(const K& key) const {
        const MapNode* best = nullptr;
        for (const MapNode* node = root; node != nullptr;) {
            if (comparator->lessThan(node->key, key)) {
                node = node->right;
            } else {
                best = node;
                node = node->left;
            }
        }
        return best == nullptr ? nullptr : &best->key;
    }

    /// Adds key if absent, then gives it value.
    void put(const K& key, const V& value) {
        bool grew;
        V& slot = insertNode(root, key, grew);
        slot = value;
    }

    /// The value of key; an absent key is first added with value V().
    V& operator[](const K& key) {
        bool grew;
        return insertNode(root, key, grew);
    }

    /// Removes the entry of key; an absent key changes nothing.
    void remove(const K& key) {
        removeFrom(root, key);
    }

    /// Removes every entry; the comparator stays.
    void clear() {
        releaseTree(root);
        root = nullptr;
        count = 0;
        changes++;
    }

    /// The smallest key's position (equal to end() when the map is empty).
    iterator begin() const {
        return iterator(this, false);
    }

    /// The position after the greatest key.
    iterator end() const {
        return iterator(this, true);
    }

    /// Writes the entries as {key:value, key:value} in key order; keys and
    /// values that are strings in double quotes with escapes.
    friend std::ostream& operator<<(std::ostream& os, const Map& map) {
        os << "{";
        bool first = true;
        forEachNode(map.root, [&os, &first](const MapNode* node) {
            if (!first) os << ", ";
            first = false;
            writeGenericValue(os, node->key);
            os << ":";
            writeGenericValue(os, node->value);
        });
        return os << "}";
    }

private:
    template <typename, typename>
    friend struct detail::MapInspector;

    struct MapNode {
        explicit MapNode(const K& key) : key(key), value(), left(nullptr), right(nullptr), balance(0) {}

        K key;
        V value;
        MapNode* left;
        MapNode* right;
        int balance;
    };

    /// -1, 0 or +1 as a orders before, equal to or after b; lessThan(a, b) is asked first.
    int compareKeys(const K& a, const K& b) const {
        if (comparator->lessThan(a, b)) return -1;
        if (comparator->lessThan(b, a)) return +1;
        return 0;
    }

    /// Calls visit on every node of the subtree in key order.
    template <typename Visit>
    static void forEachNode(const MapNode* node, Visit visit) {
        for (; node != nullptr; node = node->right) {
            forEachNode(node->left, visit);
            visit(node);
        }
    }

    MapNode* findNode(MapNode* node, const K& key) const {
        if (node == nullptr) return nullptr;
        int cmp = compareKeys(key, node->key);
        if (cmp == 0) return node;
        return findNode(cmp < 0 ? node->left : node->right, key);
    }

    /// Inserts key into the subtree in slot unless present; grew tells whether
    /// the subtree became taller. Returns the value of key's entry.
    V& insertNode(MapNode*& slot, const K& key, bool& grew) {
        grew = false;
        if (slot == nullptr) {
            slot = new MapNode(key);
            grew = true;
            count++;
            changes++;
            return slot->value;
        }
        int cmp = compareKeys(key, slot->key);
        if (cmp == 0) return slot->value;
        int change = 0;
        V* result;
        if (cmp < 0) {
            result = &insertNode(slot->left, key, grew);
            if (grew) change = -1;
        } else {
            result = &insertNode(slot->right, key, grew);
            if (grew) change = +1;
        }
        applyBalanceChange(slot, change);
        grew = change != 0 && slot->balance != 0;
        return *result;
    }

    /// Removes key from the subtree in slot; true when the subtree became shorter.
    bool removeFrom(MapNode*& slot, const K& key) {
        if (slot == nullptr) return false;
        int cmp = compareKeys(key, slot->key);
        if (cmp == 0) return removeNodeIn(slot);
        int change = 0;
        if (cmp < 0) {
            if (removeFrom(slot->left, key)) change = +1;
        } else {
            if (removeFrom(slot->right, key)) change = -1;
        }
        applyBalanceChange(slot, change);
        return change != 0 && slot->balance == 0;
    }

    /// Removes the node in slot. A node with two children takes over the
    /// greatest entry of its left subtree, which is removed in its place.
    bool removeNodeIn(MapNode*& slot) {
        MapNode* node = slot;
        if (node->left == nullptr || node->right == nullptr) {
            slot = node->left == nullptr ? node->right : node->left;
            delete node;
            count--;
            changes++;
            return true;
        }
        MapNode* greatest = node->left;
        while (greatest->right != nullptr) greatest = greatest->right;
        node->key = greatest->key;
        node->value = greatest->value;
        if (!removeFrom(node->left, node->key)) return false;
        applyBalanceChange(slot, +1);
        // After a rotation the slot holds another node; its balance decides.
        return slot->balance == 0;
    }

    void applyBalanceChange(MapNode*& slot, int change) {
        slot->balance += change;
        if (slot->balance < -1) {
            fixLeftImbalance(slot);
        } else if (slot->balance > 1) {
            fixRightImbalance(slot);
        }
    }

    /// The right child rises into slot.
    static void rotateLeft(MapNode*& slot) {
        MapNode* child = slot->right;
        slot->right = child->left;
        child->left = slot;
        slot = child;
    }

    /// The left child rises into slot.
    static void rotateRight(MapNode*& slot) {
        MapNode* child = slot->left;
        slot->left = child->right;
        child->right = slot;
        slot = child;
    }

    static void fixLeftImbalance(MapNode*& t) {
        MapNode* c = t->left;
        if (c->balance == +1) {
            int g = c->right->balance;
            rotateLeft(t->left);
            rotateRight(t);
            setChildBalances(t, g);
        } else {
            bool wasLevel = c->balance == 0;
            rotateRight(t);
            t->balance = wasLevel ? +1 : 0;
            t->right->balance = wasLevel ? -1 : 0;
        }
    }

    static void fixRightImbalance(MapNode*& t) {
        MapNode* c = t->right;
        if (c->balance == -1) {
            int g = c->left->balance;
            rotateRight(t->right);
            rotateLeft(t);
            setChildBalances(t, g);
        } else {
            bool wasLevel = c->balance == 0;
            rotateLeft(t);
            t->balance = wasLevel ? -1 : 0;
            t->left->balance = wasLevel ? +1 : 0;
        }
    }

    /// After a double rotation: root is the former grandchild, whose balance was g.
    static void setChildBalances(MapNode* root, int g) {
        root->balance = 0;
        root->left->balance = g == +1 ? -1 : 0;
        root->right->balance = g == -1 ? +1 : 0;
    }

    static MapNode* copyTree(const MapNode* node) {
        if (node == nullptr) return nullptr;
        std::unique_ptr<MapNode> fresh(new MapNode(node->key));
        fresh->value = node->value;
        fresh->balance = node->balance;
        fresh->left = copyTree(node->left);
        try {
            fresh->right = copyTree(node->right);
        } catch (...) {
            releaseTree(fresh->left);
            throw;
        }
        return fresh.release();
    }

    static void releaseTree(MapNode* node) {
        if (node == nullptr) return;
        releaseTree(node->left);
        releaseTree(node->right);
        delete node;
    }

    /// Used by construction only: this map is empty and owns nothing yet.
    void copyFrom(const Map& src) {
        std::unique_ptr<Comparator> cmp(src.comparator == nullptr ? nullptr : src.comparator->clone());
        root = copyTree(src.root);
        count = src.count;
        comparator = cmp.release();
    }

    void swapWith(Map& other) {
        std::swap(root, other.root);
        std::swap(count, other.count);
        std::swap(comparator, other.comparator);
    }

    MapNode* root;
    int count;
    Comparator* comparator;
    /// Counts the changes of the keys (insertion, removal, clear,
    /// assignment), so iterators tell that their path is stale; it wraps
    /// around harmlessly.
    unsigned changes;
};

#endif
