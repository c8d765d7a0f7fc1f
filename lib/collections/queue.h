/// \file
/// queue.h: Queue<T>, first in first out, a value type kept in a ring of slots.
/// Depends on Vector and the runtime's `error`.
#ifndef VELLO_COLLECTIONS_QUEUE_H
#define VELLO_COLLECTIONS_QUEUE_H

#include <climits>
#include <cstddef>
#include <ostream>

#include "collections/vector.h"
#include "runtime/error.h"

namespace detail {
struct CollectionInspector;
}  // namespace detail

/// A queue of T in a ring buffer.
///
/// Invariants: ring.size() == capacity; every slot is a constructed T; the
/// queued elements are the count slots from head on, wrapping modulo capacity;
/// tail == (head + count) % capacity; at least one slot is free, so
/// count <= capacity - 1. The ring starts with 10 slots and doubles when an
/// enqueue finds only that one free slot left (10 -> 20 at the tenth element),
/// up to INT_MAX slots; a queue therefore holds at most INT_MAX - 1 elements
/// and an enqueue beyond that reports "enqueue: Queue cannot hold more elements".
///
/// `std::cout << queue` writes {front, ..., back}; strings in double quotes
/// (see quoted.h).
template <typename T>
class Queue {
public:
    /// An empty queue with a ring of 10 slots.
    Queue() : count(0), capacity(0), head(0), tail(0) {
        clear();
    }

    /// Drops every element and goes back to a fresh ring of 10 slots.
    void clear() {
        capacity = INITIAL_CAPACITY;
        ring = Vector<T>(INITIAL_CAPACITY, T());
        head = 0;
        tail = 0;
        count = 0;
    }

    /// Adds value at the back.
    void enqueue(T value) {
        if (count >= capacity - 1) grow();
        ring[tail] = value;
        tail = (tail + 1) % capacity;
        count++;
    }

    /// Removes the front element and returns it; "dequeue: Attempting to
    /// dequeue an empty queue" when there is none.
    T dequeue() {
        if (count == 0) error("dequeue: Attempting to dequeue an empty queue");
        T value = ring[head];
        head = (head + 1) % capacity;
        count--;
        return value;
    }

    /// True when the queue holds no element.
    bool isEmpty() const {
        return count == 0;
    }

    /// Writes the elements as {front, ..., back}; strings in double quotes with escapes.
    friend std::ostream& operator<<(std::ostream& os, const Queue& queue) {
        os << "{";
        for (int i = 0; i < queue.count; i++) {
            if (i > 0) os << ", ";
            writeGenericValue(os,
                              queue.ring[static_cast<int>((static_cast<long long>(queue.head) + i) % queue.capacity)]);
        }
        return os << "}";
    }

private:
    friend struct detail::CollectionInspector;

    static const int INITIAL_CAPACITY = 10;

    /// Doubles the ring (or stops at INT_MAX slots) and moves the elements to
    /// slots 0 .. count - 1 in queue order: first the run from head to the end
    /// of the old ring, then the wrapped part from its slot 0.
    void grow() {
        if (capacity == INT_MAX) error("enqueue: Queue cannot hold more elements");
        std::size_t doubled = 2 * static_cast<std::size_t>(capacity);
        int newCapacity = doubled > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(doubled);
        Vector<T> old = ring;
        ring = Vector<T>(newCapacity, T());
        int firstRun = count < capacity - head ? count : capacity - head;
        for (int i = 0; i < firstRun; i++) ring[i] = old[head + i];
        for (int i = firstRun; i < count; i++) ring[i] = old[i - firstRun];
        head = 0;
        tail = count;
        capacity = newCapacity;
    }

    Vector<T> ring;
    int count;
    int capacity;
    int head;
    int tail;
};

#endif
