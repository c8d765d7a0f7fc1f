// Range-for over Vector, Grid, Set and Map: the order of each, const and
// non-const, changing elements through a Vector or Grid iterator, what a
// change of the collection during the loop does, and Vector under the
// standard algorithms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "collections/grid.h"
#include "collections/map.h"
#include "collections/set.h"
#include "collections/vector.h"
#include "counted.h"
#include "support/errorof.h"
// Last: it takes the word `in`.
#include "collections/foreach.h"

namespace {

using Strings = std::vector<std::string>;

// Walks the collections with range-for and standard algorithms and compares what is seen with
// plain std::vector contents. The helpers build collections from short lists and gather what a
// loop visits; a table of cases then checks the order for each kind, const and not, empty and
// filled. Later tests change a collection inside its own loop, where iterators act as checked
// positions, and the last ones use Vector's iterators as random-access iterators.
Vector<std::string> vectorOf(const Strings& items) {
    Vector<std::string> v;
    for (const std::string& s : items) v.add(s);
    return v;
}

Vector<int> intsOf(const std::vector<int>& items) {
    Vector<int> v;
    for (int x : items) v.add(x);
    return v;
}

// Reads by index and not by iterator, so the checks do not rest on the iterators under test.
std::vector<int> contents(const Vector<int>& v) {
    std::vector<int> out;
    for (int i = 0; i < v.size(); i++) out.push_back(v.get(i));
    return out;
}

// Cells named by their place, "r,c", so that the order shows in the names.
Grid<std::string> namedGrid(int rows, int cols) {
    Grid<std::string> g(rows, cols);
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) g[r][c] = std::to_string(r) + "," + std::to_string(c);
    }
    return g;
}

Set<std::string> setOf(const Strings& items) {
    Set<std::string> s;
    for (const std::string& x : items) s.add(x);
    return s;
}

// Each key's value is its place in the list: {"a", "b", "c"} gives 0, 1 and 2.
Map<std::string, int> mapOf(const Strings& keys) {
    Map<std::string, int> m;
    for (int i = 0; i < int(keys.size()); i++) m[keys[i]] = i;
    return m;
}

// A const collection makes C a const type, so the loop then takes the const begin and end; one
// helper serves both kinds.
template <typename C>
Strings walk(C& c) {
    Strings out;
    for (const std::string& x : c) out.push_back(x);
    return out;
}

struct OrderCase {
    const char* name;
    // Called by the test and not while the table is built, so each collection is made and
    // destroyed inside its own test.
    std::function<Strings()> walked;
    Strings expected;
};

// Lets GoogleTest print a case by its name.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class RangeFor : public testing::TestWithParam<OrderCase> {};

}  // namespace

TEST_P(RangeFor, VisitsEveryElementInTheCollectionsOrder) {
    EXPECT_EQ(GetParam().walked(), GetParam().expected);
}

const OrderCase orderCases[] = {
    {"VectorInIndexOrder",
     [] {
         // The items are out of order on purpose of the check: a loop that sorted them would give
         // a, b, c.
         Vector<std::string> v = vectorOf({"c", "a", "b"});
         return walk(v);
     },
     {"c", "a", "b"}},
    {"ConstVector",
     [] {
         const Vector<std::string> v = vectorOf({"c", "a", "b"});
         return walk(v);
     },
     {"c", "a", "b"}},
    {"EmptyVector",
     [] {
         Vector<std::string> v;
         return walk(v);
     },
     {}},
    {"GridRowByRow",
     [] {
         Grid<std::string> g = namedGrid(2, 3);
         return walk(g);
     },
     {"0,0", "0,1", "0,2", "1,0", "1,1", "1,2"}},
    {"ConstGrid",
     [] {
         const Grid<std::string> g = namedGrid(3, 1);
         return walk(g);
     },
     {"0,0", "1,0", "2,0"}},
    {"DefaultGrid",
     [] {
         Grid<std::string> g;
         return walk(g);
     },
     {}},
    {"GridWithNoColumns",
     [] {
         // Four rows without columns hold no cell, so the loop must end at once although the row
         // count is not 0.
         Grid<std::string> g(4, 0);
         return walk(g);
     },
     {}},
    {"SetInAscendingOrder",
     [] {
         Set<std::string> s = setOf({"pear", "Apple", "banana"});
         return walk(s);
     },
     {"Apple", "banana", "pear"}},
    {"ConstSet",
     [] {
         const Set<std::string> s = setOf({"c", "a", "b"});
         return walk(s);
     },
     {"a", "b", "c"}},
    {"EmptySet",
     [] {
         Set<std::string> s;
         return walk(s);
     },
     {}},
    {"MapGivesItsKeysInOrder",
     [] {
         // The loop gives keys only, in string order: "three" comes before "two" because 'h' is
         // less than 'w'.
         Map<std::string, int> m = mapOf({"two", "one", "three"});
         return walk(m);
     },
     {"one", "three", "two"}},
    {"ConstMap",
     [] {
         const Map<std::string, int> m = mapOf({"b", "a"});
         return walk(m);
     },
     {"a", "b"}},
    {"EmptyMap",
     [] {
         Map<std::string, int> m;
         return walk(m);
     },
     {}},
    {"ForeachOverAVectorToo",
     [] {
         Vector<std::string> v = vectorOf({"x", "y"});
         Strings out;
         foreach (std::string s in v) out.push_back(s);
         return out;
     },
     {"x", "y"}},
    {"ForeachOverAGridToo",
     [] {
         Grid<std::string> g = namedGrid(2, 2);
         Strings out;
         foreach (std::string s in g) out.push_back(s);
         return out;
     },
     {"0,0", "0,1", "1,0", "1,1"}},
};

INSTANTIATE_TEST_SUITE_P(Collections, RangeFor, testing::ValuesIn(orderCases),
                         [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(RangeForChanges, ElementsChangeThroughANonConstVectorIterator) {
    Vector<int> v = intsOf({1, 2, 3});
    // Works only because the iterator yields a reference to the slot itself; a returned copy would
    // not bind to int&.
    for (int& x : v) x *= 10;
    EXPECT_EQ(contents(v), (std::vector<int>{10, 20, 30}));
}

TEST(RangeForChanges, CellsChangeThroughANonConstGridIterator) {
    Grid<int> g(2, 3);
    int next = 0;
    // Numbers the cells in the order of the walk, so cell (1, 2) must hold 1 * 3 + 2 = 5.
    for (int& cell : g) cell = next++;
    for (int r = 0; r < 2; r++) {
        for (int c = 0; c < 3; c++) EXPECT_EQ(g[r][c], r * 3 + c) << r << "," << c;
    }
}

// A reference loop over a vector copies nothing; the elements themselves are visited.
TEST(RangeForChanges, AReferenceLoopCopiesNoElement) {
    Vector<Counted> v;
    for (int i = 0; i < 5; i++) v.add(Counted(i));
    // Reset after filling, as adding elements may copy them and only the loop is to be counted.
    Counted::reset();
    int sum = 0;
    for (const Counted& c : v) sum += c.value;
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(Counted::tally().copies, 0);
    EXPECT_EQ(Counted::tally().assignments, 0);
}

// Iterators are checked positions: a loop reads what stands at each position
// now, visits as many positions as the vector had when it began, and a
// position that fell off the end reports the indexing error.
struct ChangeCase {
    const char* name;
    std::function<void(Vector<int>&, int)> change;  // given the vector and the element just seen
    std::vector<int> seen;
    std::vector<int> after;
    // The text errorOf gives for the loop; "(no error)" stands for a loop that ran to its end.
    std::string error;
};

TEST(RangeForChanges, AVectorChangedDuringTheLoopIsReadByPosition) {
    // Removing the front shows the rule. Position 0 reads 1 and leaves {2, 3}; position 1 reads 3
    // and leaves {3}; position 2 is now outside and throws. Inserting at the front moves the 1 to
    // each next position just before it is read, so it is seen three times.
    const ChangeCase cases[] = {
        {"adding visits only the elements there at the start",
         [](Vector<int>& v, int x) { v.add(x * 10); },
         {1, 2, 3},
         {1, 2, 3, 10, 20, 30},
         "(no error)"},
        {"inserting at the front shows the same element again",
         [](Vector<int>& v, int) { v.insert(0, 0); },
         {1, 1, 1},
         {0, 0, 0, 1, 2, 3},
         "(no error)"},
        {"removing runs past the new end",
         [](Vector<int>& v, int) { v.remove(0); },
         {1, 3},
         {3},
         "Selection index out of range"},
        {"changing a later element is seen",
         [](Vector<int>& v, int x) {
             // The change is made at position 0, so the 7 is in place when the loop reaches
             // position 2.
             if (x == 1) v[2] = 7;
         },
         {1, 2, 7},
         {1, 2, 7},
         "(no error)"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector<int> v = intsOf({1, 2, 3});
        // Declared outside the callable, so what was seen before an error can still be compared
        // after it.
        std::vector<int> seen;
        std::string error = errorOf([&] {
            for (int x : v) {
                seen.push_back(x);
                c.change(v, x);
            }
        });
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(contents(v), c.after);
        EXPECT_EQ(error, c.error);
    }
}

TEST(RangeForChanges, AGridResizedDuringTheLoopIsReadByPosition) {
    Grid<int> g(2, 2);
    for (int& cell : g) cell = 5;
    std::vector<int> seen;
    std::string error = errorOf([&] {
        for (int cell : g) {
            // The first cell reads 5. The first resize zeroes the cells, so the next reads 0; the
            // second leaves three cells, so position 2 still reads 0 and position 3 throws.
            seen.push_back(cell);
            if (seen.size() == 1) g.resize(2, 2);  // same cells, all back to 0
            if (seen.size() == 2) g.resize(1, 3);  // one cell fewer
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{5, 0, 0}));
    EXPECT_EQ(error, "Grid index values out of range");
}

// A map's loop may change values; its keys stay as they were.
TEST(RangeForChanges, AMapLoopMayChangeTheValuesOfItsKeys) {
    Map<std::string, int> m = mapOf({"a", "b", "c"});
    Strings seen;
    for (const std::string& k : m) {
        seen.push_back(k);
        // Every key is already present, so no node is added or removed under the iterator. Key "a"
        // starts at 0, gains 100 once and 1 in each of three rounds: 103.
        m[k] += 100;
        m.put("a", m["a"] + 1);
    }
    EXPECT_EQ(seen, (Strings{"a", "b", "c"}));
    EXPECT_EQ(m["a"], 103);
    EXPECT_EQ(m["b"], 101);
    EXPECT_EQ(m["c"], 102);
}

// The documented way to add or remove elements while walking: a loop over a copy.
TEST(RangeForChanges, ALoopOverACopyMayChangeTheOriginal) {
    Set<std::string> s = setOf({"a", "b", "c"});
    Strings seen;
    // The loop keeps the temporary copy alive until it ends. Elements such as "aa" go into the
    // original only, so they are not visited.
    for (const std::string& x : Set<std::string>(s)) {
        seen.push_back(x);
        s.remove(x);
        s.add(x + x);
    }
    EXPECT_EQ(seen, (Strings{"a", "b", "c"}));
    EXPECT_EQ(walk(s), (Strings{"aa", "bb", "cc"}));

    Map<std::string, int> m = mapOf({"x", "y"});
    for (const std::string& k : Map<std::string, int>(m)) m.remove(k);
    EXPECT_EQ(m.size(), 0);
}

TEST(VectorAlgorithms, SortFindAndAccumulate) {
    Vector<int> v = intsOf({5, 3, 9, 1, 7});
    std::sort(v.begin(), v.end());
    EXPECT_EQ(contents(v), (std::vector<int>{1, 3, 5, 7, 9}));

    // In {1, 3, 5, 7, 9} the 7 stands at index 3, which the difference from begin must give. A
    // search without a match returns the end position.
    Vector<int>::iterator seven = std::find(v.begin(), v.end(), 7);
    ASSERT_NE(seven, v.end());
    EXPECT_EQ(seven - v.begin(), 3);
    EXPECT_EQ(std::find(v.begin(), v.end(), 4), v.end());

    const Vector<int>& view = v;
    EXPECT_EQ(std::accumulate(view.begin(), view.end(), 0), 25);
    // A binary search needs ascending order, so it has to come before the reversal below.
    EXPECT_TRUE(std::binary_search(view.begin(), view.end(), 9));
    EXPECT_EQ(*std::max_element(view.begin(), view.end()), 9);

    std::reverse(v.begin(), v.end());
    EXPECT_EQ(contents(v), (std::vector<int>{9, 7, 5, 3, 1}));
    std::sort(v.begin(), v.end(), std::greater<int>());
    EXPECT_EQ(contents(v), (std::vector<int>{9, 7, 5, 3, 1}));
}

TEST(VectorAlgorithms, EmptyVectorsAndStrings) {
    Vector<int> none;
    // Both ends are the same position, so no algorithm may dereference it; doing so would throw.
    std::sort(none.begin(), none.end());
    EXPECT_EQ(none.end() - none.begin(), 0);
    EXPECT_EQ(std::accumulate(none.begin(), none.end(), 42), 42);
    EXPECT_EQ(std::find(none.begin(), none.end(), 0), none.end());

    Vector<std::string> words = vectorOf({"pear", "Apple", "banana"});
    std::sort(words.begin(), words.end());
    EXPECT_EQ(walk(words), (Strings{"Apple", "banana", "pear"}));
    // "Apple" and "banana" are longer than four letters, while "pear" has exactly four and does
    // not count.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const std::string& w) { return w.size() > 4; }), 2);
    // After sorting the first word is "Apple", reached through the iterator's arrow operator.
    EXPECT_EQ(words.begin()->size(), 5u);
    EXPECT_EQ(std::vector<std::string>(words.begin(), words.end()), (Strings{"Apple", "banana", "pear"}));
}

// std::sort uses every operation of a random-access iterator; a long random
// vector sorted by it must equal the same numbers sorted in a std::vector.
TEST(VectorAlgorithms, SortAgreesWithStdVectorOnRandomNumbers) {
    // A fixed seed, so a failing run can be repeated with the same numbers.
    std::mt19937 random(20261225u);
    std::uniform_int_distribution<int> number(-1000, 1000);
    for (int n : {2, 17, 100, 5000}) {
        SCOPED_TRACE(n);
        Vector<int> v;
        std::vector<int> reference;
        // Both containers get the same numbers. Only 2001 different values exist, so the longest
        // run of 5000 is sure to contain duplicates.
        for (int i = 0; i < n; i++) {
            int x = number(random);
            v.add(x);
            reference.push_back(x);
        }
        std::sort(v.begin(), v.end());
        std::sort(reference.begin(), reference.end());
        EXPECT_EQ(contents(v), reference);
        // Equal ints cannot be told apart, so a stable sort and a plain one must give the same
        // result.
        std::stable_sort(v.begin(), v.end(), std::greater<int>());
        std::sort(reference.begin(), reference.end(), std::greater<int>());
        EXPECT_EQ(contents(v), reference);
    }
}

TEST(VectorAlgorithms, IteratorArithmeticAndConstConversion) {
    Vector<int> v = intsOf({10, 20, 30, 40});
    Vector<int>::iterator it = v.begin() + 1;
    EXPECT_EQ(*it, 20);
    // The iterator stands at index 1, so an offset of 2 reaches index 3, written either way.
    EXPECT_EQ(it[2], 40);
    EXPECT_EQ(*(2 + it), 40);
    EXPECT_EQ(*(v.end() - 1), 40);
    // The postfix forms yield the old position: 20 is read while moving to index 2, then 30 while
    // moving back to 1. The prefix form moves first and reads 10 at index 0.
    EXPECT_EQ(*it++, 20);
    EXPECT_EQ(*it--, 30);
    EXPECT_EQ(*--it, 10);
    EXPECT_EQ(v.end() - v.begin(), v.size());
    EXPECT_TRUE(v.begin() < v.end());
    EXPECT_TRUE(v.end() >= v.begin());

    // Converts a changeable iterator to a const one, still at index 0. Comparison must work with
    // either kind on the left.
    Vector<int>::const_iterator c = it;
    EXPECT_TRUE(c == it);
    EXPECT_TRUE(it == c);
    EXPECT_EQ(v.end() - c, 4);
    // Both stand at index 0, but a position also includes its vector, so equal indexes are not
    // enough.
    EXPECT_NE(v.begin(), intsOf({10}).begin());  // another vector's position
}
