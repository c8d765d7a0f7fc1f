/*
 * Checks that strings written in quoted form come out with the expected escapes and read back
 * unchanged. Tables fix the exact text for writing, and for reading the value plus what stays in
 * the stream. The round-trip tests then join both directions, over all byte values and over random
 * strings separated by commas. The last test covers the generic functions, which quote strings but
 * stream an int plainly.
 */
#include "text/quoted.h"

#include "runtime/error.h"
#include "text/random.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string written(const std::string& s) {
    std::ostringstream out;
    writeQuotedString(out, s);
    return out.str();
}

struct WriteCase {
    std::string value;
    std::string text;
};

// Octal escapes are as short as possible: byte 200 (0xC8) becomes \310, byte 1 becomes \1. In "\1"
// + "78" the 7 has to be escaped as \67, but the 8 can follow as it is, since it is no octal digit
// and can't extend the number.
TEST(WriteQuotedString, EscapesAsTheTableSays) {
    const std::vector<WriteCase> cases = {
        {"a\"b\\", "\"a\\\"b\\\\\""},
        {"\t", "\"\\t\""},
        {std::string(1, '\1'), "\"\\1\""},
        {"", "\"\""},
        {"\a\b\t\n\v\f\r", "\"\\a\\b\\t\\n\\v\\f\\r\""},
        {"it's", "\"it's\""},
        {"\xc8", "\"\\310\""},
        {std::string(1, '\0'), "\"\\0\""},
        {"\x7f~ ", "\"\\177~ \""},
        // A digit after an octal escape is escaped too, else it would join the number.
        {std::string("\1") + "2", "\"\\1\\62\""},
        {std::string("\1") + "78", "\"\\1\\678\""},
        {std::string("\1") + "a1", "\"\\1a1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(written(c.value), c.text);
    }
}

struct ReadCase {
    std::string input;
    std::string value;
    std::string left;  // what the stream still holds
};

// Unquoted text ends before a comma, colon, closing bracket or line feed, and blanks before that
// end are consumed but dropped from the value: "a b\t:c" gives "a b" and leaves ":c". Blanks
// inside stay. After a closing quote nothing more is consumed, so " tail" keeps its blank.
TEST(ReadQuotedString, ReadsTokensAndQuotedStrings) {
    const std::vector<ReadCase> cases = {
        {"  hello world ,rest", "hello world", ",rest"},
        {"x,", "x", ","},
        {"abc", "abc", ""},
        {"a b\t:c", "a b", ":c"},
        {"(x=1)", "(x=1", ")"},
        {"k}]", "k", "}]"},
        {"line\nnext", "line", "\nnext"},
        {"\"a,b\" tail", "a,b", " tail"},
        {"'\"'", "\"", ""},
        {"\"it's\"", "it's", ""},
        {"'say \"hi\"'", "say \"hi\"", ""},
        {"\"\\101\\x41\\q\"", "AAq", ""},
        {"\"\\a\\b\\t\\n\\v\\f\\r\\\"\\\\\\'\"", "\a\b\t\n\v\f\r\"\\'", ""},
        {"\"\\x4a\\x4A\\X\"", "JJX", ""},
        {"\"\\1012\"", "\x0a", ""},  // octal digits run on: 1012 octal is 522, low 8 bits 10
        {"\"\\18\"",
         "\x01"
         "8",
         ""},  // 8 is no octal digit and ends the number
        {"\"\\x\"", std::string(1, '\0'), ""},
        {"\"\\x141\"", "A", ""},  // no length limit: 0x141, low 8 bits 0x41
        {"\"two\nlines\"", "two\nlines", ""},
        {"''", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        std::string value = "old";
        // Reaching the end of input, as "abc" does, sets at most the eof state; fail() must stay
        // false because a value was read.
        EXPECT_FALSE(readQuotedString(in, value).fail());
        EXPECT_EQ(value, c.value);
        // Reads the buffer directly, so leading blanks are kept and an eof state on the stream
        // doesn't matter.
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rest, c.left);
    }
}

TEST(ReadQuotedString, OnlyWhiteSpaceLeavesTheStreamFailed) {
    for (std::string input : {"", "   ", " \n\t "}) {
        std::istringstream in(input);
        // The old content shows whether the function clears the string even when it finds nothing
        // to read.
        std::string value = "old";
        EXPECT_TRUE(readQuotedString(in, value).fail());
        EXPECT_EQ(value, "");
    }
}

TEST(ReadQuotedString, InputEndingInsideQuotesIsAnError) {
    // The inputs end in plain text, after the other kind of quote (which doesn't close the
    // string), right after a backslash, and inside an octal and a hex number.
    for (std::string input : {"\"abc", "'abc\"", "\"abc\\", "\"\\12", "\"\\x4"}) {
        SCOPED_TRACE(input);
        std::istringstream in(input);
        std::string value = "old";
        try {
            readQuotedString(in, value);
            ADD_FAILURE() << "no error";
        } catch (const ErrorException& e) {
            EXPECT_EQ(e.getMessage(), "Unterminated string");
        }
        // Characters read before the error, such as abc, must not reach the caller's string.
        EXPECT_EQ(value, "");
    }
}

void expectRoundTrip(const std::string& value) {
    std::stringstream stream;
    writeQuotedString(stream, value);
    std::string back;
    readQuotedString(stream, back);
    EXPECT_EQ(back, value) << "written as " << stream.str();
}

TEST(QuotedRoundTrip, EveryByteAloneAndBeforeEveryCharacter) {
    for (int b = 0; b < 256; b++) {
        SCOPED_TRACE(b);
        std::string one(1, static_cast<char>(b));
        expectRoundTrip(one);
        // The followers are the characters that could merge with an escape before them: octal and
        // other digits, hex letters, x, quotes, a backslash and another control byte. With each
        // byte alone as well, that makes 256 * 12 = 3072 round trips.
        for (char after : {'0', '7', '8', '9', 'a', 'F', 'x', '"', '\'', '\\', '\1'}) expectRoundTrip(one + after);
    }
}

TEST(QuotedRoundTrip, RandomStringsInsideLargerTexts) {
    // A fixed seed, so a failing round can be repeated.
    setRandomSeed(2024);
    for (int round = 0; round < 500; round++) {
        std::vector<std::string> values;
        std::stringstream stream;
        for (int k = 0; k < 3; k++) {
            std::string value;
            // Length 0 is included, so empty strings appear between the separators too.
            int length = randomInteger(0, 12);
            for (int i = 0; i < length; i++) {
                // Favour digits and control bytes, where escapes meet.
                value += randomChance(0.5)
                             ? static_cast<char>(randomInteger(0, 255))
                             : static_cast<char>(randomChance(0.5) ? randomInteger('0', '9') : randomInteger(0, 31));
            }
            values.push_back(value);
            if (k > 0) stream << ", ";
            writeQuotedString(stream, value);
        }
        for (int k = 0; k < 3; k++) {
            std::string back;
            readQuotedString(stream, back);
            EXPECT_EQ(back, values[k]);
            if (k < 2) {
                // The comma must be the very next character, which shows that reading stopped
                // right behind the closing quote. The blank after it is left for the next read to
                // skip.
                EXPECT_EQ(stream.get(), ',');
            }
        }
    }
}

TEST(GenericValue, QuotesStringsAndStreamsTheRest) {
    std::stringstream stream;
    writeGenericValue(stream, std::string("a b"));
    stream << ' ';
    writeGenericValue(stream, 42);
    EXPECT_EQ(stream.str(), "\"a b\" 42");
    std::string s;
    int n = 0;
    // The closing quote ends the string, so the blank and 42 remain for the int read.
    readGenericValue(stream, s);
    readGenericValue(stream, n);
    EXPECT_EQ(s, "a b");
    EXPECT_EQ(n, 42);
}

}  // namespace
