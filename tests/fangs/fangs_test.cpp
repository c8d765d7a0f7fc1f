// The fang search must give exactly what the direct search over every
// arrangement gives: verdict, fangs, and the fangs left after a failure.
#include "vampire.h"

#include "fangs_baseline.h"
#include "runtime/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fangs are kept even when found is false, since a failed search may still have written to
// them.
struct Outcome {
    bool found;
    int fang1;
    int fang2;
};

Outcome ours(int n) {
    // Starting both sides from the same -1 makes fangs that were never written compare equal, as
    // with odd digit counts, where the direct search returns before touching them.
    Outcome o{false, -1, -1};
    o.found = isVampire(n, o.fang1, o.fang2);
    return o;
}

Outcome direct(int n) {
    Outcome o{false, -1, -1};
    o.found = baseline::isVampire(n, o.fang1, o.fang2);
    return o;
}

void expectSameAsDirect(int n) {
    Outcome a = ours(n);
    Outcome b = direct(n);
    EXPECT_EQ(a.found, b.found) << n;
    // The fangs are compared whatever the verdict. For 1000 the direct search fails with 0 and 1,
    // from its last arrangement "0001".
    EXPECT_EQ(a.fang1, b.fang1) << n;
    EXPECT_EQ(a.fang2, b.fang2) << n;
}

// In rows where found is false the two zeros are only fillers and are not compared.
struct Known {
    int n;
    bool found;
    int fang1;
    int fang2;
};

class KnownNumbers : public testing::TestWithParam<Known> {};

// Order decides which pair is reported: for 1260 every arrangement starting with 1 fails, then
// "2160" gives 21 * 60, before 60 * 21 could be reached.
TEST_P(KnownNumbers, ReportTheFirstArrangementInIndexOrder) {
    const Known& k = GetParam();
    Outcome a = ours(k.n);
    EXPECT_EQ(a.found, k.found);
    if (k.found) {
        EXPECT_EQ(a.fang1, k.fang1);
        EXPECT_EQ(a.fang2, k.fang2);
    }
    // The direct search needs seconds for ten digits; those two are compared below.
    if (k.n < 1000000000) expectSameAsDirect(k.n);
}

// Each test is named after its n, so a number may appear only once in the table.
INSTANTIATE_TEST_SUITE_P(Table, KnownNumbers,
                         testing::Values(Known{1260, true, 21, 60}, Known{1435, true, 41, 35},
                                         Known{1827, true, 87, 21}, Known{1000, false, 0, 0},
                                         Known{126000, true, 210, 600}, Known{125460, true, 246, 510},
                                         Known{102510, true, 201, 510}, Known{1426519237, true, 26321, 54197},
                                         Known{1234567890, false, 0, 0}, Known{10, false, 0, 0}, Known{11, false, 0, 0},
                                         Known{12, false, 0, 0}, Known{21, false, 0, 0}),
                         [](const testing::TestParamInfo<Known>& info) { return std::to_string(info.param.n); });

TEST(IsVampire, OddDigitCountsLeaveTheFangsUntouched) {
    for (int n : {7, 100, 12345, 1000000}) {
        // Two different start values also reveal fangs that were swapped or copied.
        int fang1 = -1, fang2 = -2;
        EXPECT_FALSE(isVampire(n, fang1, fang2)) << n;
        EXPECT_EQ(fang1, -1);
        EXPECT_EQ(fang2, -2);
    }
}

TEST(IsVampire, AgreesWithTheDirectSearchOnEveryFourDigitNumber) {
    for (int n = 1000; n <= 9999; n++) expectSameAsDirect(n);
}

TEST(IsVampire, AgreesWithTheDirectSearchOnSixDigitSamples) {
    // The six-digit vampire numbers near the bottom, and neighbours of each.
    for (int n : {102510, 104260, 105210, 105264, 105750, 108135, 110758, 115672, 116725, 117067, 118440,
                  120600, 123354, 124483, 125248, 125433, 125460, 125500, 100000, 999999, 111111, 100001}) {
        // Neighbours can change the digit count: 100000 - 1 has five digits and 999999 + 1 has
        // seven, so the odd-length exit is compared too.
        for (int m : {n - 1, n, n + 1}) expectSameAsDirect(m);
    }
}

TEST(IsVampire, AgreesWithTheDirectSearchOnTenDigitSamples) {
    // One found late in the order, one that tries every arrangement.
    for (int n : {1426519237, 1234567890}) expectSameAsDirect(n);
}

// With an odd total the first fang gets the shorter half: "126" splits into 1 and 26, and the
// search succeeds at "621" with 6 * 21 = 126.
TEST(FindFangs, HonoursAChosenStartAndOddLengths) {
    struct Call {
        int n;
        std::string chosen;
        std::string remaining;
    };
    const std::vector<Call> calls = {
        {1260, "", "1260"}, {1260, "6", "210"}, {1260, "2", "160"}, {1260, "21", "06"}, {1260, "216", "0"},
        {1260, "2160", ""}, {1260, "1260", ""}, {0, "", "00"},      {0, "0", "12"},     {126, "", "126"},
        {126, "", "612"},   {60, "", "0600"},   {1827, "8", "712"}, {10, "", "010"},
    };
    for (const auto& c : calls) {
        // The quotes keep an empty chosen or remaining visible in a failure message.
        SCOPED_TRACE(std::to_string(c.n) + " '" + c.chosen + "' '" + c.remaining + "'");
        int a1 = -1, a2 = -1, b1 = -1, b2 = -1;
        bool a = findFangs(c.n, c.chosen, c.remaining, a1, a2);
        bool b = baseline::findFangs(c.n, c.chosen, c.remaining, b1, b2);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a1, b1);
        EXPECT_EQ(a2, b2);
    }
}

}  // namespace
