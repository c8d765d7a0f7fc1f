/// \file
/// queue.h: Queue<T>, first in first out, a value type kept in a ring of slots.
/// Depends on Vector and the runtime's `error`.
#ifndef VELLO_COLLECTIONS_QUEUE_H
#define VELLO_COLLECTIONS_QUEUE_H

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
/// enqueue finds only that one free slot left (10 -> 20 at the tenth element).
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

private:
    friend struct detail::CollectionInspector;

    static const int INITIAL_CAPACITY = 10;

    /// Doubles the ring and moves the elements to slots 0 .. count - 1 in queue order.
    void grow() {
        Vector<T> old = ring;
        ring = Vector<T>(2 * capacity, T());
        for (int i = 0; i < count; i++) ring[i] = old[(head + i) % capacity];
        head = 0;
        tail = count;
        capacity *= 2;
    }

    Vector<T> ring;
    int count;
    int capacity;
    int head;
    int tail;
};

#endif
