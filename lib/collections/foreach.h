/// \file
/// foreach.h: the loop `foreach (T x in c) body`, which runs body once for
/// every element of a snapshot copy of c, in c's iteration order.
/// Works for every collection with an `iterator` type and begin()/end()
/// (Set, Map over its keys, Lexicon, Vector, Grid cell by cell). Depends on nothing but the standard library.
///
/// This header makes `in` a macro. Include it in source files, after every
/// other header, and never from a header: an identifier `in` written after it
/// (std::ios::in, a parameter named in) no longer compiles. The stream
/// headers are included here first so that their own uses of `in` are safe.
#ifndef VELLO_COLLECTIONS_FOREACH_H
#define VELLO_COLLECTIONS_FOREACH_H

#include <fstream>
#include <iomanip>
#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace _fe {

/// A walk over a snapshot of some collection; destroyed through this base.
class Range {
public:
    virtual ~Range();
};

/// The snapshot of a collection of type C and the walk's position in it.
template <typename C>
class CRange : public Range {
public:
    explicit CRange(const C& c) : collection(c), current(collection.begin()), stop(collection.end()) {}
    ~CRange() override {}

    C collection;
    typename C::iterator current;
    typename C::iterator stop;
};

}  // namespace _fe

/// The state of one running foreach: `state` is 0 before a fetch, 1 after a
/// fetch that found an element, 2 after one that found none and while the body
/// runs; `range` is made on the first pass and owned.
struct ForeachState {
    /// The state before the first pass: step 0, no snapshot.
    ForeachState() : state(0), range(nullptr) {}
    /// Frees the snapshot.
    ~ForeachState() {
        delete range;
    }
    /// Not copyable: the state owns its snapshot.
    ForeachState(const ForeachState&) = delete;
    /// Not assignable: the state owns its snapshot.
    ForeachState& operator=(const ForeachState&) = delete;

    /// The step: 0, 1 or 2 as described above.
    int state;
    /// The snapshot of the collection, made on the first pass.
    _fe::Range* range;
};

namespace _fe {

/// Takes the next element of the snapshot, making the snapshot on the first
/// pass. The collection expression is only evaluated then, through source.
/// At the end it sets state 2 and gives a default element.
template <typename Source>
auto fetch(ForeachState& s, Source source)
    -> std::decay_t<decltype(*std::declval<typename std::decay_t<decltype(source())>::iterator&>())> {
    using Collection = std::decay_t<decltype(source())>;
    using Element = std::decay_t<decltype(*std::declval<typename Collection::iterator&>())>;
    if (s.range == nullptr) s.range = new CRange<Collection>(source());
    CRange<Collection>* range = static_cast<CRange<Collection>*>(s.range);
    if (range->current == range->stop) {
        s.state = 2;
        return Element();
    }
    s.state = 1;
    Element element = *range->current;
    ++range->current;
    return element;
}

}  // namespace _fe

/// The outer loop runs once per element; the inner loop runs the body at most
/// once and is left through its test, so `break` (state stays 2) ends the whole
/// loop while `continue` (state back to 0, then 1) goes on to the next element.
#define _fe_foreach_(declaration, collection)                                                       \
    for (ForeachState _fe_state; _fe_state.state < 2;)                                              \
        for (declaration = _fe::fetch(_fe_state, [&]() -> decltype(auto) { return (collection); }); \
             _fe_state.state++ == 1; _fe_state.state = 0)

/// `foreach (T x in c) body`: body once for every element of a snapshot copy of c.
#define foreach(arg) _fe_foreach_(arg)
/// The `in` of foreach; defined as a comma (see the top of this header).
#define in ,

#endif
