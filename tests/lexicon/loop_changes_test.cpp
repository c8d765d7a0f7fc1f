// A Lexicon changed inside a range-for over it: the next step of the loop
// reports it with one clear message instead of walking freed edges (clear
// releases the edge array) or a changed set of added words.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collections/lexicon.h"
#include "lexicon_files.h"
#include "support/errorof.h"

namespace {

const char* const LEXICON_CHANGED = "iterator: Lexicon changed during iteration";

struct LexiconChange {
    const char* name;
    std::function<void(Lexicon&)> change;
    const char* message;  // nullptr: the loop runs to its end
};

class LexiconChangedInLoop : public testing::TestWithParam<LexiconChange> {};

// The example's DAWG words at, bat, be and the added words ax and zoo; the
// change comes while the loop stands on bat, a DAWG word with words after it.
TEST_P(LexiconChangedInLoop, IsReportedAtTheNextStep) {
    Lexicon lex(lexicontest::writeFile("example.dat", lexicontest::EXAMPLE_FILE));
    lex.add("ax");
    lex.add("zoo");
    std::vector<std::string> seen;
    std::string message = errorOf([&] {
        for (const std::string& word : lex) {
            seen.push_back(word);
            if (word == "bat") GetParam().change(lex);
        }
    });
    if (GetParam().message == nullptr) {
        EXPECT_EQ(message, "(no error)");
        EXPECT_EQ(seen, (std::vector<std::string>{"at", "ax", "bat", "be", "zoo"}));
    } else {
        EXPECT_EQ(message, GetParam().message);
        EXPECT_EQ(seen.back(), "bat");
    }
}

const LexiconChange lexiconChanges[] = {
    {"Clear", [](Lexicon& lex) { lex.clear(); }, LEXICON_CHANGED},
    {"ClearAndLoadAgain",
     [](Lexicon& lex) {
         lex.clear();
         lex.addFromFile(lexicontest::writeFile("again.dat", lexicontest::EXAMPLE_FILE));
     },
     LEXICON_CHANGED},
    {"AddAWord", [](Lexicon& lex) { lex.add("bats"); }, LEXICON_CHANGED},
    {"AddATextFile", [](Lexicon& lex) { lex.addFromFile(lexicontest::writeFile("more.txt", "cat\n")); },
     LEXICON_CHANGED},
    {"AssignAnother", [](Lexicon& lex) { lex = Lexicon(); }, LEXICON_CHANGED},
    {"AddAPresentWord", [](Lexicon& lex) { lex.add("BE"); }, nullptr},
    {"AskQuestions",
     [](Lexicon& lex) {
         lex.contains("zoo");
         lex.containsPrefix("zo");
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Lexicon, LexiconChangedInLoop, testing::ValuesIn(lexiconChanges),
                         [](const testing::TestParamInfo<LexiconChange>& info) { return info.param.name; });

}  // namespace
