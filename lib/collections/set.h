/// \file
/// set.h: Set<T>, the library's ordered set, a value type: the keys of a
/// Map<T, bool> whose values are all true.
/// Depends on Map.
#ifndef VELLO_COLLECTIONS_SET_H
#define VELLO_COLLECTIONS_SET_H

#include "collections/map.h"

/// An ordered set of T under std::less<T>. Its invariants and the rules for
/// invalidating iterators are those of Map: after an element is added or
/// removed, or the set is cleared or assigned, dereferencing or advancing an
/// older iterator reports "iterator: Set changed during iteration".
///
/// `for (T x : s)` walks the elements in ascending order with these
/// iterators, so the loop must not add or remove elements: the step after
/// such a change reports the error above (adding an element that is there,
/// or removing one that is not, changes nothing). To change the set while
/// walking, walk a copy, `for (T x : Set<T>(s))`, or use foreach, which walks
/// a snapshot.
///
/// `std::cout << s` writes {"apple", "pear"}: the elements in ascending
/// order, strings in double quotes (see quoted.h).
template <typename T>
class Set {
public:
    /// Walks the elements in ascending order.
    class iterator {
    public:
        /// An iterator of no set, only to be assigned to.
        iterator() {}

        /// A copy of the element at this position.
        T operator*() const {
            position.requireUnchanged("iterator: Set changed during iteration");
            return *position;
        }

        /// Moves to the next greater element.
        iterator& operator++() {
            position.requireUnchanged("iterator: Set changed during iteration");
            ++position;
            return *this;
        }

        /// Equal when both stand at the same position of the same set.
        bool operator==(const iterator& other) const {
            return position == other.position;
        }

        /// The opposite of ==.
        bool operator!=(const iterator& other) const {
            return !(position == other.position);
        }

    private:
        friend class Set;
        explicit iterator(const typename Map<T, bool>::iterator& position) : position(position) {}

        typename Map<T, bool>::iterator position;
    };

    /// An empty set.
    Set() {}

    /// Adds value; a present element changes nothing.
    void add(const T& value) {
        map.put(value, true);
    }

    /// Removes value; an absent element changes nothing.
    void remove(const T& value) {
        map.remove(value);
    }

    /// True when value is an element.
    bool contains(const T& value) const {
        return map.containsKey(value);
    }

    /// The smallest element not below value, or null when every element is
    /// below it. The pointer stays valid until the set changes.
    const T* lowerBound(const T& value) const {
        return map.lowerBound(value);
    }

    /// The number of elements.
    int size() const {
        return map.size();
    }

    /// True when the set has no element.
    bool isEmpty() const {
        return map.isEmpty();
    }

    /// Removes every element.
    void clear() {
        map.clear();
    }

    /// The smallest element's position (equal to end() when the set is empty).
    iterator begin() const {
        return iterator(map.begin());
    }

    /// The position after the greatest element.
    iterator end() const {
        return iterator(map.end());
    }

    /// Writes the elements as {a, b, c} in ascending order; strings in
    /// double quotes with escapes.
    friend std::ostream& operator<<(std::ostream& os, const Set& set) {
        os << "{";
        bool first = true;
        for (const T& value : set.map.keys()) {
            if (!first) os << ", ";
            first = false;
            writeGenericValue(os, value);
        }
        return os << "}";
    }

private:
    template <typename, typename>
    friend struct detail::MapInspector;

    Map<T, bool> map;
};

#endif
