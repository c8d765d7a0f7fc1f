// Dialogue transcripts of quarble-demo: the real program, its real window
// under Xvfb, a fixture dictionary in its working folder, typed input on
// standard input, and the whole console output compared.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/guiprocess.h"

namespace {

// Plays whole sessions against the real program and compares its console output with text
// assembled from the constants below. For each case a new temporary folder receives the
// dictionary, `runQuarble` types all input at once and closes it, and the captured output, error
// text and exit status are checked after the program has ended. A second group replaces the
// dictionary by something unusable and expects an error box and message instead of a game. The
// limit is in seconds and is multiplied by 1000 where it is passed on.
const int TIME_LIMIT = 90;

const std::string WELCOME =
    "Welcome!  You're about to play an intense game of mind-numbing Quarble.  The good news is that "
    "you might improve your vocabulary a bit.  The bad news is that you're probably going to lose "
    "miserably to this little dictionary-toting hunk of silicon.  If only YOU had a gig of RAM...\n\n";
const std::string ASK_INSTRUCTIONS = "Do you need instructions? ";
const std::string INSTRUCTIONS =
    "\nThe quarble board is a grid onto which I I will randomly distribute cubes. These 6-sided cubes "
    "have letters rather than numbers on the faces, creating a grid of letters on which you try to form "
    "words. You go first, entering all the words you can find that are formed by tracing adjoining "
    "letters. Two letters adjoin if they are next to each other horizontally, vertically, or diagonally. "
    "A letter can only be used once in each word. Words must be at least four letters long and can be "
    "counted only once. You score points based on word length: a 4-letter word is worth 1 point, "
    "5-letters earn 2 points, and so on. After your puny brain is exhausted, I, the supercomputer, will "
    "find all the remaining words and double or triple your paltry score.\n\n"
    "Hit return when you're ready...";
const std::string UNCLEAR = "Please answer yes or no.\n";
const std::string ASK_SIZE =
    "\nYou can choose standard Quarble (4x4 grid)\nor Big Quarble (5x5).\nWould you like Big Quarble? ";
const std::string OFFER =
    "\nI'll give you a chance to set up the board to your specification, which makes it easier to "
    "confirm your quarble program is working.\nDo you want to force the board configuration? ";
const std::string ASK_AGAIN = "Would you like to play again? ";
const std::string TURN =
    "\nOk, take all the time you want and find all the words you can!  Signal that you're finished by "
    "entering an empty line.\n\n";
const std::string WORD = "Enter a word: ";
const std::string TOO_SHORT =
    "I'm sorry, but we have our standards.\nThat word doesn't meet the minimum word length.\n";
const std::string DUPLICATE = "You've already guessed that!\n";
const std::string NOT_ON_BOARD = "You can't make that word!\n";
const std::string NOT_A_WORD = "That's not a word!\n";
// What the console's close writes when the program ends.
const std::string CLOSE = "\n";

// `n` is the number of cubes and `c` the number in a row, so the standard board gives 16 and 4 and
// the big one 25 and 5.
std::string enterString(int n, int c) {
    std::string ns = std::to_string(n), cs = std::to_string(c);
    return "\nEnter a " + ns + "-character string to identify which letters you want on the cubes.\n"
           "The first " + cs + " letters are the cubes on the top row from left to right, the next " + cs +
           " letters are the second row, and so on.\nEnter the string: ";
}

std::string retryString(int n) {
    return "String must include " + std::to_string(n) + " characters! Try again: ";
}

// RATE, RATED, DATE and TEAR on the board (EDQQ can be traced but is no word).
const std::string FORCED_4 = "RATEAQDQTEQQQQQQ";
// One word per line. With rat and eat in the list, the refusal of a typed rat comes from its
// length and not from a missing entry.
const std::string DICTIONARY = "rat\nrate\nrated\ndate\ntear\neat\n";

// One session: everything typed, and the complete console text expected. Typed lines come through
// standard input and are not echoed, so they do not appear in the output.
struct Transcript {
    const char* name;
    std::string input;
    std::string output;
};

// An accepted word prints nothing, so two WORD prompts in a row mean that the word between them
// counted. In the session with every rejection, the empty line and the eight letters bring two
// retries. Then rat is too short, RATE counts, rate is a repeat, zzzz is not on the board, EDQQ is
// no word, tear counts and a single blank is too short. The sessions that run out of input end at
// the prompt that was waiting, followed by CLOSE.
const Transcript transcripts[] = {
    {"instructions_yes_then_end_of_input", "y\nany line at all\n",
     WELCOME + ASK_INSTRUCTIONS + INSTRUCTIONS + ASK_SIZE + CLOSE},
    {"unclear_answers_asked_again", "\n maybe\nNope\n",
     WELCOME + ASK_INSTRUCTIONS + UNCLEAR + ASK_INSTRUCTIONS + UNCLEAR + ASK_INSTRUCTIONS + ASK_SIZE + CLOSE},
    {"forced_board_too_short_then_right_and_every_rejection",
     "n\nno\nyes\n\nrateaqdq\n" + FORCED_4 + "\nrat\nRATE\nrate\nzzzz\nEDQQ\ntear\n \n\nn\n",
     WELCOME + ASK_INSTRUCTIONS + ASK_SIZE + OFFER + enterString(16, 4) + retryString(16) + retryString(16) +
         TURN + WORD + TOO_SHORT + WORD + WORD + DUPLICATE + WORD + NOT_ON_BOARD + WORD + NOT_A_WORD + WORD +
         WORD + TOO_SHORT + WORD + ASK_AGAIN + CLOSE},
    {"big_quarble_forced_with_extra_characters", "n\nYellow\ny\n" + FORCED_4 + "QQQQQQQQQ and more\n\nnope\n",
     WELCOME + ASK_INSTRUCTIONS + ASK_SIZE + OFFER + enterString(25, 5) + TURN + WORD + ASK_AGAIN + CLOSE},
    {"play_again_keeps_the_size", "n\nn\ny\n" + FORCED_4 + "\n\nY\ny\n" + FORCED_4 + "\nrate\n\nn\n",
     WELCOME + ASK_INSTRUCTIONS + ASK_SIZE + OFFER + enterString(16, 4) + TURN + WORD + ASK_AGAIN + OFFER +
         enterString(16, 4) + TURN + WORD + WORD + ASK_AGAIN + CLOSE},
    {"shaken_board_then_end_of_input_in_the_turn", "n\nn\nn\nrate\n",
     WELCOME + ASK_INSTRUCTIONS + ASK_SIZE + OFFER + TURN + WORD + "*" + WORD + CLOSE},
    // On a board of one letter a plain path search takes hours over these.
    {"untraceable_lines_on_a_board_of_a",
     "n\nn\ny\n" + std::string(16, 'A') + "\n" + std::string(26, 'a') + "\n" + std::string(17, 'a') + "\n\nn\n",
     WELCOME + ASK_INSTRUCTIONS + ASK_SIZE + OFFER + enterString(16, 4) + TURN + WORD + NOT_ON_BOARD + WORD +
         NOT_ON_BOARD + WORD + ASK_AGAIN + CLOSE},
    {"untraceable_lines_on_a_board_of_e",
     "n\ny\ny\n" + std::string(25, 'E') + "\n" + std::string(14, 'e') + "x\n" + std::string(20, 'e') + "x\n\nn\n",
     WELCOME + ASK_INSTRUCTIONS + ASK_SIZE + OFFER + enterString(25, 5) + TURN + WORD + NOT_ON_BOARD + WORD +
         NOT_ON_BOARD + WORD + ASK_AGAIN + CLOSE},
    {"end_of_input_at_the_forced_string", "n\nn\ny\nabc\n",
     WELCOME + ASK_INSTRUCTIONS + ASK_SIZE + OFFER + enterString(16, 4) + retryString(16) + CLOSE},
    {"end_of_input_at_play_again", "n\nn\ny\n" + FORCED_4 + "\n\n",
     WELCOME + ASK_INSTRUCTIONS + ASK_SIZE + OFFER + enterString(16, 4) + TURN + WORD + ASK_AGAIN + CLOSE},
};

struct QuarbleRun {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when still running or signalled
    bool timedOut = false;
    bool boxPressed = false;
};

// Runs quarble-demo in `folder` with `input` on standard input (closed after
// it); when `box` is given, presses OK on the box of that title meanwhile.
QuarbleRun runQuarble(const std::string& folder, const std::string& input, const char* box = nullptr) {
    ProcessOptions options;
    options.folder = folder;
    // Error text is captured apart from the output, so a stray message fails its own check and
    // does not disturb the transcript.
    options.captureErrors = true;
    GuiProcess program(QUARBLE_DEMO, options);
    program.type(input);
    // Closing the input lets the program see the end of input after the last typed line, which
    // several transcripts depend on.
    program.closeInput();
    QuarbleRun run;
    // The box appears while the program is running, so it is dismissed before the wait for the
    // exit.
    if (box) run.boxPressed = program.pressOk(box, TIME_LIMIT * 1000);
    run.status = program.waitForExit(TIME_LIMIT * 1000);
    // A program still running after the full wait counts as timed out; this has to be read after
    // `waitForExit`.
    run.timedOut = program.running();
    run.out = program.output();
    run.err = program.errors();
    return run;
}

// Gives each dialogue an empty folder of its own, which is removed afterwards whether the test
// passed or not.
class QuarbleTranscript : public ::testing::TestWithParam<Transcript> {
protected:
    void SetUp() override {
        folder = makeTempFolder();
        // Without a folder the dictionary path would start at the root, so the test stops here
        // before writing anything.
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::string folder;
};

// "*" in an expected transcript stands for one message that depends on the
// shaken board (the one word typed may or may not be accepted).
bool matchesWithWildcard(const std::string& expected, const std::string& actual) {
    // The wildcard is needed for one typed word, rate, on a shaken board. It is long enough and
    // the first of its game, so just three outcomes remain: accepted without a message, not on the
    // board, or not a word.
    return matchesWithWildcards(expected, actual, '*', {"", NOT_ON_BOARD, NOT_A_WORD});
}

TEST_P(QuarbleTranscript, ConsoleDialogue) {
    writeFile(folder + "/EnglishWords.dat", DICTIONARY);
    QuarbleRun run = runQuarble(folder, GetParam().input);
    // Stops at a timeout and prints the output so far, which shows the prompt the program was
    // stuck at.
    ASSERT_FALSE(run.timedOut) << "output so far:\n" << run.out;
    EXPECT_EQ(run.status, 0);
    // Transcripts without a wildcard are compared directly, so a failure shows both texts. The
    // wildcard match gives just true or false, and the actual output is therefore added by hand.
    if (std::string(GetParam().output).find('*') == std::string::npos) {
        EXPECT_EQ(run.out, GetParam().output);
    } else {
        EXPECT_TRUE(matchesWithWildcard(GetParam().output, run.out)) << run.out;
    }
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Dialogues, QuarbleTranscript, ::testing::ValuesIn(transcripts),
                         [](const auto& info) { return std::string(info.param.name); });

// What is found under the dictionary's name: nothing, a regular file, a folder or a named pipe.
enum class DictionaryKind { MISSING, FILE, FOLDER, FIFO };

struct BadDictionary {
    const char* name;
    DictionaryKind kind;
    const char* content;  // for FILE
    const char* message;
};

// Things that cannot be opened as a file share one message and files with a bad header share
// another. "DAWG" breaks off after the first word of the header, and "DAWG:0:-4:" is complete but
// carries a negative number.
const BadDictionary badDictionaries[] = {
    {"missing", DictionaryKind::MISSING, nullptr, "Error: Couldn't open lexicon file EnglishWords.dat\n"},
    {"malformed_header", DictionaryKind::FILE, "DAWG", "Error: Improperly formed lexicon file EnglishWords.dat\n"},
    {"negative_count", DictionaryKind::FILE, "DAWG:0:-4:", "Error: Improperly formed lexicon file EnglishWords.dat\n"},
    {"folder", DictionaryKind::FOLDER, nullptr, "Error: Couldn't open lexicon file EnglishWords.dat\n"},
    // Nobody writes to it: the program must not wait in open for ever.
    {"fifo_without_writer", DictionaryKind::FIFO, nullptr, "Error: Couldn't open lexicon file EnglishWords.dat\n"},
};

class QuarbleBadDictionary : public ::testing::TestWithParam<BadDictionary> {};

TEST_P(QuarbleBadDictionary, EndsThroughErrorBeforeTheSizeQuestion) {
    std::string folder = makeTempFolder();
    std::string path = folder + "/EnglishWords.dat";
    switch (GetParam().kind) {
    case DictionaryKind::MISSING:
        break;
    case DictionaryKind::FILE:
        writeFile(path, GetParam().content);
        break;
    case DictionaryKind::FOLDER:
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        break;
    case DictionaryKind::FIFO:
        // Opening a named pipe for reading normally blocks until someone opens it for writing, and
        // here nobody does. A program that simply waited would run into the time limit.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    }
    // The y asks for the instructions and the empty line answers their "Hit return" prompt. The
    // dictionary is read after that, so the error box is expected at this point.
    QuarbleRun run = runQuarble(folder, "y\n\n", "Error!");
    // Removed before the checks, because a failed ASSERT returns at once and this fixture has no
    // TearDown to clean up.
    std::system(("rm -rf '" + folder + "'").c_str());
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_TRUE(run.boxPressed) << "the \"Error!\" box did not show or did not go";
    // The program is expected to end with status 0 even after the error, so the failure shows in
    // the error text and not in the status.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, GetParam().message);
    // The output stops after the instructions: ASK_SIZE is absent, while CLOSE is still written as
    // in a normal ending.
    EXPECT_EQ(run.out, WELCOME + ASK_INSTRUCTIONS + INSTRUCTIONS + CLOSE);
}

INSTANTIATE_TEST_SUITE_P(Files, QuarbleBadDictionary, ::testing::ValuesIn(badDictionaries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
