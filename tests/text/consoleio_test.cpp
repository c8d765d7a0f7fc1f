/*
 * Feeds the console input functions scripted text through a redirected std::cin and compares both
 * the returned values and the exact text they print. The fixture swaps the stream buffers of
 * std::cin and std::cout in give() and puts the real ones back in TearDown(), so give() comes
 * before the first read. The cases cover repeated prompts after bad numbers, untrimmed lines, a
 * last line without a line feed, and CR LF line breaks.
 */
#include "text/consoleio.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Points std::cin at the given input and collects std::cout.
class ConsoleDialogue : public testing::Test {
protected:
    void give(const std::string& text) {
        input.str(text);
        // Setting a buffer also clears the error state of std::cin, so an end of input reached in
        // one case doesn't carry into the next. A second give() needs a TearDown() before it, or
        // the test's own buffers would be saved as the old ones.
        oldIn = std::cin.rdbuf(input.rdbuf());
        oldOut = std::cout.rdbuf(output.rdbuf());
    }
    // Must run before the string streams are destroyed, or std::cin and std::cout would point at
    // dead buffers. Running it twice is harmless, which the table test below relies on.
    void TearDown() override {
        if (oldIn) std::cin.rdbuf(oldIn);
        if (oldOut) std::cout.rdbuf(oldOut);
    }
    std::string written() const {
        return output.str();
    }

    std::istringstream input;
    std::ostringstream output;
    std::streambuf* oldIn = nullptr;
    std::streambuf* oldOut = nullptr;
};

struct IntegerDialogue {
    std::string prompt;
    std::string input;
    int value;
    std::string output;
};

TEST_F(ConsoleDialogue, GetIntegerRetriesUntilAWholeInteger) {
    // 2147483648 is one more than a 32-bit int holds, so it is refused like "1 2". An empty prompt
    // prints nothing at first, but a retry then asks with the default prompt.
    const std::vector<IntegerDialogue> cases = {
        {"", "x\n7\n", 7, "Illegal integer format. Try again.\nEnter an integer: "},
        {"n? ", "12 \n", 12, "n? "},
        {"n? ", "1 2\n2147483648\n-3\n", -3,
         "n? Illegal integer format. Try again.\nn? Illegal integer format. Try again.\nn? "},
        {"", "\n\n5", 5,
         "Illegal integer format. Try again.\nEnter an integer: Illegal integer format. Try again.\nEnter an "
         "integer: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("input '" + c.input + "'");
        input.clear();
        output.str("");
        give(c.input);
        EXPECT_EQ(getInteger(c.prompt), c.value);
        EXPECT_EQ(written(), c.output);
        TearDown();
    }
}

TEST_F(ConsoleDialogue, GetRealHasItsOwnMessages) {
    give("1,5\n2.5e1\n");
    EXPECT_DOUBLE_EQ(getReal(""), 25.0);
    EXPECT_EQ(written(), "Illegal numeric format. Try again.\nEnter a number: ");
}

TEST_F(ConsoleDialogue, GetLineKeepsTheLineUntrimmed) {
    give("  two words \n\nlast");
    EXPECT_EQ(getLine("> "), "  two words ");
    EXPECT_EQ(getLine(""), "");
    EXPECT_EQ(getLine(""), "last");
    EXPECT_EQ(written(), "> ");
}

TEST_F(ConsoleDialogue, GetLineDropsTheCarriageReturnOfACrLfLineBreak) {
    give("a\r\nb\r\r\n\r\nc\rd\n\r");
    EXPECT_EQ(getLine(""), "a");
    EXPECT_EQ(getLine(""), "b\r");  // only the one before the line feed
    EXPECT_EQ(getLine(""), "");
    EXPECT_EQ(getLine(""), "c\rd");
    EXPECT_EQ(getLine(""), "\r");  // no line feed after it: not a line break
}

TEST_F(ConsoleDialogue, NumbersReadFromCrLfLines) {
    give("x\r\n7\r\n2.5\r\n");
    EXPECT_EQ(getInteger(""), 7);
    EXPECT_DOUBLE_EQ(getReal("r? "), 2.5);
    EXPECT_EQ(written(), "Illegal integer format. Try again.\nEnter an integer: r? ");
}

}  // namespace
