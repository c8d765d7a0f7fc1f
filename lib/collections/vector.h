/// \file
/// vector.h: Vector<T>, the library's growable array, a value type.
/// Depends on the runtime's `error`.
#ifndef VELLO_COLLECTIONS_VECTOR_H
#define VELLO_COLLECTIONS_VECTOR_H

#include <climits>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <ostream>

#include "collections/indexiterator.h"
#include "runtime/error.h"
#include "text/quoted.h"

namespace detail {
/// Lets the collection tests look at capacities and ring positions.
struct CollectionInspector;
}  // namespace detail

/// A growable array of T, indexed from 0 by int.
///
/// Invariants: 0 <= count <= capacity; `elements` always points to an array of
/// exactly `capacity` constructed T (an empty vector owns its slots too); the
/// elements are slots 0 .. count - 1, slots beyond hold defaults or old values.
/// Capacity: 100 when new, n for n copies of a value, source count + 100 after
/// a copy or assignment, doubled whenever an insertion finds the array full;
/// never above INT_MAX, so a vector holds at most INT_MAX elements and an
/// insertion beyond that reports "insert: Vector cannot hold more elements".
/// T must be default-constructible and copy-assignable: elements move between
/// slots only by assignment.
///
/// References from operator[] stay valid until the next insertion, removal,
/// growth, assignment or destruction.
///
/// Iterators (begin(), end(), and so range-for and the standard algorithms)
/// are positions, checked at every access like operator[]: an insertion or
/// removal shifts the elements under them but never makes them read outside
/// the elements; a position past the last element reports "Selection index
/// out of range". Only destroying the vector invalidates them.
///
/// `std::cout << v` writes {1, 2, 3}: the elements in index order, strings
/// in double quotes (see quoted.h).
template <typename T>
class Vector {
public:
    /// A position for reading and changing elements; random access, so
    /// `std::sort(v.begin(), v.end())` works. Dereferencing it gives a
    /// reference to the element, valid as long as one from operator[].
    using iterator = detail::IndexIterator<Vector, T>;
    /// A position for reading elements only; an iterator converts to it.
    using const_iterator = detail::IndexIterator<const Vector, const T>;

    /// An empty vector with 100 slots.
    Vector() : elements(new T[INITIAL_CAPACITY]), capacity(INITIAL_CAPACITY), count(0) {}

    /// n copies of value, in exactly n slots. A negative n is an error.
    Vector(int n, T value) : elements(nullptr), capacity(0), count(0) {
        if (n < 0) error("Vector: negative number of elements");
        elements = new T[n];
        capacity = n;
        count = n;
        for (int i = 0; i < n; i++) elements[i] = value;
    }

    /// The listed elements in order, `Vector<int> v = {1, 2, 3};`, with 100
    /// spare slots as a copy has. Braces always list elements:
    /// `Vector<int>{5, 0}` holds 5 and 0, `Vector<int>(5, 0)` five zeros.
    Vector(std::initializer_list<T> values) : elements(nullptr), capacity(0), count(0) {
        if (values.size() > static_cast<std::size_t>(INT_MAX)) error("Vector: too many elements");
        std::unique_ptr<T[]> fresh(new T[cappedCapacity(values.size() + COPY_RESERVE)]);
        int i = 0;
        for (const T& value : values) fresh[i++] = value;
        capacity = cappedCapacity(values.size() + COPY_RESERVE);
        count = i;
        elements = fresh.release();
    }

    /// An independent copy holding the source's elements, with 100 spare slots.
    Vector(const Vector& src) : elements(nullptr), capacity(0), count(0) {
        copyFrom(src);
    }

    /// Replaces the contents by a copy of src; assigning a vector to itself does nothing.
    Vector& operator=(const Vector& src) {
        if (this != &src) copyFrom(src);
        return *this;
    }

    /// Frees the elements.
    ~Vector() {
        delete[] elements;
    }

    /// The number of elements.
    int size() const {
        return count;
    }

    /// True when the vector holds no element.
    bool isEmpty() const {
        return count == 0;
    }

    /// Removes every element and goes back to the 100 slots of a new vector,
    /// so the old elements are destroyed at once.
    void clear() {
        std::unique_ptr<T[]> fresh(new T[INITIAL_CAPACITY]);
        delete[] elements;
        elements = fresh.release();
        capacity = INITIAL_CAPACITY;
        count = 0;
    }

    /// True when some element equals value (by T's ==).
    bool contains(const T& value) const {
        return indexOf(value) >= 0;
    }

    /// The index of the first element equal to value, or -1 when none is.
    int indexOf(const T& value) const {
        for (int i = 0; i < count; i++) {
            if (elements[i] == value) return i;
        }
        return -1;
    }

    /// Replaces the element at index by value; "set: index out of range"
    /// outside 0 .. size() - 1.
    void set(int index, T value) {
        if (index < 0 || index >= count) error("set: index out of range");
        elements[index] = value;
    }

    /// A copy of the element at index; "get: index out of range" outside 0 .. size() - 1.
    T get(int index) const {
        if (index < 0 || index >= count) error("get: index out of range");
        return elements[index];
    }

    /// The element at index; "Selection index out of range" outside 0 .. size() - 1.
    T& operator[](int index) {
        if (index < 0 || index >= count) error("Selection index out of range");
        return elements[index];
    }

    /// The element at index of a const vector; the same check.
    const T& operator[](int index) const {
        if (index < 0 || index >= count) error("Selection index out of range");
        return elements[index];
    }

    /// Appends value at the end.
    void add(T value) {
        insert(count, value);
    }

    /// Inserts value before position index, 0 <= index <= size(); otherwise
    /// "insert: index out of range" (a full vector has grown by then, its
    /// elements unchanged).
    void insert(int index, T value) {
        if (count == capacity) grow();
        if (index < 0 || index > count) error("insert: index out of range");
        for (int i = count; i > index; i--) elements[i] = elements[i - 1];
        elements[index] = value;
        count++;
    }

    /// Removes the element at index; "remove: index out of range" outside 0 .. size() - 1.
    void remove(int index) {
        if (index < 0 || index >= count) error("remove: index out of range");
        for (int i = index; i < count - 1; i++) elements[i] = elements[i + 1];
        count--;
    }

    /// The position of the first element: `for (T& x : v)` visits the
    /// elements in index order and may change them. A range-for asks end()
    /// once, so a loop that adds elements visits only those there at its
    /// start, and one that removes elements reports "Selection index out of
    /// range" when it reaches a position past the new last element.
    iterator begin() {
        return iterator(this, 0);
    }
    /// The position after the last element.
    iterator end() {
        return iterator(this, count);
    }
    /// The first position of a const vector, for reading; as begin() above.
    const_iterator begin() const {
        return const_iterator(this, 0);
    }
    /// The position after the last element of a const vector.
    const_iterator end() const {
        return const_iterator(this, count);
    }

    /// Writes the elements as {a, b, c}; strings in double quotes with escapes.
    friend std::ostream& operator<<(std::ostream& os, const Vector& vector) {
        return detail::writeElements(os, vector.begin(), vector.end());
    }

private:
    friend struct detail::CollectionInspector;
    template <typename, typename>
    friend class detail::IndexIterator;

    static const int INITIAL_CAPACITY = 100;
    static const int COPY_RESERVE = 100;

    /// Doubles the array, or stops at INT_MAX slots, the most an int count can
    /// reach. A vector of 0 copies has no slots to double, so it starts again
    /// from the capacity of a new vector.
    void grow() {
        if (capacity == INT_MAX) error("insert: Vector cannot hold more elements");
        int newCapacity = capacity == 0 ? INITIAL_CAPACITY : cappedCapacity(2 * static_cast<std::size_t>(capacity));
        std::unique_ptr<T[]> fresh(new T[newCapacity]);
        for (int i = 0; i < count; i++) fresh[i] = elements[i];
        delete[] elements;
        elements = fresh.release();
        capacity = newCapacity;
    }

    /// The new array is filled before the old one goes, so a failing
    /// allocation or assignment leaves this vector as it was.
    void copyFrom(const Vector& src) {
        int newCapacity = cappedCapacity(static_cast<std::size_t>(src.count) + COPY_RESERVE);
        std::unique_ptr<T[]> fresh(new T[newCapacity]);
        for (int i = 0; i < src.count; i++) fresh[i] = src.elements[i];
        delete[] elements;
        elements = fresh.release();
        capacity = newCapacity;
        count = src.count;
    }

    /// The element an iterator stands on, checked as operator[] checks.
    static T& elementAt(Vector* vector, std::ptrdiff_t position) {
        if (vector == nullptr || position < 0 || position >= vector->count) error("Selection index out of range");
        return vector->elements[position];
    }
    static const T& elementAt(const Vector* vector, std::ptrdiff_t position) {
        return elementAt(const_cast<Vector*>(vector), position);
    }

    static int cappedCapacity(std::size_t wanted) {
        return wanted > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(wanted);
    }

    T* elements;
    int capacity;
    int count;
};

#endif
