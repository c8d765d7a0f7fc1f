/*
 * Pins down the text helpers: parsing and writing numbers, ASCII case mapping, prefixes and
 * suffixes, and trimming. The parsing and trimming tests walk tables, and SCOPED_TRACE puts the
 * row's text in quotes so that blanks show in a failure. Rejected texts go through errorOf, which
 * turns the ErrorException into its message; a text accepted by mistake yields "(no error)" and
 * fails the comparison too.
 */
#include "text/strutil.h"

#include "runtime/error.h"
#include "support/errorof.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct IntegerCase {
    std::string text;
    int value;
};

TEST(StringToInteger, AcceptsWholeDecimalTexts) {
    // The rows include both ends of the int range. "012" must give 12, not the 10 that reading it
    // as octal would give.
    const std::vector<IntegerCase> cases = {
        {"42", 42},
        {" 42 ", 42},
        {" -5 ", -5},
        {"+7", 7},
        {"012", 12},
        {"\t9\n", 9},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(stringToInteger(c.text), c.value);
    }
}

TEST(StringToInteger, RejectsOtherTextsQuotingThemUnchanged) {
    // "2147483648" and "-2147483649" lie one step outside the int range: they must raise the
    // error, not wrap or clamp.
    const std::vector<std::string> rejected = {
        "4 2", "", "   ", "12x", "1 2", "0x1A", "2147483648", "-2147483649", "+", "-", "1.5", "x1", "++1",
    };
    for (const auto& text : rejected) {
        SCOPED_TRACE("'" + text + "'");
        // The message carries the text untrimmed, so three blanks appear as "(   )".
        EXPECT_EQ(errorOf([&] { stringToInteger(text); }), "stringToInteger: Illegal integer format (" + text + ")");
    }
}

TEST(StringToReal, AcceptsWholeRealTexts) {
    // Digits may be missing on one side of the point, as in "3." and "+.5".
    const std::vector<std::pair<std::string, double>> cases = {
        {"1e3", 1000}, {"3.", 3}, {" -2.5 ", -2.5}, {"+.5", 0.5}, {"1E-2", 0.01}, {"7", 7}, {"012", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.first + "'");
        EXPECT_DOUBLE_EQ(stringToReal(c.first), c.second);
    }
}

TEST(StringToReal, RejectsOtherTexts) {
    // A valid start is not enough ("1.5x"), nor is an exponent without digits before it ("e5").
    const std::vector<std::string> rejected = {"abc", "", "  ", "1.5x", "1 2", "--1", "e5"};
    for (const auto& text : rejected) {
        SCOPED_TRACE("'" + text + "'");
        EXPECT_EQ(errorOf([&] { stringToReal(text); }), "stringToReal: Illegal floating-point format (" + text + ")");
    }
}

TEST(NumberToString, WritesDefaultStreamForms) {
    EXPECT_EQ(integerToString(-12), "-12");
    EXPECT_EQ(integerToString(0), "0");
    // INT_MIN has no positive counterpart in int, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(integerToString(INT_MIN), "-2147483648");
    EXPECT_EQ(realToString(0.1), "0.1");
    // Six significant digits are kept, so the text does not read back as the same double.
    EXPECT_EQ(realToString(3.14159265358979323846), "3.14159");
    EXPECT_EQ(realToString(1e20), "1E+20");
    // The exponent has a capital E, a sign and at least two digits, hence E-07.
    EXPECT_EQ(realToString(2.5e-7), "2.5E-07");
    EXPECT_EQ(realToString(100.0), "100");
}

TEST(CaseMapping, ChangesOnlyAsciiLetters) {
    // In Latin-1, \xe4 and \xc4 are the two cases of one letter; as bytes outside ASCII they must
    // stay unchanged and compare as different.
    const std::string mixed = "aZ09 _\xe4\xc4\xff";
    EXPECT_EQ(toUpperCase(mixed), "AZ09 _\xe4\xc4\xff");
    EXPECT_EQ(toLowerCase(mixed), "az09 _\xe4\xc4\xff");
    EXPECT_TRUE(equalsIgnoreCase("Arial", "ARIAL"));
    EXPECT_FALSE(equalsIgnoreCase("Arial", "Arials"));
    // Equal lengths, differing only from the fourth letter on, so comparing lengths or first
    // letters would not be enough.
    EXPECT_FALSE(equalsIgnoreCase("Arial", "Arist"));
    EXPECT_FALSE(equalsIgnoreCase("\xe4", "\xc4"));
    EXPECT_TRUE(equalsIgnoreCase("", ""));
}

TEST(PrefixAndSuffix, MatchExactlyAndCaseSensitively) {
    EXPECT_TRUE(startsWith("", ""));
    EXPECT_TRUE(startsWith("abc", ""));
    EXPECT_TRUE(startsWith("abc", "ab"));
    // A prefix longer than the text is a plain false; the comparison must not run past the end.
    EXPECT_FALSE(startsWith("ab", "abc"));
    EXPECT_FALSE(startsWith("abc", "Ab"));
    EXPECT_TRUE(startsWith("abc", 'a'));
    EXPECT_FALSE(startsWith("", 'a'));
    EXPECT_TRUE(endsWith("abc", ""));
    EXPECT_TRUE(endsWith("abc", "bc"));
    EXPECT_FALSE(endsWith("bc", "abc"));
    EXPECT_FALSE(endsWith("abc", "BC"));
    EXPECT_TRUE(endsWith("abc", 'c'));
    EXPECT_FALSE(endsWith("", 'c'));
}

TEST(Trim, DropsSurroundingWhiteSpaceOnly) {
    // The blank inside "a b" stays. \xa0, the Latin-1 no-break space, does not count as white
    // space.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  a b  ", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\t\n\v\f\r x \r\n", "x"}, {"\xa0x\xa0", "\xa0x\xa0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.first + "'");
        EXPECT_EQ(trim(c.first), c.second);
    }
}

}  // namespace
