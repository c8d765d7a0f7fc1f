/// \file
/// stack.h: Stack<T>, last in first out, a value type over Vector<T>.
/// Depends on Vector and the runtime's `error`.
#ifndef VELLO_COLLECTIONS_STACK_H
#define VELLO_COLLECTIONS_STACK_H

#include <ostream>

#include "collections/vector.h"
#include "runtime/error.h"

/// A stack of T. The bottom element is index 0 of the vector, the top is
/// index size() - 1; capacities are the vector's (100 when new).
///
/// `std::cout << stack` writes {bottom, ..., top}; strings in double quotes
/// (see quoted.h).
template <typename T>
class Stack {
public:
    /// An empty stack.
    Stack() {}

    /// Puts value on top.
    void push(T value) {
        elements.add(value);
    }

    /// Removes the top element and returns it; "pop: Attempting to pop an
    /// empty stack" when there is none.
    T pop() {
        if (isEmpty()) error("pop: Attempting to pop an empty stack");
        int top = elements.size() - 1;
        T value = elements[top];
        elements.remove(top);
        return value;
    }

    /// A copy of the top element; "peek: Attempting to peek at an empty stack"
    /// when there is none.
    T peek() const {
        if (isEmpty()) error("peek: Attempting to peek at an empty stack");
        return elements.get(elements.size() - 1);
    }

    /// The number of elements.
    int size() const {
        return elements.size();
    }

    /// True when the stack holds no element.
    bool isEmpty() const {
        return size() == 0;
    }

    /// Writes the elements as {bottom, ..., top}; strings in double quotes with escapes.
    friend std::ostream& operator<<(std::ostream& os, const Stack& stack) {
        return os << stack.elements;
    }

private:
    Vector<T> elements;
};

#endif
