// Geometry values, angle helpers and colour texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "graphics/gcolor.h"
#include "graphics/gtypes.h"
#include "runtime/error.h"
#include "support/errorof.h"

namespace {

TEST(GRectangleTest, ContainsLeftAndTopEdgesButNotRightAndBottom) {
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {
        {10, 20, true},    {39.9, 59.9, true}, {40, 20, false}, {10, 60, false},
        {9.99, 30, false}, {20, 19.99, false}, {25, 40, true},
    };
    // Left and top are 10 and 20, width and height 30 and 40, so x runs from 10 up to but not
    // including 40 and y from 20 up to but not including 60. That puts (39.9, 59.9) inside and
    // (40, 20) outside.
    GRectangle r(10, 20, 30, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(GPoint(c.x, c.y).toString());
        // Both overloads of contains must agree on the same point.
        EXPECT_EQ(r.contains(c.x, c.y), c.inside);
        EXPECT_EQ(r.contains(GPoint(c.x, c.y)), c.inside);
    }
}

TEST(GRectangleTest, EmptyWhenASideIsZeroOrNegative) {
    EXPECT_TRUE(GRectangle(0, 0, 0, 5).isEmpty());
    EXPECT_TRUE(GRectangle(0, 0, -3, 5).isEmpty());
    EXPECT_TRUE(GRectangle(0, 0, 5, -1).isEmpty());
    EXPECT_TRUE(GRectangle().isEmpty());
    EXPECT_FALSE(GRectangle(-5, -5, 0.5, 0.5).isEmpty());
    // A negative width is not turned around: -1 lies between -3 and 0, yet an empty rectangle
    // contains no point.
    EXPECT_FALSE(GRectangle(0, 0, -3, 5).contains(-1, 1));
}

// The first field that differs decides and later ones no longer count: (1, 3) is greater than (0,
// 100) because 1 > 0, and width 4 beats width 3 although its height is 0 against 5.
TEST(GeometryTest, ComparisonIsLexicographicInFieldOrder) {
    EXPECT_TRUE(GPoint(1, 2) < GPoint(1, 3));
    EXPECT_TRUE(GPoint(1, 3) > GPoint(0, 100));
    EXPECT_TRUE(GPoint(1, 3) <= GPoint(1, 3));
    EXPECT_TRUE(GPoint(1, 3) >= GPoint(1, 3));
    EXPECT_FALSE(GPoint(1, 3) < GPoint(1, 3));
    EXPECT_TRUE(GPoint(1, 3) != GPoint(3, 1));
    EXPECT_TRUE(GDimension(2, 0) > GDimension(1, 9));
    EXPECT_TRUE(GDimension(2, 0) == GDimension(2, 0));
    EXPECT_TRUE(GRectangle(1, 2, 3, 4) < GRectangle(1, 2, 3, 5));
    EXPECT_TRUE(GRectangle(1, 2, 4, 0) > GRectangle(1, 2, 3, 5));
    EXPECT_TRUE(GRectangle(1, 2, 3, 4) == GRectangle(1, 2, 3, 4));
    EXPECT_FALSE(GRectangle(1, 2, 3, 4) >= GRectangle(1, 2, 3, 4.5));
}

TEST(GeometryTest, TextFormsUseRealToString) {
    EXPECT_EQ(GPoint(3, 4.5).toString(), "(3, 4.5)");
    EXPECT_EQ(GPoint().toString(), "(0, 0)");
    EXPECT_EQ(GDimension(-1, 0.25).toString(), "(-1, 0.25)");
    EXPECT_EQ(GRectangle(1, 2, 3, 4).toString(), "(1, 2, 3, 4)");
}

// Copies the eight bytes of the double into two 32-bit words and XORs them. memcpy reads the bits
// without breaking aliasing rules, and since XOR is symmetric the byte order of the machine does
// not matter for which half comes first.
std::uint32_t halves(double d) {
    std::uint32_t h[2];
    std::memcpy(h, &d, sizeof d);
    return h[0] ^ h[1];
}

TEST(GeometryTest, HashCodeIsTheXorOfAllHalvesWithoutTheTopBit) {
    EXPECT_EQ(hashCode(GPoint(0, 0)), 0);
    // The upper words are 0xBFF80000 for -1.5 and 0x40000000 for 2, the lower ones 0. Their XOR,
    // 0xFFF80000, would be negative as an int; the mask leaves 0x7FF80000.
    EXPECT_EQ(hashCode(GPoint(-1.5, 2)), static_cast<int>((halves(-1.5) ^ halves(2)) & 0x7FFFFFFF));
    EXPECT_GE(hashCode(GPoint(-1.5, 2)), 0);
    EXPECT_EQ(hashCode(GDimension(7, -3)), static_cast<int>((halves(7) ^ halves(-3)) & 0x7FFFFFFF));
    EXPECT_EQ(hashCode(GRectangle(1, 2, 3, -4)),
              static_cast<int>((halves(1) ^ halves(2) ^ halves(3) ^ halves(-4)) & 0x7FFFFFFF));
}

// Screen y grows downward, so (0, -10) points up and gives 90, while (0, 3) points down and gives
// -90. The null vector has no direction and must give 0.
TEST(AngleTest, VectorAngleIsCounterclockwiseOnTheScreen) {
    struct Case {
        double x, y, angle;
    } cases[] = {
        {0, -10, 90}, {-1, 0, 180}, {0, 0, 0}, {5, 0, 0}, {0, 3, -90}, {1, -1, 45}, {-1, 1, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GPoint(c.x, c.y).toString());
        EXPECT_NEAR(vectorAngle(c.x, c.y), c.angle, 1e-12);
        EXPECT_NEAR(vectorAngle(GPoint(c.x, c.y)), c.angle, 1e-12);
    }
    // atan2 takes the sign of a zero y into its result, so a leftward vector could come out as
    // -180 or 180. The table covers y = 0 and this line y = -0.0; both must give exactly 180.
    EXPECT_EQ(vectorAngle(-1, -0.0), 180);
}

TEST(AngleTest, DegreeHelpers) {
    EXPECT_DOUBLE_EQ(toRadians(180), 3.141592653589793);
    EXPECT_DOUBLE_EQ(toDegrees(3.141592653589793 / 2), 90);
    EXPECT_NEAR(sinDegrees(30), 0.5, 1e-15);
    EXPECT_NEAR(cosDegrees(60), 0.5, 1e-15);
    EXPECT_NEAR(tanDegrees(45), 1, 1e-15);
    EXPECT_DOUBLE_EQ(vectorDistance(3, -4), 5);
    EXPECT_DOUBLE_EQ(vectorDistance(GPoint(-6, 8)), 10);
}

// The number is a signed int because -1 is a result too, as for the empty text.
struct ColorCase {
    const char* text;
    int rgb;
};

class ColorNameTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorNameTest, GivesTheNumber) {
    EXPECT_EQ(colorNameToRGB(GetParam().text), GetParam().rgb);
}

// Names ignore case, spaces and underscores. After "#" the value counts, not the number of digits:
// "#ff" is 0x0000FF, "#00000000ff" is 0xFF, and "#1000000" is kept although it exceeds 24 bits.
// Leading spaces, a 0x prefix and a minus sign are accepted.
INSTANTIATE_TEST_SUITE_P(
    Colors, ColorNameTest,
    ::testing::Values(ColorCase{"Blue", 0x0000FF}, ColorCase{"blue", 0x0000FF}, ColorCase{"BLUE", 0x0000FF},
                      ColorCase{"b_l u e", 0x0000FF}, ColorCase{"LIGHT_GRAY", 0xBFBFBF},
                      ColorCase{"light gray", 0xBFBFBF}, ColorCase{"DarkGray", 0x595959}, ColorCase{"orange", 0xFFC800},
                      ColorCase{"pink", 0xFFAFAF}, ColorCase{"Black", 0}, ColorCase{"#FFEE66", 0xFFEE66},
                      ColorCase{"#ffee66", 0xFFEE66}, ColorCase{"#ff", 0x0000FF}, ColorCase{"#1000000", 0x1000000},
                      ColorCase{"#8b7765", 0x8B7765}, ColorCase{"#  ff", 0x0000FF}, ColorCase{"#0x10", 0x10},
                      ColorCase{"#-1", -1}, ColorCase{"#00000000ff", 0xFF}, ColorCase{"", -1}));

// A space after the first digit is an error, unlike one before it, and nine F digits are too large
// a value. A hyphen is not skipped as an underscore is, and a lone space is an undefined name
// although the empty text gives -1. Messages quote the text as it was passed.
TEST(ColorNameTest, MalformedTextsRaiseTheirMessage) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"#fg0000", "setColor: Illegal color - #fg0000"},
        {"#", "setColor: Illegal color - #"},
        {"#12 34", "setColor: Illegal color - #12 34"},
        {"#FFFFFFFFF", "setColor: Illegal color - #FFFFFFFFF"},
        {"#zz", "setColor: Illegal color - #zz"},
        {"grey", "setColor: Undefined color - grey"},
        {"Light-Gray", "setColor: Undefined color - Light-Gray"},
        {" ", "setColor: Undefined color -  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf([&] { colorNameToRGB(c.text); }), c.message);
    }
}

// Texts read again come from the cache of read colours: many texts that
// share its slots each keep their own number, and a bad text fails every
// time, also when a good one sat in its slot before.
TEST(ColorNameTest, RepeatedTextsGiveTheirNumberAgain) {
    for (int round = 0; round < 3; round++) {
        // This makes 286 different texts a round. The largest n is 1995, and 1995 * 4099 = 8177505
        // still fits six hex digits, so each text has exactly that length.
        for (int n = 0; n < 2000; n += 7) {
            char text[16];
            std::snprintf(text, sizeof text, "#%06X", n * 4099);
            EXPECT_EQ(colorNameToRGB(text), n * 4099) << text;
        }
        EXPECT_EQ(colorNameToRGB("Light Gray"), 0xBFBFBF);
        // Asked again in each round, after the good texts, so a failure must not be remembered as
        // a number.
        EXPECT_EQ(errorOf([] { colorNameToRGB("#fg"); }), "setColor: Illegal color - #fg");
        EXPECT_EQ(errorOf([] { colorNameToRGB("grey"); }), "setColor: Undefined color - grey");
    }
}

TEST(ColorNameTest, NumbersBackToText) {
    EXPECT_EQ(rgbToColorName(0x0000FF), "#0000FF");
    EXPECT_EQ(rgbToColorName(-1), "");
    // Only the low 24 bits are written, so 0x1000000 does not come back as the text that gave it.
    EXPECT_EQ(rgbToColorName(0x1000000), "#000000");
    EXPECT_EQ(rgbToColorName(0xffee66), "#FFEE66");
    // The way back gives the number's text, not the name it was read from.
    EXPECT_EQ(rgbToColorName(colorNameToRGB("red")), "#FF0000");
    EXPECT_EQ(canonicalColorName(" Light_Gray\t"), "lightgray");
}

}  // namespace
