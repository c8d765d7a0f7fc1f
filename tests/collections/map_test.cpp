// Map: AVL shapes after the rotation cases, entries, iteration, value
// semantics, and a random differential run against std::map with the full
// invariant check after every operation.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "collections/map.h"
#include "counted.h"
#include "internals.h"

namespace {

using StringMap = Map<std::string, int>;
using Inspector = detail::MapInspector<std::string, int>;

// Gives the inspector the text of a key for its shape string; the keys are strings already, so
// they go in unchanged.
std::string keyText(const std::string& key) {
    return key;
}

// The whole tree as one line of text, so a single comparison covers keys, links and balances. A
// balance is right height minus left height: e1(-,f0) has only a right child, b-1(a0,-) only a
// left one.
std::string shapeOf(const StringMap& m) {
    return Inspector::shape(m, keyText);
}

// Walks with begin, end, ++ and * only, so the result is what a caller's loop would see,
// independent of the inspector.
std::vector<std::string> keysOf(const StringMap& m) {
    std::vector<std::string> keys;
    for (StringMap::iterator it = m.begin(); it != m.end(); ++it) keys.push_back(*it);
    return keys;
}

// Adds one entry per letter, in the order given, because the insertion order decides which
// rotations happen. The value is the letter's own character code, which lets later tests tell an
// untouched entry from a changed one.
StringMap withKeys(const std::string& letters) {
    StringMap m;
    for (char c : letters) m.put(std::string(1, c), c);
    return m;
}

struct ShapeCase {
    const char* name;
    const char* inserted;
    // Letters removed one at a time from left to right after all insertions; an empty string
    // removes nothing.
    const char* removed;
    // The expected text from shapeOf; a tree without nodes is "-".
    const char* shape;
};

// Shapes are key, balance, and (left,right) below nodes with children.
const ShapeCase shapeCases[] = {
    {"SingleLeftRotation", "abc", "", "b0(a0,c0)"},
    {"SingleRightRotation", "cba", "", "b0(a0,c0)"},
    {"LeftRightRotation", "cab", "", "b0(a0,c0)"},
    {"RightLeftRotation", "acb", "", "b0(a0,c0)"},
    {"DoubleRotationGrandchildLeftHeavy", "ebfadc", "", "d0(b0(a0,c0),e1(-,f0))"},
    {"DoubleRotationGrandchildRightHeavy", "ebfacd", "", "c0(b-1(a0,-),e0(d0,f0))"},
    {"MirrorDoubleGrandchildLeftHeavy", "beafdc", "", "d0(b0(a0,c0),e1(-,f0))"},
    {"MirrorDoubleGrandchildRightHeavy", "beafcd", "", "c0(b-1(a0,-),e0(d0,f0))"},
    {"RemovedTwoChildNodeTakesGreatestLeftKey", "bac", "b", "a1(-,c0)"},
    {"RemovalRotatesLeftOverLevelChild", "badce", "a", "d-1(b1(-,c0),e0)"},
    {"RemovalRotatesRightOverLevelChild", "dbeac", "e", "b1(a0,d-1(c0,-))"},
    {"RemovalDoubleRotation", "dbec", "e", "c0(b0,d0)"},
    {"RemovingAnAbsentKeyChangesNothing", "abc", "z", "b0(a0,c0)"},
    {"RemovingEverything", "abcdefg", "dbfaceg", "-"},
};

// gtest finds this by the argument's namespace, so it has to stay in the same one as ShapeCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class MapShape : public ::testing::TestWithParam<ShapeCase> {};

}  // namespace

TEST_P(MapShape, MatchesTheBalancedTree) {
    const ShapeCase& c = GetParam();
    StringMap m = withKeys(c.inserted);
    // For "badce" without "a": b(a,d(c,e)) loses its left leaf, b leans right by 2 over a level d,
    // and one left rotation gives d-1(b1(-,c0),e0).
    for (char k : std::string(c.removed)) m.remove(std::string(1, k));
    EXPECT_EQ(shapeOf(m), c.shape);
    // The shape shows what the balances say; the inspector's check tests the tree's invariants as
    // well.
    EXPECT_TRUE(Inspector::check(m));
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MapShape, ::testing::ValuesIn(shapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The letters build a full tree of seven with d at the root. Removing d must keep the root node at
// its address and put c's key and value into it, while c's old node goes.
TEST(Map, RemovingANodeWithTwoChildrenMovesTheGreatestLeftEntryIntoIt) {
    StringMap m = withKeys("dbfaceg");
    const void* root = Inspector::root(m);
    // Differs from the value withKeys gave c, so the check below proves that the current value
    // moved along with the key.
    m["c"] = 33;
    m.remove("d");
    EXPECT_EQ(Inspector::root(m), root);
    EXPECT_EQ(shapeOf(m), "c0(b-1(a0,-),f0(e0,g0))");
    EXPECT_EQ(m["c"], 33);
    EXPECT_EQ(m.size(), 6);
}

TEST(Map, IndexingAnAbsentKeyAddsADefaultValue) {
    StringMap m;
    // Asking with containsKey must not add the key, which the size of 0 confirms before the first
    // indexing does add it.
    EXPECT_FALSE(m.containsKey("x"));
    EXPECT_EQ(m.size(), 0);
    EXPECT_EQ(m["x"], 0);
    EXPECT_EQ(m.size(), 1);
    EXPECT_TRUE(m.containsKey("x"));
    m["x"] = 5;
    EXPECT_EQ(m["x"], 5);
    EXPECT_EQ(m.size(), 1);

    // The added value is value-initialised for other types too: a null pointer and false, not
    // leftover memory.
    Map<std::string, int*> pointers;
    EXPECT_EQ(pointers["p"], nullptr);
    Map<std::string, bool> flags;
    EXPECT_FALSE(flags["f"]);
}

TEST(Map, PutReplacesThePresentValue) {
    StringMap m;
    m.put("k", 1);
    m.put("k", 2);
    EXPECT_EQ(m.size(), 1);
    EXPECT_EQ(m["k"], 2);
}

// Every "k..." key sorts before "m", so all 500 insertions land to its left and force rotations
// around its node. The reference stays valid only if rotations relink nodes and leave entries
// where they are.
TEST(Map, ReferencesSurviveInsertionsAndRotations) {
    StringMap m;
    int& value = m["m"];
    for (int i = 0; i < 500; i++) m.put("k" + std::to_string(i), i);
    value = 77;
    EXPECT_EQ(m["m"], 77);
    EXPECT_TRUE(Inspector::check(m));
}

TEST(Map, IteratesInByteOrder) {
    StringMap m;
    // Capital letters come before small ones in byte order, so "Apple" is first although it is
    // inserted second.
    for (const char* k : {"pear", "Apple", "banana"}) m.put(k, 1);
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"Apple", "banana", "pear"}));
    StringMap empty;
    EXPECT_TRUE(empty.begin() == empty.end());
}

TEST(Map, IteratorCopiesAdvanceIndependently) {
    StringMap m = withKeys("dbfaceg");
    StringMap::iterator a = m.begin();
    ++a;
    StringMap::iterator b = a;
    ++b;
    ++b;
    EXPECT_EQ(*a, "b");
    EXPECT_EQ(*b, "d");
    EXPECT_FALSE(a == b);
    ++a;
    ++a;
    EXPECT_TRUE(a == b);
    // Iterators of two maps differ even when they stand on equal keys, since each map has its own
    // nodes.
    StringMap other = m;
    EXPECT_FALSE(m.begin() == other.begin());
}

TEST(Map, CopiesKeepTheirEntriesAndShape) {
    // On the heap so that the source can be destroyed while its copies live on; a node shared with
    // a copy would then be read after its release.
    StringMap* source = new StringMap(withKeys("dbfaceg"));
    StringMap copy(*source);
    StringMap assigned;
    assigned.put("old", 1);
    assigned = *source;
    EXPECT_EQ(shapeOf(copy), shapeOf(*source));
    EXPECT_EQ(shapeOf(assigned), shapeOf(*source));

    source->remove("d");
    (*source)["a"] = -1;
    // The copy still has the letter's code from withKeys, not the -1 written to the source.
    EXPECT_EQ(copy["a"], 'a');
    source->clear();
    EXPECT_EQ(source->size(), 0);
    delete source;
    EXPECT_EQ(keysOf(copy), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
    EXPECT_EQ(keysOf(assigned), keysOf(copy));
    EXPECT_FALSE(assigned.containsKey("old"));
    EXPECT_TRUE(Inspector::check(copy));
}

TEST(Map, SelfAssignmentChangesNothing) {
    StringMap m = withKeys("abcde");
    const void* root = Inspector::root(m);
    // The second name makes this a true assignment of m to itself. An unchanged root address shows
    // that the nodes were kept, not freed and built again.
    StringMap& same = m;
    m = same;
    EXPECT_EQ(Inspector::root(m), root);
    EXPECT_EQ(m.size(), 5);
    EXPECT_EQ(shapeOf(m), "b1(a0,d0(c0,e0))");
}

TEST(Map, ClearKeepsTheComparatorAndTheMapUsable) {
    StringMap m = withKeys("abc");
    m.clear();
    EXPECT_EQ(m.size(), 0);
    EXPECT_TRUE(m.begin() == m.end());
    // Inserted in descending order, so the walk below shows that the ordering still works after
    // clear.
    m.put("z", 1);
    m.put("y", 2);
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"y", "z"}));
}

TEST(Map, EveryNodeAndValueIsReleased) {
    Counted::reset();
    {
        // The inner block destroys both maps before the tally is read. Until then values are
        // created by indexing, copying and assigning, and released by remove, clear and the
        // destructors.
        Map<std::string, Counted> m;
        for (int i = 0; i < 200; i++) m["k" + std::to_string(i)] = Counted(i);
        Map<std::string, Counted> copy = m;
        for (int i = 0; i < 200; i += 3) m.remove("k" + std::to_string(i));
        copy.clear();
        copy = m;
    }
    EXPECT_EQ(Counted::tally().live, 0);
}

TEST(MapComparator, TemplateComparatorAsksItsFunctionAndClones) {
    using IntMap = Map<int, int>;
    // With std::greater the order is reversed: 2 counts as less than 1, and equal keys are not
    // less than each other.
    IntMap::TemplateComparator<std::greater<int>>* cmp = new IntMap::TemplateComparator<std::greater<int>>();
    EXPECT_TRUE(cmp->lessThan(2, 1));
    EXPECT_FALSE(cmp->lessThan(1, 2));
    EXPECT_FALSE(cmp->lessThan(1, 1));
    IntMap::Comparator* clone = cmp->clone();
    // The original goes first, so the clone must carry its own function object. The caller owns
    // both and deletes each.
    delete cmp;
    EXPECT_TRUE(clone->lessThan(5, 3));
    delete clone;
}

// Thousands of random operations, each applied to the map and to std::map,
// with contents, iteration order, keys(), values(), get and every tree
// invariant compared after each.
class MapDifferential : public ::testing::TestWithParam<unsigned> {};

TEST_P(MapDifferential, AgreesWithStdMap) {
    std::mt19937 rng(GetParam());
    // Few keys against 6000 steps, so that puts often meet a present key and removals often hit
    // one.
    const int keySpace = 300;
    auto randomKey = [&]() { return "k" + std::to_string(std::uniform_int_distribution<int>(0, keySpace - 1)(rng)); };
    StringMap m;
    std::map<std::string, int> reference;
    for (int step = 0; step < 6000; step++) {
        // One draw out of 1000 picks the operation: 35% put, 10% assign by index, 5% read by
        // index, 35% remove, 14% look up, 0.8% copy, 0.2% clear. Clearing is rare so that the tree
        // has time to grow.
        int op = std::uniform_int_distribution<int>(0, 999)(rng);
        std::string key = randomKey();
        int value = std::uniform_int_distribution<int>(-1000, 1000)(rng);
        if (op < 350) {
            m.put(key, value);
            reference[key] = value;
        } else if (op < 450) {
            m[key] = value;
            reference[key] = value;
        } else if (op < 500) {
            // Reading by index adds an absent key with 0, in both maps alike, so they stay in
            // step.
            ASSERT_EQ(m[key], reference[key]);
        } else if (op < 850) {
            m.remove(key);
            reference.erase(key);
        } else if (op < 990) {
            ASSERT_EQ(m.containsKey(key), reference.count(key) == 1);
            // -5000 lies outside the stored range of -1000 to 1000, so a returned default can't be
            // mistaken for a value. The count guards reference[key], which would otherwise add the
            // key.
            ASSERT_EQ(m.get(key, -5000), reference.count(key) == 1 ? reference[key] : -5000);
            ASSERT_EQ(m.get(key), reference.count(key) == 1 ? reference[key] : 0);
        } else if (op < 998) {
            StringMap copy(m);
            StringMap assigned;
            assigned = m;
            // Changes to the two copies must not reach m; the comparisons after the branches would
            // show it.
            copy.remove(key);
            assigned.put(key, value + 1);
            ASSERT_TRUE(Inspector::check(copy));
            ASSERT_TRUE(Inspector::check(assigned));
            m = step % 2 == 0 ? m : StringMap(m);
        } else {
            m.clear();
            reference.clear();
        }
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " key " << key);
        ASSERT_TRUE(Inspector::check(m));
        ASSERT_EQ(m.size(), static_cast<int>(reference.size()));
        std::vector<std::pair<std::string, int>> expected(reference.begin(), reference.end());
        ASSERT_EQ(Inspector::entries(m), expected);
        std::vector<std::string> expectedKeys;
        for (const auto& entry : reference) expectedKeys.push_back(entry.first);
        ASSERT_EQ(keysOf(m), expectedKeys);
        Vector<std::string> keys = m.keys();
        Vector<int> values = m.values();
        // Sizes are compared first, because the loop uses the index of keys on values and expected
        // too.
        ASSERT_EQ(keys.size(), static_cast<int>(expected.size()));
        ASSERT_EQ(values.size(), static_cast<int>(expected.size()));
        for (int i = 0; i < keys.size(); i++) {
            ASSERT_EQ(keys[i], expected[static_cast<std::size_t>(i)].first);
            ASSERT_EQ(values[i], expected[static_cast<std::size_t>(i)].second);
        }
        ASSERT_EQ(m.isEmpty(), reference.empty());
    }
}

// Each seed is a separate run of 6000 steps starting from an empty map.
INSTANTIATE_TEST_SUITE_P(Seeds, MapDifferential, ::testing::Values(1u, 2u, 3u, 20240601u));
