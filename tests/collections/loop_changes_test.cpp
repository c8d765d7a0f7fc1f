// A Map or Set changed inside a range-for over it: every change of its keys
// is reported at the next step of the loop with one clear message, instead of
// a stale walk over moved or freed nodes; changing values, and adding what is
// already there, keeps the loop going.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collections/map.h"
#include "collections/set.h"
#include "support/errorof.h"

namespace {

const char* const MAP_CHANGED = "iterator: Map changed during iteration";
const char* const SET_CHANGED = "iterator: Set changed during iteration";

Map<std::string, int> fruitMap() {
    Map<std::string, int> m;
    for (const char* k : {"apple", "banana", "cherry", "damson", "elder", "fig", "grape"}) m.put(k, 1);
    return m;
}

Set<std::string> fruitSet() {
    Set<std::string> s;
    for (const char* k : {"apple", "banana", "cherry", "damson", "elder", "fig", "grape"}) s.add(k);
    return s;
}

// Walks the seven fruits of c with a range-for and changes c when the loop
// stands on damson: the loop either raises `message` right after that pass
// or, for a null message, runs through all seven.
template <typename C>
void expectLoopOutcome(C c, const std::function<void(C&, const std::string&)>& change, const char* message) {
    std::vector<std::string> seen;
    std::string raised = errorOf([&] {
        for (std::string x : c) {
            seen.push_back(x);
            if (x == "damson") change(c, x);
        }
    });
    if (message == nullptr) {
        EXPECT_EQ(raised, "(no error)");
        EXPECT_EQ(seen.size(), 7u);
    } else {
        EXPECT_EQ(raised, message);
        EXPECT_EQ(seen.back(), "damson");
    }
}

struct MapChange {
    const char* name;
    std::function<void(Map<std::string, int>&, const std::string& key)> change;
    const char* message;  // nullptr: the loop runs to its end
};

class MapChangedInLoop : public testing::TestWithParam<MapChange> {};

TEST_P(MapChangedInLoop, IsReportedAtTheNextStep) {
    expectLoopOutcome(fruitMap(), GetParam().change, GetParam().message);
}

const MapChange mapChanges[] = {
    {"RemoveTheCurrentKey", [](Map<std::string, int>& m, const std::string& k) { m.remove(k); }, MAP_CHANGED},
    {"RemoveEveryKey",
     [](Map<std::string, int>& m, const std::string&) {
         for (const char* k : {"apple", "banana", "cherry", "damson", "elder", "fig", "grape"}) m.remove(k);
     },
     MAP_CHANGED},
    {"AddAKey", [](Map<std::string, int>& m, const std::string&) { m.put("zucchini", 2); }, MAP_CHANGED},
    {"AddAKeyByIndexing", [](Map<std::string, int>& m, const std::string&) { m["avocado"]; }, MAP_CHANGED},
    {"Clear", [](Map<std::string, int>& m, const std::string&) { m.clear(); }, MAP_CHANGED},
    {"AssignAnotherMap", [](Map<std::string, int>& m, const std::string&) { m = Map<std::string, int>(); },
     MAP_CHANGED},
    {"RemoveAnAbsentKey", [](Map<std::string, int>& m, const std::string&) { m.remove("kiwi"); }, nullptr},
    {"ChangeTheValue", [](Map<std::string, int>& m, const std::string& k) { m[k] = 5; }, nullptr},
    {"PutAPresentKey", [](Map<std::string, int>& m, const std::string&) { m.put("apple", 7); }, nullptr},
    {"AssignItself",
     [](Map<std::string, int>& m, const std::string&) {
         Map<std::string, int>& same = m;
         m = same;
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Map, MapChangedInLoop, testing::ValuesIn(mapChanges),
                         [](const testing::TestParamInfo<MapChange>& info) { return info.param.name; });

struct SetChange {
    const char* name;
    std::function<void(Set<std::string>&, const std::string& element)> change;
    const char* message;
};

class SetChangedInLoop : public testing::TestWithParam<SetChange> {};

TEST_P(SetChangedInLoop, IsReportedAtTheNextStep) {
    expectLoopOutcome(fruitSet(), GetParam().change, GetParam().message);
}

const SetChange setChanges[] = {
    {"RemoveTheCurrentElement", [](Set<std::string>& s, const std::string& x) { s.remove(x); }, SET_CHANGED},
    {"AddAnElement", [](Set<std::string>& s, const std::string&) { s.add("zucchini"); }, SET_CHANGED},
    {"Clear", [](Set<std::string>& s, const std::string&) { s.clear(); }, SET_CHANGED},
    {"AssignAnotherSet", [](Set<std::string>& s, const std::string&) { s = Set<std::string>(); }, SET_CHANGED},
    {"AddAPresentElement", [](Set<std::string>& s, const std::string& x) { s.add(x); }, nullptr},
    {"RemoveAnAbsentElement", [](Set<std::string>& s, const std::string&) { s.remove("kiwi"); }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Set, SetChangedInLoop, testing::ValuesIn(setChanges),
                         [](const testing::TestParamInfo<SetChange>& info) { return info.param.name; });

// A change seen by one iterator is seen by every iterator made before it,
// also by one only dereferenced; an iterator made after the change walks the
// new contents, and the end stays the place that ends a loop.
TEST(LoopChanges, IteratorsMadeBeforeAChangeReportIt) {
    Map<std::string, int> m = fruitMap();
    Map<std::string, int>::iterator early = m.begin();
    m.remove("apple");
    EXPECT_EQ(errorOf([&] { *early; }), MAP_CHANGED);
    EXPECT_EQ(errorOf([&] { ++early; }), MAP_CHANGED);
    Map<std::string, int>::iterator late = m.begin();
    EXPECT_EQ(*late, "banana");
    int steps = 0;
    for (; late != m.end(); ++late) steps++;
    EXPECT_EQ(steps, 6);
    // Without a change the end still reports what an empty stack does.
    EXPECT_EQ(errorOf([&] { *m.end(); }), "peek: Attempting to peek at an empty stack");
    EXPECT_EQ(errorOf([&] { ++late; }), "pop: Attempting to pop an empty stack");
}

}  // namespace
