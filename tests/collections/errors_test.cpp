// Every error the collections report, with its exact message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "collections/grid.h"
#include "collections/map.h"
#include "collections/queue.h"
#include "collections/set.h"
#include "collections/stack.h"
#include "collections/vector.h"

namespace {

// Runs a table of misuses against the collections and checks that each one throws ErrorException
// with the exact text listed beside it. Every case is a callable that builds its own collection,
// so no state passes from one case to the next. The test loops over the table and expectError
// makes the call and the comparison.
struct ErrorCase {
    const char* name;
    std::function<void()> misuse;
    std::string message;
};

// The failure after the call is reached only when the misuse returns normally. An exception of
// another type is not caught here, so it leaves the loop and the cases after it do not run.
void expectError(const ErrorCase& c) {
    try {
        c.misuse();
        ADD_FAILURE() << c.name << " raised nothing";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.getMessage(), c.message) << c.name;
    }
}

}  // namespace

TEST(CollectionErrors, EachMisuseReportsItsMessage) {
    const ErrorCase cases[] = {
        {"Vector::get", [] { Vector<int>().get(0); }, "get: index out of range"},
        {"Vector::operator[]",
         [] {
             Vector<int> v;
             v[0];
         },
         "Selection index out of range"},
        {"const Vector::operator[]",
         [] {
             // Two elements make 0 and 1 the valid indexes, so 2 is the first one past the end.
             const Vector<int> v(2, 1);
             v[2];
         },
         "Selection index out of range"},
        {"Vector::insert", [] { Vector<int>().insert(-1, 0); }, "insert: index out of range"},
        {"Vector::remove", [] { Vector<int>().remove(0); }, "remove: index out of range"},
        {"Vector of a negative count", [] { Vector<int>(-1, 0); }, "Vector: negative number of elements"},
        {"Grid::resize",
         [] {
             Grid<int> g;
             g.resize(-1, 5);
         },
         "Attempt to resize grid to invalid size (-1, 5)"},
        {"Grid sizing constructor", [] { Grid<int>(3, -12); }, "Attempt to resize grid to invalid size (3, -12)"},
        {"Grid::get", [] { Grid<int>().get(0, 0); }, "get: Grid indices out of bounds"},
        {"Grid two subscripts",
         [] {
             Grid<int> g(2, 2);
             // The second subscript is needed: a row subscript alone throws nothing, whatever its
             // value.
             g[-1][0];
         },
         "Grid index values out of range"},
        {"Vector end iterator dereferenced",
         [] {
             Vector<int> v(2, 0);
             *v.end();
         },
         "Selection index out of range"},
        {"Vector iterator before the first element",
         [] {
             const Vector<int> v(2, 0);
             v.begin()[-1];
         },
         "Selection index out of range"},
        {"Vector default iterator dereferenced", [] { *Vector<int>::iterator(); }, "Selection index out of range"},
        {"Grid end iterator dereferenced",
         [] {
             Grid<int> g(2, 3);
             *g.end();
         },
         "Grid index values out of range"},
        {"Grid default iterator dereferenced", [] { *Grid<int>::const_iterator(); }, "Grid index values out of range"},
        {"Stack::pop", [] { Stack<int>().pop(); }, "pop: Attempting to pop an empty stack"},
        {"Stack::peek", [] { Stack<int>().peek(); }, "peek: Attempting to peek at an empty stack"},
        {"Queue::dequeue", [] { Queue<int>().dequeue(); }, "dequeue: Attempting to dequeue an empty queue"},
        {"Map end iterator dereferenced",
         [] {
             Map<std::string, int> m;
             // The map holds a key, yet the message speaks of an empty stack: it describes the
             // iterator's own stack, which has nothing left at the end position.
             m["a"];
             *m.end();
         },
         "peek: Attempting to peek at an empty stack"},
        {"Map end iterator advanced",
         [] {
             Map<std::string, int> m;
             // In an empty map the first position is already the end, so the step forward finds
             // nothing to pop.
             auto it = m.begin();
             ++it;
         },
         "pop: Attempting to pop an empty stack"},
        {"Set end iterator dereferenced",
         [] {
             Set<int> s;
             *s.begin();
         },
         "peek: Attempting to peek at an empty stack"},
    };
    for (const ErrorCase& c : cases) {
        // Names the case in any failure reported while it runs.
        SCOPED_TRACE(c.name);
        expectError(c);
    }
}
