// Set and foreach: ordering, value semantics, a differential run against
// std::set, and the loop's snapshot, passes and release on every way out.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "collections/map.h"
#include "collections/set.h"
#include "counted.h"
#include "internals.h"
#include "runtime/error.h"
// Last: it takes the word `in`.
#include "collections/foreach.h"

namespace {

using StringSet = Set<std::string>;
using SetInspector = detail::MapInspector<std::string, bool>;

// Walks the set with its own iterator instead of foreach, so the Set tests don't depend on the
// loop that the Foreach tests examine. The vector keeps iteration order, so one comparison checks
// both content and order.
std::vector<std::string> elementsOf(const StringSet& s) {
    std::vector<std::string> out;
    for (StringSet::iterator it = s.begin(); it != s.end(); ++it) out.push_back(*it);
    return out;
}

// Adds the items one by one in the order given, which lets a test insert out of order and then
// check the order of iteration.
StringSet setOf(const std::vector<std::string>& items) {
    StringSet s;
    for (const std::string& x : items) s.add(x);
    return s;
}

// The set holds 0 to n-1, so in ascending order the value met on each pass equals the number of
// passes before it. The temporaries are gone on return, so a live count taken afterwards covers
// just the set's own elements.
Set<Counted> countedSet(int n) {
    Set<Counted> s;
    for (int i = 0; i < n; i++) s.add(Counted(i));
    return s;
}

// Leaves the loop by a return from inside the body. With 0 to 7 and a bound of 3, it makes four
// passes and returns 3. When no element reaches the bound the loop runs out and -1 comes back, a
// value countedSet never puts in a set.
int firstAtLeast(const Set<Counted>& s, int bound) {
    foreach (Counted c in s) {
        if (c.value >= bound) return c.value;
    }
    return -1;
}

}  // namespace

TEST(Set, ElementsComeInAscendingOrder) {
    StringSet s = setOf({"c", "a", "b"});
    EXPECT_EQ(elementsOf(s), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Set, AddingPresentAndRemovingAbsentElementsChangesNothing) {
    StringSet s = setOf({"x", "y"});
    s.add("x");
    s.remove("zz");
    EXPECT_EQ(s.size(), 2);
    EXPECT_TRUE(s.contains("x"));
    EXPECT_FALSE(s.contains("zz"));
    s.remove("x");
    EXPECT_FALSE(s.contains("x"));
    EXPECT_EQ(s.size(), 1);
    s.clear();
    EXPECT_EQ(s.size(), 0);
    EXPECT_TRUE(s.begin() == s.end());
}

TEST(Set, CopiesAreIndependent) {
    StringSet s = setOf({"a", "b"});
    StringSet copy(s);
    StringSet assigned;
    // The target starts with an element of its own, so assignment has to discard old contents as
    // well as copy new ones.
    assigned.add("old");
    assigned = s;
    s.add("c");
    s.remove("a");
    EXPECT_EQ(elementsOf(copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(elementsOf(assigned), (std::vector<std::string>{"a", "b"}));
    // Source and target are one object here. An assignment that cleared its target before copying
    // would lose both elements.
    StringSet& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.size(), 2);
}

// The parameter is the random seed, so each seed runs as a test of its own and a failing sequence
// can be repeated with the same standard library.
class SetDifferential : public ::testing::TestWithParam<unsigned> {};

TEST_P(SetDifferential, AgreesWithStdSet) {
    std::mt19937 rng(GetParam());
    StringSet s;
    std::set<std::string> reference;
    for (int step = 0; step < 5000; step++) {
        // One draw picks the operation: 0 to 44 adds, 45 to 84 removes, 85 to 98 looks up, and 99
        // copies, clears and restores. With just 200 possible values, adding a present element and
        // removing an absent one both come up often.
        int op = std::uniform_int_distribution<int>(0, 99)(rng);
        std::string value = std::to_string(std::uniform_int_distribution<int>(0, 199)(rng));
        if (op < 45) {
            s.add(value);
            reference.insert(value);
        } else if (op < 85) {
            s.remove(value);
            reference.erase(value);
        } else if (op < 99) {
            ASSERT_EQ(s.contains(value), reference.count(value) == 1);
            auto expected = reference.lower_bound(value);
            // The result points to the first element not less than the value, or is null when
            // there is none. Order is that of strings, not numbers: in a set of "10" and "9",
            // asking for "2" finds "9" and asking for "95" finds nothing.
            const std::string* found = s.lowerBound(value);
            ASSERT_EQ(found == nullptr, expected == reference.end());
            // A null result means the reference iterator is at its end too, and neither may be
            // dereferenced.
            if (found != nullptr) {
                ASSERT_EQ(*found, *expected);
            }
        } else {
            // The reference is left untouched because this round trip must not change the
            // contents. It fails if clearing the original also empties the copy.
            StringSet copy = s;
            s.clear();
            s = copy;
        }
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " value " << value);
        // The inner structure is checked after every step, lookups included, so damage shows up at
        // the step that caused it and not at some later operation.
        ASSERT_TRUE(SetInspector::check(SetInspector::mapOf(s)));
        ASSERT_EQ(s.size(), static_cast<int>(reference.size()));
        ASSERT_EQ(elementsOf(s), std::vector<std::string>(reference.begin(), reference.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SetDifferential, ::testing::Values(7u, 8u, 9u));

TEST(Foreach, VisitsEveryElementInOrder) {
    StringSet s = setOf({"pear", "apple", "fig"});
    std::vector<std::string> seen;
    foreach (std::string x in s) seen.push_back(x);
    EXPECT_EQ(seen, (std::vector<std::string>{"apple", "fig", "pear"}));
}

TEST(Foreach, AnEmptySetRunsNoPass) {
    // Taken before the set exists and compared while it is still in scope, so the test also
    // requires that an empty set holds no live element.
    int live = Counted::tally().live;
    Set<Counted> empty;
    int passes = 0;
    foreach (Counted c in empty) {
        (void)c;
        passes++;
    }
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(Counted::tally().live, live);
}

TEST(Foreach, WalksASnapshotThatIsReleasedAtTheEnd) {
    Set<Counted> s = countedSet(5);
    // Taken after the set is filled, so its five elements are part of the baseline. Equality after
    // the loop means that the snapshot and the loop variable are gone and the set's own elements
    // remain.
    int live = Counted::tally().live;
    int passes = 0;
    foreach (Counted c in s) {
        // The snapshot's keys are alive beside the set's own and the loop variable.
        EXPECT_GE(Counted::tally().live, live + 5);
        EXPECT_EQ(c.value, passes);
        passes++;
    }
    EXPECT_EQ(passes, 5);
    EXPECT_EQ(Counted::tally().live, live);
}

TEST(Foreach, BreakEndsTheLoopAfterThatPass) {
    Set<Counted> s = countedSet(5);
    int live = Counted::tally().live;
    int passes = 0;
    foreach (Counted c in s) {
        passes++;
        // 0 is the smallest element, so the loop stops with four snapshot elements unvisited, and
        // these must be released too.
        if (c.value == 0) break;
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(Counted::tally().live, live);
}

TEST(Foreach, ContinueGoesOnToTheNextElement) {
    Set<Counted> s = countedSet(6);
    std::vector<int> odd;
    int passes = 0;
    foreach (Counted c in s) {
        // Counted before the continue, so skipped elements are included: six passes, of which
        // three reach the push.
        passes++;
        if (c.value % 2 == 0) continue;
        odd.push_back(c.value);
    }
    EXPECT_EQ(passes, 6);
    EXPECT_EQ(odd, (std::vector<int>{1, 3, 5}));
}

TEST(Foreach, ReturnReleasesTheSnapshot) {
    Set<Counted> s = countedSet(8);
    int live = Counted::tally().live;
    EXPECT_EQ(firstAtLeast(s, 3), 3);
    // No element reaches 100, so this call leaves the loop at its normal end. The live check below
    // then covers both ways out.
    EXPECT_EQ(firstAtLeast(s, 100), -1);
    EXPECT_EQ(Counted::tally().live, live);
}

TEST(Foreach, AnExceptionLeavingTheBodyReleasesTheSnapshot) {
    Set<Counted> s = countedSet(4);
    int live = Counted::tally().live;
    int passes = 0;
    try {
        foreach (Counted c in s) {
            passes++;
            // Thrown on the second pass, with two elements still to come. The FAIL after the loop
            // is reached only if the exception does not get out of it.
            if (c.value == 1) error("stop here");
        }
        FAIL() << "the error did not leave the loop";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.getMessage(), "stop here");
    }
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(Counted::tally().live, live);
}

TEST(Foreach, ChangesToTheCollectionDoNotChangeThePasses) {
    StringSet s = setOf({"b", "d", "f"});
    std::vector<std::string> seen;
    foreach (std::string x in s) {
        seen.push_back(x);
        // The first pass adds "bx" and "ab" and removes "d" and "f", yet both removed elements
        // still get their pass and "bx", which sorts right after "b", gets none. The later passes
        // add "dx", "ad", "fx" and "af", and their removals find nothing.
        s.add(x + "x");
        s.add("a" + x);
        s.remove("d");
        s.remove("f");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "d", "f"}));
    EXPECT_EQ(elementsOf(s), (std::vector<std::string>{"ab", "ad", "af", "b", "bx", "dx", "fx"}));
}

TEST(Foreach, NestedLoopsEachWalkEveryElement) {
    StringSet s = setOf({"x", "y", "z"});
    std::vector<std::string> pairs;
    foreach (std::string a in s) {
        foreach (std::string b in s) {
            // Applies to the inner loop alone, so each of the three outer passes adds two pairs.
            // Both loops walk the same set, and the inner one must not move the outer one's
            // position.
            if (b == "y") continue;
            pairs.push_back(a + b);
        }
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"xx", "xz", "yx", "yz", "zx", "zz"}));
}

TEST(Foreach, TheLoopVariableIsAFreshCopy) {
    StringSet s = setOf({"a", "b"});
    std::vector<std::string> seen;
    foreach (std::string x in s) {
        seen.push_back(x);
        x += "!";
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(elementsOf(s), (std::vector<std::string>{"a", "b"}));
}

TEST(Foreach, TheCollectionExpressionIsEvaluatedOnce) {
    int calls = 0;
    auto make = [&calls]() {
        calls++;
        // Every call builds a new set. A loop that evaluated the expression once for its start and
        // again for its end would compare iterators of two different sets. The temporary also has
        // to last until the final pass.
        return setOf({"p", "q", "r"});
    };
    int passes = 0;
    foreach (std::string x in make()) {
        (void)x;
        passes++;
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(calls, 1);
}

TEST(Foreach, WalksTheKeysOfAMap) {
    Map<std::string, int> m;
    m["two"] = 2;
    m["one"] = 1;
    m["three"] = 3;
    int sum = 0;
    std::string keys;
    // Over a map the loop gives the keys, in ascending order and not in the order of insertion.
    // The body can look each one up in the map while the loop runs.
    foreach (std::string k in m) {
        keys += k + " ";
        sum += m[k];
    }
    EXPECT_EQ(keys, "one three two ");
    EXPECT_EQ(sum, 6);
}
