/*
 * Pins the random functions to exact values worked out from a known state sequence. The generator
 * is shared state, so a test that expects particular numbers calls setRandomSeed first, and each
 * further draw moves the sequence on. Reals, integers and chances are all derived from the same
 * fractions.
 */
#include "text/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The states after seed 1 are 1103527590, 2524885223, 662824084, 3295386429,
// 4182499122, 2516284547; each fraction is the low 31 bits over 2^31.
const std::vector<double> FRACTIONS_AFTER_SEED_1 = {
    1103527590.0 / 2147483648.0,
    (2524885223.0 - 2147483648.0) / 2147483648.0,
    662824084.0 / 2147483648.0,
    (3295386429.0 - 2147483648.0) / 2147483648.0,
    (4182499122.0 - 2147483648.0) / 2147483648.0,
    (2516284547.0 - 2147483648.0) / 2147483648.0,
};

TEST(Random, FollowsTheGeneratorFromSeedOne) {
    setRandomSeed(1);
    for (double fraction : FRACTIONS_AFTER_SEED_1) EXPECT_DOUBLE_EQ(randomReal(0, 1), fraction);
    setRandomSeed(1);
    std::vector<int> digits;
    // Each digit is floor(10 * fraction): 0.51387 gives 5, 0.17574 gives 1.
    for (size_t i = 0; i < FRACTIONS_AFTER_SEED_1.size(); i++) digits.push_back(randomInteger(0, 9));
    EXPECT_EQ(digits, (std::vector<int>{5, 1, 3, 5, 9, 1}));
}

TEST(Random, ZeroAndNegativeSeedsActAsOne) {
    for (int seed : {0, -7, INT_MIN}) {
        SCOPED_TRACE(seed);
        setRandomSeed(seed);
        EXPECT_DOUBLE_EQ(randomReal(0, 1), FRACTIONS_AFTER_SEED_1[0]);
    }
}

TEST(Random, IntegerFormulaHoldsAtTheEdges) {
    setRandomSeed(1);
    // floor(INT_MIN + 2^32 * d) with d = 1103527590 / 2^31.
    EXPECT_EQ(randomInteger(INT_MIN, INT_MAX), 59571532);
    setRandomSeed(1);
    // Reversed bounds give a width of 3 - 5 + 1 = -1, so floor(5 - 0.51387) = 4.
    EXPECT_EQ(randomInteger(5, 3), 4);
    setRandomSeed(1);
    EXPECT_EQ(randomInteger(INT_MAX, INT_MIN), -59571532);
    setRandomSeed(99);
    for (int i = 0; i < 1000; i++) {
        EXPECT_EQ(randomInteger(3, 3), 3);
        int any = randomInteger(INT_MIN, INT_MAX);
        (void)any;
        double r = randomReal(0, 1);
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
}

TEST(Random, ChanceUsesOneDrawAndClampsAtTheEnds) {
    setRandomSeed(1);
    EXPECT_FALSE(randomChance(0.5));  // 0.51387 is not below 0.5
    // Passing here shows that the first call consumed exactly one state.
    EXPECT_TRUE(randomChance(0.5));   // 0.17574
    setRandomSeed(5);
    // Fractions lie in [0, 1), so all are below 1.0 and none is below 0.0.
    for (int i = 0; i < 200; i++) {
        EXPECT_TRUE(randomChance(1.0));
        EXPECT_FALSE(randomChance(0.0));
    }
}

TEST(Random, SameSeedSameSequence) {
    std::vector<int> first, second;
    setRandomSeed(42);
    for (int i = 0; i < 50; i++) first.push_back(randomInteger(-1000, 1000));
    setRandomSeed(42);
    for (int i = 0; i < 50; i++) second.push_back(randomInteger(-1000, 1000));
    EXPECT_EQ(first, second);
}

}  // namespace
