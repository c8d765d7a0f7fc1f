/// \file
/// indexiterator.h: the iterator of Vector and Grid, a checked position among
/// a collection's elements, and the writer of a collection's text form.
/// Depends on the text form of values (quoted.h).
#ifndef VELLO_COLLECTIONS_INDEXITERATOR_H
#define VELLO_COLLECTIONS_INDEXITERATOR_H

#include <cstddef>
#include <iterator>
#include <ostream>
#include <type_traits>

#include "text/quoted.h"

namespace detail {

/// A position among the elements of an indexed collection: the collection and
/// an element number. Every access asks the collection for that element, which
/// checks the number against its current size, so an iterator never reads
/// outside the elements, whatever happened to the collection since it was made.
///
/// Owner is the collection type (const for a const_iterator) and Element the
/// type an access gives (const T for a const_iterator). The collection provides
/// `static Element& elementAt(Owner* owner, std::ptrdiff_t position)`, which
/// reports a position outside its elements (or a null owner) through `error`.
/// A random-access iterator, so the standard algorithms take it.
template <typename Owner, typename Element>
class IndexIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<Element>;
    using difference_type = std::ptrdiff_t;
    using pointer = Element*;
    using reference = Element&;

    IndexIterator() : owner(nullptr), position(0) {}
    IndexIterator(Owner* owner, difference_type position) : owner(owner), position(position) {}

    /// An iterator becomes the const_iterator at the same position.
    template <typename OtherOwner, typename OtherElement,
              typename = std::enable_if_t<!std::is_same<OtherOwner, Owner>::value &&
                                          std::is_convertible<OtherOwner*, Owner*>::value>>
    IndexIterator(const IndexIterator<OtherOwner, OtherElement>& other)
        : owner(other.owner), position(other.position) {}

    reference operator*() const {
        return std::remove_const_t<Owner>::elementAt(owner, position);
    }
    pointer operator->() const {
        return &**this;
    }
    reference operator[](difference_type n) const {
        return std::remove_const_t<Owner>::elementAt(owner, position + n);
    }

    IndexIterator& operator++() {
        ++position;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator before = *this;
        ++position;
        return before;
    }
    IndexIterator& operator--() {
        --position;
        return *this;
    }
    IndexIterator operator--(int) {
        IndexIterator before = *this;
        --position;
        return before;
    }
    IndexIterator& operator+=(difference_type n) {
        position += n;
        return *this;
    }
    IndexIterator& operator-=(difference_type n) {
        position -= n;
        return *this;
    }

    // Hidden friends, so that an iterator and a const_iterator of one
    // collection compare and subtract through the conversion above.
    friend IndexIterator operator+(IndexIterator it, difference_type n) {
        return it += n;
    }
    friend IndexIterator operator+(difference_type n, IndexIterator it) {
        return it += n;
    }
    friend IndexIterator operator-(IndexIterator it, difference_type n) {
        return it -= n;
    }
    friend difference_type operator-(const IndexIterator& a, const IndexIterator& b) {
        return a.position - b.position;
    }
    friend bool operator==(const IndexIterator& a, const IndexIterator& b) {
        return a.owner == b.owner && a.position == b.position;
    }
    friend bool operator!=(const IndexIterator& a, const IndexIterator& b) {
        return !(a == b);
    }
    friend bool operator<(const IndexIterator& a, const IndexIterator& b) {
        return a.position < b.position;
    }
    friend bool operator>(const IndexIterator& a, const IndexIterator& b) {
        return b < a;
    }
    friend bool operator<=(const IndexIterator& a, const IndexIterator& b) {
        return !(b < a);
    }
    friend bool operator>=(const IndexIterator& a, const IndexIterator& b) {
        return !(a < b);
    }

private:
    template <typename, typename>
    friend class IndexIterator;

    Owner* owner;
    difference_type position;
};

/// Writes the elements from first to last as {a, b, c}, each as
/// writeGenericValue writes it (strings quoted), so collections print alike.
template <typename Iterator>
std::ostream& writeElements(std::ostream& os, Iterator first, Iterator last) {
    os << "{";
    for (Iterator it = first; it != last; ++it) {
        if (it != first) os << ", ";
        writeGenericValue(os, *it);
    }
    return os << "}";
}

}  // namespace detail

#endif
