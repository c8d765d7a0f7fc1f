// The calls learners reach for: Vector's initializer list, isEmpty, clear,
// contains, indexOf and set; Map's get with a default, keys and values; and
// every collection written with << as values are written (strings quoted).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "collections/grid.h"
#include "collections/map.h"
#include "collections/queue.h"
#include "collections/set.h"
#include "collections/stack.h"
#include "collections/vector.h"
#include "counted.h"
#include "internals.h"
#include "support/errorof.h"

using detail::CollectionInspector;

namespace {

// Copies the range from begin() to end() into a std::vector, so one EXPECT_EQ checks length, order
// and values together and gtest can print both sides when they differ.
template <typename T>
std::vector<T> contents(const Vector<T>& v) {
    return std::vector<T>(v.begin(), v.end());
}

// Takes a const reference, so temporaries can be passed and each collection's << has to accept a
// const collection.
template <typename C>
std::string textOf(const C& collection) {
    std::ostringstream out;
    out << collection;
    return out.str();
}

}  // namespace

TEST(VectorConveniences, InitializerListsHoldTheListedElements) {
    Vector<int> v = {3, 1, 4, 1, 5};
    // Room is the listed elements plus 100 spare slots, so five elements give the 105 expected
    // below.
    EXPECT_EQ(contents(v), (std::vector<int>{3, 1, 4, 1, 5}));
    // Spare slots as a copy has, so the next 100 appends need no growth.
    EXPECT_EQ(CollectionInspector::capacity(v), 105);
    // Braces list elements; parentheses keep "n copies of a value".
    EXPECT_EQ(contents(Vector<int>{5, 0}), (std::vector<int>{5, 0}));
    EXPECT_EQ(contents(Vector<int>(5, 0)), (std::vector<int>(5, 0)));
    Vector<std::string> words = {"pear", "fig"};
    words.add("kiwi");
    EXPECT_EQ(contents(words), (std::vector<std::string>{"pear", "fig", "kiwi"}));
    // Empty braces pick the default constructor rather than the initializer list one, so this
    // checks a fresh vector: no elements and 100 slots.
    Vector<std::string> none = {};
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(CollectionInspector::capacity(none), 100);
}

TEST(VectorConveniences, SearchAndReplace) {
    Vector<std::string> v = {"b", "a", "b", "c"};
    // "b" stands at 0 and 2, and the first match wins. Once set has replaced index 0, the same
    // search below gives 2.
    EXPECT_EQ(v.indexOf("b"), 0);
    EXPECT_EQ(v.indexOf("c"), 3);
    EXPECT_EQ(v.indexOf("z"), -1);
    EXPECT_TRUE(v.contains("a"));
    EXPECT_FALSE(v.contains("B"));
    v.set(0, "z");
    EXPECT_EQ(contents(v), (std::vector<std::string>{"z", "a", "b", "c"}));
    EXPECT_EQ(v.indexOf("b"), 2);
    // Removed elements linger in their slots; a search must not see them.
    v.remove(3);
    EXPECT_FALSE(v.contains("c"));
    // After the removal the size is 3, so index 3 is the first one out of range: set replaces an
    // element but can't append. Both failed calls must leave the contents as they were.
    EXPECT_EQ(errorOf([&] { v.set(3, "x"); }), "set: index out of range");
    EXPECT_EQ(errorOf([&] { v.set(-1, "x"); }), "set: index out of range");
    EXPECT_EQ(contents(v), (std::vector<std::string>{"z", "a", "b"}));
    EXPECT_FALSE(Vector<int>().contains(0));
}

// clear destroys the elements at once, not when their slots are next used,
// and leaves a vector as good as new. Every slot is a constructed element, so
// the live count is the number of slots.
TEST(VectorConveniences, ClearReleasesTheElements) {
    // The tally is shared by all Counted objects, so the checks compare against this starting
    // value instead of assuming zero.
    int before = Counted::tally().live;
    {
        Vector<Counted> v;
        // 300 elements outgrow the first 100 slots, so the capacity check after clear shows that
        // the larger storage was given up, not just the size reset.
        for (int i = 0; i < 300; i++) v.add(Counted(i));
        v.clear();
        EXPECT_TRUE(v.isEmpty());
        EXPECT_EQ(v.size(), 0);
        EXPECT_EQ(CollectionInspector::capacity(v), 100);
        EXPECT_EQ(Counted::tally().live - before, 100);
        v.add(Counted(7));
        EXPECT_EQ(v.get(0).value, 7);
    }
    // The inner block has ended and destroyed the vector, so a higher count would mean leaked
    // elements and a lower one elements destroyed twice.
    EXPECT_EQ(Counted::tally().live, before);
}

TEST(MapConveniences, GetNeverAddsAnEntry) {
    Map<std::string, int> ages;
    ages.put("ada", 36);
    EXPECT_EQ(ages.get("ada"), 36);
    EXPECT_EQ(ages.get("ada", -1), 36);
    // Without a default, a missing key gives the value type's empty value, here 0 and below "" for
    // strings. The size check afterwards shows that neither lookup of "bob" added an entry.
    EXPECT_EQ(ages.get("bob"), 0);
    EXPECT_EQ(ages.get("bob", -1), -1);
    EXPECT_EQ(ages.size(), 1);
    EXPECT_FALSE(ages.containsKey("bob"));
    EXPECT_FALSE(ages.isEmpty());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_TRUE((Map<std::string, int>().isEmpty()));
    const Map<std::string, std::string> empty;
    EXPECT_EQ(empty.get("x"), "");
    EXPECT_TRUE(empty.keys().isEmpty());
    EXPECT_TRUE(empty.values().isEmpty());
}

TEST(MapConveniences, KeysAndValuesComeInKeyOrder) {
    Map<std::string, int> m;
    m.put("pear", 1);
    m.put("Apple", 2);
    m.put("banana", 3);
    // Capitals sort before small letters, so "Apple" comes first although "pear" was put first.
    // The values follow the same order, so position i in both vectors belongs to one entry.
    EXPECT_EQ(contents(m.keys()), (std::vector<std::string>{"Apple", "banana", "pear"}));
    EXPECT_EQ(contents(m.values()), (std::vector<int>{2, 3, 1}));
    // Copies: changing them leaves the map alone.
    Vector<std::string> keys = m.keys();
    keys.set(0, "zzz");
    EXPECT_TRUE(m.containsKey("Apple"));
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores. The collection is built inside write, when the test
// runs, not when the table is set up.
struct TextCase {
    const char* name;
    std::function<std::string()> write;
    std::string expected;
};

class CollectionText : public testing::TestWithParam<TextCase> {};

TEST_P(CollectionText, IsWrittenAsValuesAre) {
    EXPECT_EQ(GetParam().write(), GetParam().expected);
}

const TextCase textCases[] = {
    {"VectorOfInts",
     [] {
         return textOf(Vector<int>{1, -2, 3});
     },
     "{1, -2, 3}"},
    {"EmptyVector", [] { return textOf(Vector<int>()); }, "{}"},
    {"VectorOfStrings",
     [] {
         return textOf(Vector<std::string>{"a b", "", "say \"hi\"\n"});
     },
     R"({"a b", "", "say \"hi\"\n"})"},
    {"VectorOfDoubles",
     [] {
         // The 2 is stored as a double but written without a decimal point.
         return textOf(Vector<double>{0.5, 2});
     },
     "{0.5, 2}"},
    {"NestedVectors",
     [] {
         return textOf(Vector<Vector<int>>{{1, 2}, {}, {3}});
     },
     "{{1, 2}, {}, {3}}"},
    {"Grid",
     [] {
         Grid<int> g(2, 3);
         // Fills row by row: i = 4 goes to row 1, column 1 and holds 5.
         for (int i = 0; i < 6; i++) g[i / 3][i % 3] = i + 1;
         return textOf(g);
     },
     "{{1, 2, 3}, {4, 5, 6}}"},
    {"GridOfStrings",
     [] {
         Grid<std::string> g(1, 2);
         // Cell (0, 0) is never assigned, so the expected text also shows that new cells hold an
         // empty string.
         g[0][1] = "x";
         return textOf(g);
     },
     R"({{"", "x"}})"},
    {"GridWithoutColumns", [] { return textOf(Grid<int>(2, 0)); }, "{{}, {}}"},
    {"DefaultGrid", [] { return textOf(Grid<int>()); }, "{}"},
    {"StackBottomFirst",
     [] {
         Stack<std::string> s;
         s.push("bottom");
         s.push("top");
         return textOf(s);
     },
     R"({"bottom", "top"})"},
    {"EmptyStack", [] { return textOf(Stack<int>()); }, "{}"},
    // 25 elements after 5 were taken: the ring has grown and wrapped.
    {"QueueFrontFirstAcrossTheRing",
     [] {
         Queue<int> q;
         for (int i = 0; i < 30; i++) q.enqueue(i);
         for (int i = 0; i < 5; i++) q.dequeue();
         for (int i = 30; i < 35; i++) q.enqueue(i);
         // The queue holds 5 to 34 here; taking 20 removes 5 to 24 and leaves ten values.
         for (int i = 0; i < 20; i++) q.dequeue();
         return textOf(q);
     },
     "{25, 26, 27, 28, 29, 30, 31, 32, 33, 34}"},
    {"EmptyQueue", [] { return textOf(Queue<std::string>()); }, "{}"},
    {"MapInKeyOrder",
     [] {
         Map<std::string, int> m;
         m.put("pear", 1);
         m.put("Apple", 2);
         return textOf(m);
     },
     R"({"Apple":2, "pear":1})"},
    {"MapOfStringValues",
     [] {
         Map<int, std::string> m;
         m.put(2, "two");
         m.put(-1, "tab\there");
         return textOf(m);
     },
     R"({-1:"tab\there", 2:"two"})"},
    {"EmptyMap", [] { return textOf(Map<std::string, int>()); }, "{}"},
    {"SetInOrder",
     [] {
         Set<std::string> s;
         // "a" is added twice but must appear once.
         for (const char* x : {"c", "a", "b", "a"}) s.add(x);
         return textOf(s);
     },
     R"({"a", "b", "c"})"},
    {"SetOfInts",
     [] {
         Set<int> s;
         // Order is by number: sorted as text, 10 would come before 7.
         for (int x : {10, -3, 7}) s.add(x);
         return textOf(s);
     },
     "{-3, 7, 10}"},
    {"EmptySet", [] { return textOf(Set<int>()); }, "{}"},
};

// Names each test after its row instead of its index, so a failure points at the row.
INSTANTIATE_TEST_SUITE_P(Collections, CollectionText, testing::ValuesIn(textCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });
