// Vector: order of elements, capacities, value semantics and slot handling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collections/vector.h"
#include "counted.h"
#include "internals.h"

using detail::CollectionInspector;

namespace {

// Reads by index up to size(), so spare slots beyond the last element never show up in a
// comparison.
std::vector<std::string> contents(const Vector<std::string>& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.size(); i++) out.push_back(v.get(i));
    return out;
}

Vector<std::string> made(const std::vector<std::string>& items) {
    Vector<std::string> v;
    for (const std::string& s : items) v.add(s);
    return v;
}

}  // namespace

TEST(Vector, InsertAndRemoveKeepTheOrder) {
    Vector<std::string> v = made({"a", "b", "c"});
    v.remove(0);
    EXPECT_EQ(contents(v), (std::vector<std::string>{"b", "c"}));
    // Inserting at 1 moves "c" up one place and leaves "b" where it is.
    v.insert(1, "x");
    EXPECT_EQ(contents(v), (std::vector<std::string>{"b", "x", "c"}));
    // An index equal to the size is allowed and appends.
    v.insert(v.size(), "end");
    v.insert(0, "front");
    EXPECT_EQ(contents(v), (std::vector<std::string>{"front", "b", "x", "c", "end"}));
    v.remove(v.size() - 1);
    // With "end" gone, index 2 is "x", and "c" moves down to fill the gap.
    v.remove(2);
    EXPECT_EQ(contents(v), (std::vector<std::string>{"front", "b", "c"}));
    v[1] = "B";
    EXPECT_EQ(v.get(1), "B");
}

TEST(Vector, FailedInsertLeavesTheElements) {
    Vector<std::string> v = made({"a", "b"});
    // These are the nearest indexes outside the allowed range, which for two elements runs from 0
    // to 2.
    for (int index : {-1, 3}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(v.insert(index, "x"), ErrorException);
        EXPECT_EQ(contents(v), (std::vector<std::string>{"a", "b"}));
    }
}

TEST(Vector, FailedInsertOnAFullVectorHasGrownButKeepsItsElements) {
    Vector<int> v;
    for (int i = 0; i < 100; i++) v.add(i);
    ASSERT_EQ(CollectionInspector::capacity(v), 100);
    // The vector is full and 101 is one past the last allowed index. The array grows before the
    // index is refused, so the capacity stays doubled after the error while size and elements are
    // as before.
    EXPECT_THROW(v.insert(101, 7), ErrorException);
    EXPECT_EQ(CollectionInspector::capacity(v), 200);
    ASSERT_EQ(v.size(), 100);
    for (int i = 0; i < 100; i++) EXPECT_EQ(v[i], i);
}

TEST(Vector, CapacityDoublesAfterEveryHundredAndItsMultiples) {
    Counted::reset();
    {
        Vector<Counted> v;
        EXPECT_EQ(CollectionInspector::capacity(v), 100);
        EXPECT_EQ(Counted::tally().defaults, 100);
        struct Step {
            int size;
            int capacity;
            int defaults;
        };
        // Defaults count every slot ever allocated: growth builds a whole new array.
        const Step steps[] = {{100, 100, 100}, {101, 200, 300}, {200, 200, 300}, {201, 400, 700}};
        for (const Step& step : steps) {
            while (v.size() < step.size) v.add(Counted(v.size()));
            SCOPED_TRACE(step.size);
            EXPECT_EQ(CollectionInspector::capacity(v), step.capacity);
            EXPECT_EQ(Counted::tally().defaults, step.defaults);
        }
        for (int i = 0; i < v.size(); i++) ASSERT_EQ(v[i].value, i);
    }
    EXPECT_EQ(Counted::tally().live, 0);
}

TEST(Vector, GrowthMovesElementsByAssignmentInIndexOrder) {
    Vector<Counted> v;
    for (int i = 0; i < 100; i++) v.add(Counted(i));
    // Reset after the filling, so the assignments and default constructions counted below belong
    // to the single add that makes the array grow.
    Counted::reset();
    v.add(Counted(100));
    // 100 moved slots plus the new element.
    EXPECT_EQ(Counted::tally().assignments, 101);
    EXPECT_EQ(Counted::tally().defaults, 200);
    // The old array is gone: only the 200 new slots are alive.
    EXPECT_EQ(Counted::tally().live, 200);
}

TEST(Vector, CopiesHoldTheirElementsAndAHundredSpareSlots) {
    Vector<Counted> source;
    for (int i = 0; i < 7; i++) source.add(Counted(i));
    Counted::reset();
    Vector<Counted> copy(source);
    // A copy gets its size plus 100 slots, here 7 + 100. All 107 are default-constructed, but only
    // the seven elements are assigned.
    EXPECT_EQ(CollectionInspector::capacity(copy), 107);
    EXPECT_EQ(Counted::tally().defaults, 107);
    EXPECT_EQ(Counted::tally().assignments, 7);
    EXPECT_NE(CollectionInspector::slots(copy), CollectionInspector::slots(source));

    // The source is changed in three ways, by a write in place, an append and a removal. The copy
    // must still hold 0 to 6.
    source[0].value = 99;
    source.add(Counted(7));
    source.remove(1);
    ASSERT_EQ(copy.size(), 7);
    for (int i = 0; i < 7; i++) EXPECT_EQ(copy[i].value, i);

    Vector<Counted> assigned;
    assigned.add(Counted(-1));
    assigned = copy;
    // Assignment allocates by the same rule as copying, so the target gets 107 slots in place of
    // the 100 it had.
    EXPECT_EQ(CollectionInspector::capacity(assigned), 107);
    copy[3].value = -3;
    EXPECT_EQ(assigned[3].value, 3);
}

TEST(Vector, SelfAssignmentChangesNothing) {
    Vector<std::string> v = made({"a", "b", "c"});
    // The address is kept to show that self-assignment does not reallocate. Going through a real
    // copy would give a new array with 103 slots.
    const std::string* slots = CollectionInspector::slots(v);
    Vector<std::string>& same = v;
    v = same;
    EXPECT_EQ(contents(v), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(CollectionInspector::slots(v), slots);
    EXPECT_EQ(CollectionInspector::capacity(v), 100);
}

TEST(Vector, CopiesOfAValueFillExactlyTheirSlots) {
    Vector<std::string> v(3, "z");
    // This constructor leaves no spare slots, unlike a copy, so the very next add doubles the
    // array from 3 to 6.
    EXPECT_EQ(CollectionInspector::capacity(v), 3);
    EXPECT_EQ(contents(v), (std::vector<std::string>{"z", "z", "z"}));
    v.add("w");
    EXPECT_EQ(CollectionInspector::capacity(v), 6);
    EXPECT_EQ(contents(v), (std::vector<std::string>{"z", "z", "z", "w"}));
}

TEST(Vector, AVectorOfNoCopiesGrowsWithinItsArray) {
    // Doubling a capacity of zero would never make room. The final capacity of 200 is what a start
    // with 100 slots gives after one doubling.
    Vector<int> v(0, 5);
    EXPECT_EQ(v.size(), 0);
    for (int i = 0; i < 150; i++) v.add(i);
    EXPECT_EQ(CollectionInspector::capacity(v), 200);
    for (int i = 0; i < 150; i++) ASSERT_EQ(v[i], i);
}

TEST(Vector, DestructionReleasesEverySlot) {
    Counted::reset();
    {
        Vector<Counted> v;
        // Growth for 250 elements leaves 400 slots, and the copy has 350. Release has to go by the
        // slots allocated, not by the number of elements.
        for (int i = 0; i < 250; i++) v.add(Counted(i));
        Vector<Counted> copy = v;
        copy.remove(0);
    }
    EXPECT_EQ(Counted::tally().live, 0);
}
