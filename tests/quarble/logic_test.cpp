// Game logic of Quarble on small forced boards with a fixture dictionary:
// loading and shaking cubes, the human's checks and path, the computer's
// search order and scores. The display is a recording double.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "quarble/board.h"
#include "quarble/computerturn.h"
#include "quarble/gamestate.h"
#include "quarble/humanturn.h"
#include "quarble/yesno.h"
#include "recordingview.h"
#include "runtime/error.h"
#include "text/random.h"

namespace {

using Cell = std::pair<int, int>;

// Faces row by row, one string per row.
void setFaces(Grid<Cube>& board, const std::vector<std::string>& rows) {
    // The board takes its size from the number of rows and the length of row 0, so `rows` must
    // hold at least one string and the strings must be equally long. Only the faces are written;
    // letters and marks are not set here.
    board.resize(int(rows.size()), int(rows[0].size()));
    for (int r = 0; r < board.rowCount(); r++) {
        for (int c = 0; c < board.colCount(); c++) board[r][c].face = rows[r][c];
    }
}

// RATE twice (two paths), RATED past it, DATE, TEAR; RAT is too short;
// Q faces end every path.
const std::vector<std::string> searchBoard = {"RATE", "AQDQ", "TEQQ", "QQQQ"};
const char* const searchWords[] = {"rat", "rate", "rated", "date", "tear", "eat", "tread", "quit"};

// Collects the coordinates of the marked cubes. Being a set, the result tells which cubes a path
// uses, not the order in which they were visited.
std::set<Cell> marked(Grid<Cube>& board) {
    std::set<Cell> cells;
    for (int r = 0; r < board.rowCount(); r++) {
        for (int c = 0; c < board.colCount(); c++) {
            if (board[r][c].used) cells.insert({r, c});
        }
    }
    return cells;
}

// Common fixture: display calls are recorded in `view`, while std::cout and std::cin work on
// string buffers. A test queues lines with `type`, calls the game function and compares
// `takeOutput` with the exact text. GoogleTest builds a new fixture object per test, so records,
// found words and dictionary do not carry over.
class QuarbleLogic : public ::testing::Test {
protected:
    void SetUp() override {
        setBoardView(&view);
        // rdbuf returns the buffer it replaces. Both old buffers are kept because the string
        // streams die with the fixture, and std::cout and std::cin must not be left pointing into
        // them.
        saved = std::cout.rdbuf(output.rdbuf());
        savedInput = std::cin.rdbuf(input.rdbuf());
    }
    void TearDown() override {
        std::cout.rdbuf(saved);
        std::cin.rdbuf(savedInput);
        std::cin.clear();
        // The view is a member of the fixture, so the game must drop its pointer before the
        // fixture is destroyed.
        setBoardView(nullptr);
    }
    // Replaces whatever input was left and starts again at the front. std::cin reads through the
    // same buffer object, so it sees the new lines without being redirected again.
    void type(const std::string& lines) {
        input.str(lines);
        input.clear();
    }
    // Taking the text also empties the buffer, so a later check sees just what was written since
    // the previous call.
    std::string takeOutput() {
        std::string text = output.str();
        output.str("");
        return text;
    }
    // Keeps the order in which the words were credited, which the search order test relies on.
    std::vector<std::string> computerWords() const {
        std::vector<std::string> list;
        for (const RecordedWord& w : view.words) {
            if (w.player == COMPUTER) list.push_back(w.word);
        }
        return list;
    }

    RecordingView view;
    GameState state;
    std::ostringstream output;
    std::istringstream input;
    std::streambuf* saved = nullptr;
    std::streambuf* savedInput = nullptr;
};

TEST_F(QuarbleLogic, LoadCubesFillsRowMajorFromTheTable) {
    // Both tables go through the same checks. The address tells which one is in use and so gives
    // the side of the board, 4 or 5.
    for (const CubeTable* table : {&STANDARD_CUBES, &BIG_CUBES}) {
        int n = table == &STANDARD_CUBES ? 4 : 5;
        SCOPED_TRACE(n);
        state.board.resize(n, n);
        // A face set beforehand shows that loading changes the letters alone. Cell (1, 2) exists
        // on both board sizes.
        state.board[1][2].face = 'Z';
        loadCubes(*table, state.board);
        for (int k = 0; k < n * n; k++) {
            // Cell k lies in row k / n and column k % n: on the 5x5 board, entry 13 belongs at (2,
            // 3).
            const Cube& cube = state.board[k / n][k % n];
            EXPECT_EQ(cube.letters, table->cubes[k]);
            EXPECT_EQ(cube.letters.size(), 6u);
        }
        EXPECT_EQ(state.board[1][2].face, 'Z');  // faces untouched
    }
    EXPECT_EQ(STANDARD_CUBES.count, 16);
    EXPECT_EQ(BIG_CUBES.count, 25);
    // The table order is the given one, not sorted.
    EXPECT_STREQ(BIG_CUBES.cubes[13], "DDLNOR");
    EXPECT_STREQ(BIG_CUBES.cubes[14], "DDHNOT");
    EXPECT_STREQ(STANDARD_CUBES.cubes[14], "HIMNQU");
}

// The shake is a Fisher-Yates walk with two draws per cell, position first.
// Replaying the same random sequence here must give the same board.
TEST_F(QuarbleLogic, ShakeDrawsPositionThenFacePerCell) {
    for (int n : {4, 5}) {
        for (int seed : {1, 42, 777}) {
            SCOPED_TRACE(testing::Message() << n << "x" << n << " seed " << seed);
            state.board.resize(n, n);
            loadCubes(n == 4 ? STANDARD_CUBES : BIG_CUBES, state.board);
            // The letters are copied before the shake, since the replay has to start from the same
            // order of cubes as `shuffleCubes` does.
            std::vector<std::string> order;
            for (int k = 0; k < n * n; k++) order.push_back(state.board[k / n][k % n].letters);

            setRandomSeed(seed);
            shuffleCubes(state.board);

            // Setting the same seed again restarts the sequence, so the draws below must match
            // those inside `shuffleCubes` call by call. An extra, missing or reordered draw in
            // either place shifts the ones after it.
            setRandomSeed(seed);
            std::vector<char> faces;
            for (int k = 0; k < n * n; k++) {
                // Position k swaps with itself or a later one, never with a cell already settled.
                // On a 4x4 board the last step draws from 15 to 15, and the call is made there as
                // well.
                int r = randomInteger(k, n * n - 1);
                ASSERT_GE(r, k);
                std::swap(order[k], order[r]);
                // The face comes from the cube that has just arrived at k, so this draw must
                // follow the swap. Later steps touch only higher positions, which makes both the
                // cube and its face final here.
                faces.push_back(order[k][randomInteger(0, 5)]);
            }
            for (int k = 0; k < n * n; k++) {
                EXPECT_EQ(state.board[k / n][k % n].letters, order[k]) << "cell " << k;
                EXPECT_EQ(state.board[k / n][k % n].face, faces[k]) << "cell " << k;
            }
        }
    }
}

TEST_F(QuarbleLogic, ShakeAfterForcedFacesUsesTheCubesOwnLetters) {
    state.board.resize(4, 4);
    loadCubes(STANDARD_CUBES, state.board);
    // The faces are overwritten with a digit first, so a shake that kept or moved old faces
    // instead of drawing from the cube's letters would fail the search for the face below.
    for (int k = 0; k < 16; k++) state.board[k / 4][k % 4].face = '7';
    setRandomSeed(5);
    shuffleCubes(state.board);
    // A multiset keeps duplicates, so losing one of two cubes with equal letters would still show.
    // The comparison at the end ignores where the cubes landed.
    std::multiset<std::string> letters;
    for (int k = 0; k < 16; k++) {
        const Cube& cube = state.board[k / 4][k % 4];
        letters.insert(cube.letters);
        EXPECT_NE(cube.letters.find(cube.face), std::string::npos) << "cell " << k;
    }
    EXPECT_EQ(letters, std::multiset<std::string>(STANDARD_CUBES.cubes, STANDARD_CUBES.cubes + 16));
}

TEST_F(QuarbleLogic, SwapCubesExchangesEveryField) {
    // The two cubes differ in letters, face and mark, so a field left out of the swap is noticed.
    Cube a{"AAEEGN", 'G', true};
    Cube b{"HLNNRZ", 'Z', false};
    swapCubes(a, b);
    EXPECT_EQ(a.letters, "HLNNRZ");
    EXPECT_EQ(a.face, 'Z');
    EXPECT_FALSE(a.used);
    EXPECT_EQ(b.letters, "AAEEGN");
    EXPECT_EQ(b.face, 'G');
    EXPECT_TRUE(b.used);
}

TEST_F(QuarbleLogic, ShowFacesAndHighlightsGoToTheDisplayRowMajor) {
    setFaces(state.board, {"AB", "CD"});
    showFaces(state.board);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"label 0 0 A", "label 0 1 B", "label 1 0 C", "label 1 1 D"}));
    view.calls.clear();
    clearUsedMarks(state.board);
    highlightUsedCubes(state.board, true);
    EXPECT_TRUE(view.calls.empty());  // nothing marked, nothing drawn
    // The marks are set in one statement, yet the expected calls name (0, 1) before (1, 0): the
    // drawing order comes from the walk over the grid. The second call finds the same marks, so
    // highlighting must not clear them.
    state.board[1][0].used = state.board[0][1].used = true;
    highlightUsedCubes(state.board, true);
    highlightUsedCubes(state.board, false);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"highlight 0 1 on", "highlight 1 0 on", "highlight 0 1 off",
                                                    "highlight 1 0 off"}));
}

struct YesNoCase {
    const char* typed;
    bool answer;
    int retries;  // "Please answer yes or no." lines before the answer
};

// Each case states the answer and how many lines are turned down first. In the last one the empty
// line, the line starting with a blank and the x are refused, and N then answers no, which makes
// three retries.
TEST_F(QuarbleLogic, AskYesNoLooksAtTheFirstCharacterOnly) {
    const YesNoCase cases[] = {
        {"y\n", true, 0},   {"Y\n", true, 0},     {"yes\n", true, 0},         {"Yellow\n", true, 0}, {"n\n", false, 0},
        {"No\n", false, 0}, {"nope\n", false, 0}, {"\n y\nx\nN\n", false, 3},  // empty, leading blank, other letter
    };
    for (const YesNoCase& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        EXPECT_EQ(askYesNo("Q? "), c.answer);
        // The question is printed again after each refusal, so three retries give the question
        // four times and the reminder three times.
        std::string expected = "Q? ";
        for (int i = 0; i < c.retries; i++) expected += "Please answer yes or no.\nQ? ";
        EXPECT_EQ(takeOutput(), expected);
    }
}

// One forced board: the lines typed, the faces expected in capitals and the number of lines
// refused before one is accepted.
struct ForcedCase {
    const char* name;
    int size;
    std::string typed;
    std::string faces;  // row-major
    int retries;
};

// On a 4x4 board 15 characters are one too few and are refused, as is the empty line after them,
// hence two retries. A line of 20 is accepted and its last four characters are dropped. Digits,
// blanks and punctuation count towards the 16 and stay as typed.
const ForcedCase forcedCases[] = {
    {"lower_case_alphabet", 4, "abcdefghijklmnop\n", "ABCDEFGHIJKLMNOP", 0},
    {"extra_characters_ignored", 4, "abcdefghijklmnopqrst\n", "ABCDEFGHIJKLMNOP", 0},
    {"too_short_then_empty_then_right", 4, "abcdefghijklmno\n\nPONMLKJIHGFEDCBA\n", "PONMLKJIHGFEDCBA", 2},
    {"digits_and_punctuation_kept", 4, "1a.b-c d?EFGHIJK\n", "1A.B-C D?EFGHIJK", 0},
    {"big_board", 5, "abcdefghijklmnopqrstuvwxy\n", "ABCDEFGHIJKLMNOPQRSTUVWXY", 0},
};

// Joins the redirected streams and recording display with a table of cases, so each case runs as a
// test of its own with a new fixture.
class ForcedBoard : public QuarbleLogic, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedBoard, ChangesFacesOnly) {
    const ForcedCase& c = GetParam();
    state.board.resize(c.size, c.size);
    loadCubes(c.size == 4 ? STANDARD_CUBES : BIG_CUBES, state.board);
    type(c.typed);
    readCustomBoard(state.board);
    int n = c.size * c.size;
    for (int k = 0; k < n; k++) {
        EXPECT_EQ(state.board[k / c.size][k % c.size].face, c.faces[k]) << "cell " << k;
        // Forcing a board replaces the visible faces, but the letters must still be those of the
        // table, because a later shake draws its faces from them.
        EXPECT_EQ(state.board[k / c.size][k % c.size].letters, (c.size == 4 ? STANDARD_CUBES : BIG_CUBES).cubes[k]);
    }
    std::string ns = std::to_string(n), cs = std::to_string(c.size);
    std::string expected = "\nEnter a " + ns +
                           "-character string to identify which letters you want on the cubes.\n"
                           "The first " +
                           cs + " letters are the cubes on the top row from left to right, the next " + cs +
                           " letters are the second row, and so on.\nEnter the string: ";
    // The long explanation is printed once. A line that is too short brings back just the short
    // request.
    for (int i = 0; i < c.retries; i++) expected += "String must include " + ns + " characters! Try again: ";
    EXPECT_EQ(takeOutput(), expected);
}

INSTANTIATE_TEST_SUITE_P(Strings, ForcedBoard, ::testing::ValuesIn(forcedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Four lines are typed: RATE is accepted, rate is a repeat, rat is too short and the empty line
// ends the turn. Only the first reaches the display. Its path runs along the top row because (0,
// 1) is tried before (1, 0), and the highlights go off again before the word is credited.
TEST_F(QuarbleLogic, HumanTurnFlashesThePathThenCredits) {
    setFaces(state.board, searchBoard);
    state.dictionary.add("rate");
    state.dictionary.add("ratq");
    type("RATE\nrate\nrat\n\n");
    runHumanTurn(state);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"highlight 0 0 on", "highlight 0 1 on", "highlight 0 2 on", "highlight 0 3 on",
                                        "pause 350", "highlight 0 0 off", "highlight 0 1 off", "highlight 0 2 off",
                                        "highlight 0 3 off", "word RATE 0"}));
    EXPECT_EQ(view.score[HUMAN], 1);
    EXPECT_TRUE(state.foundWords.contains("rate"));
}

TEST_F(QuarbleLogic, IsOnBoardFollowsTheGridsOwnSize) {
    // The sides differ on purpose: column 2 is on the board while row 2 is not, so a check that
    // mixes up the two limits fails.
    state.board.resize(2, 3);
    EXPECT_TRUE(isOnBoard(0, 0, state.board));
    EXPECT_TRUE(isOnBoard(1, 2, state.board));
    EXPECT_FALSE(isOnBoard(2, 0, state.board));
    EXPECT_FALSE(isOnBoard(0, 3, state.board));
    EXPECT_FALSE(isOnBoard(-1, 0, state.board));
    EXPECT_FALSE(isOnBoard(0, -1, state.board));
}

// One typed word with the verdict expected and the exact message; an empty message means that the
// word passes silently.
struct FreshCase {
    const char* name;
    const char* word;
    bool pass;
    const char* output;
};

// Length counts characters, not letters, so "a  b" passes with four. Eat is both known and too
// short, and its message shows that the repeat is checked first.
const FreshCase freshCases[] = {
    {"long_enough", "abcd", true, ""},
    {"three_letters", "abc", false,
     "I'm sorry, but we have our standards.\nThat word doesn't meet the minimum word length.\n"},
    {"one_blank", " ", false,
     "I'm sorry, but we have our standards.\nThat word doesn't meet the minimum word length.\n"},
    {"blanks_count_as_characters", "a  b", true, ""},
    {"duplicate_in_other_case", "RATE", false, "You've already guessed that!\n"},
    {"duplicate_checked_before_length", "Eat", false, "You've already guessed that!\n"},
};

class FreshCheck : public QuarbleLogic, public ::testing::WithParamInterface<FreshCase> {};

TEST_P(FreshCheck, PassesOrWritesItsMessage) {
    // The found words are stored in lower case here, while the cases ask for RATE and Eat, so the
    // lookup has to ignore case.
    state.foundWords.add("rate");
    state.foundWords.add("eat");
    EXPECT_EQ(isFreshAndLongEnough(GetParam().word, state.foundWords), GetParam().pass);
    EXPECT_EQ(takeOutput(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Words, FreshCheck, ::testing::ValuesIn(freshCases),
                         [](const auto& info) { return std::string(info.param.name); });

// X in the middle, Y at two of its diagonals, Z only next to the second Y.
const std::vector<std::string> pathBoard = {"Y...", ".X..", "..Y.", "...Z"};

// The expected path is a set of cells, enough to tell two candidate paths apart on this small
// board.
struct TraceCase {
    const char* name;
    const char* word;
    std::set<Cell> path;  // empty: cannot be traced
};

// From X at (1, 1) the neighbour (0, 0) comes before (2, 2), so xy ends at the upper Y. For XYZ
// that choice is a dead end, since no Z touches (0, 0); its mark must be taken back before the
// lower Y leads on to Z. XYX fails because the board has a single X, which may not be used twice.
const TraceCase traceCases[] = {
    {"first_neighbour_in_order_wins", "xy", {{1, 1}, {0, 0}}},
    {"backtracks_to_the_later_neighbour", "XYZ", {{1, 1}, {2, 2}, {3, 3}}},
    {"start_cubes_row_major", "YXY", {{0, 0}, {1, 1}, {2, 2}}},
    {"last_letter_at_the_corner", "YX", {{0, 0}, {1, 1}}},
    {"same_cube_twice", "XYX", {}},
    {"letters_not_adjacent", "ZX", {}},
    {"letter_not_on_board", "XQ", {}},
};

class TraceCheck : public QuarbleLogic, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TraceCheck, MarksTheFirstPathFound) {
    setFaces(state.board, pathBoard);
    // The mark is on a cube that no expected path uses, so it must be gone afterwards, also when
    // the word cannot be traced.
    state.board[3][0].used = true;  // a stale mark must not matter
    bool traced = canTraceOnBoard(GetParam().word, state.board);
    // An empty path in the table stands for a failed trace, so one field gives both the verdict
    // and the marks to expect.
    EXPECT_EQ(traced, !GetParam().path.empty());
    EXPECT_EQ(marked(state.board), GetParam().path);
    EXPECT_EQ(takeOutput(), traced ? "" : "You can't make that word!\n");
}

INSTANTIATE_TEST_SUITE_P(Words, TraceCheck, ::testing::ValuesIn(traceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The path search in the order of the rules, without any shortcut: the
// reference for which path is the first one.
bool plainTrace(const std::string& word, std::size_t pos, int row, int col, Grid<Cube>& board) {
    // The end of the word is tested before the position. When the last letter sits at a corner,
    // the next call may already be off the board and must still succeed.
    if (pos == word.size()) return true;
    if (!board.isInside(row, col)) return false;
    Cube& cube = board[row][col];
    // tolower is undefined for negative values other than EOF, and plain char may be signed, hence
    // the casts. The mark test keeps a cube from serving twice in one word.
    if (cube.used || std::tolower((unsigned char)word[pos]) != std::tolower((unsigned char)cube.face)) return false;
    // Marked before going deeper, so the rest of the word cannot come back to this cube. On
    // success the marks stay and form the path.
    cube.used = true;
    for (int dr = -1; dr <= 1; dr++) {
        for (int dc = -1; dc <= 1; dc++) {
            // Neighbours are tried from the row above to the row below, left to right in each, and
            // the first success ends the search. Changing this order changes which path counts as
            // the first.
            if ((dr != 0 || dc != 0) && plainTrace(word, pos + 1, row + dr, col + dc, board)) return true;
        }
    }
    // No continuation worked, so the cube is released for other paths that may reach it later.
    cube.used = false;
    return false;
}

// Cuts a row-major string into rows for `setFaces`: with size 4, row 2 takes characters 8 to 11.
// The string must hold size times size characters.
std::vector<std::string> rowsOf(int size, const std::string& faces) {
    std::vector<std::string> rows;
    for (int r = 0; r < size; r++) rows.push_back(faces.substr(std::size_t(r) * std::size_t(size), std::size_t(size)));
    return rows;
}

// Lines that a plain search takes hours over, on forced boards of few
// letters (a test time-out catches a hang).
struct HardLineCase {
    const char* name;
    int size;
    std::string faces;  // row-major
    std::string line;
    bool traceable;
};

std::string withCornerTrap() {
    std::string faces(25, 'E');
    faces[0] = 'X';
    // On a 5x5 board index 1 is (0, 1) and index 5 is (1, 0), two of the corner's three
    // neighbours. A word with an e before and after the x would need the cube at (1, 1) twice.
    faces[1] = faces[5] = 'Z';  // the corner's one way in and out is the e at (1, 1)
    return faces;
}

// Letter counts alone settle the first three: there is no x on the board, or the line is longer
// than 16 cubes allow. In the last two X and Y sit at opposite corners of the 5x5 board, four
// steps apart, while xy allows one step and xey two.
const HardLineCase hardLineCases[] = {
    {"more_of_a_letter_than_the_board_holds", 5, std::string(25, 'E'), std::string(14, 'e') + "x", false},
    {"more_letters_than_cubes", 4, std::string(16, 'A'), std::string(26, 'a'), false},
    {"a_megabyte_line", 4, std::string(16, 'A'), std::string(1 << 20, 'a'), false},
    {"every_cube_once", 5, std::string(25, 'E'), std::string(25, 'E'), true},
    {"in_and_out_of_a_corner_with_one_way", 5, withCornerTrap(), std::string(12, 'e') + "xe", false},
    {"two_letters_apart", 5, "X" + std::string(23, 'E') + "Y", std::string(21, 'e') + "xy", false},
    {"three_letters_apart", 5, "X" + std::string(23, 'E') + "Y", std::string(18, 'e') + "xey", false},
};

class HardLine : public QuarbleLogic, public ::testing::WithParamInterface<HardLineCase> {};

TEST_P(HardLine, IsAnsweredAndKeepsThePlainSearchsPath) {
    const HardLineCase& c = GetParam();
    setFaces(state.board, rowsOf(c.size, c.faces));
    bool traced = canTraceOnBoard(c.line, state.board);
    EXPECT_EQ(traced, c.traceable);
    EXPECT_EQ(takeOutput(), traced ? "" : "You can't make that word!\n");
    if (!traced) {
        // A failed trace must leave no marks behind, or the next highlight would draw parts of a
        // path that does not exist.
        EXPECT_EQ(marked(state.board), std::set<Cell>{});
        return;
    }
    Grid<Cube> plain = state.board;
    // The copy carries over the marks of the path just found. The plain search would take them for
    // used cubes, so they are cleared first.
    clearUsedMarks(plain);
    bool found = false;
    // Starting cubes are tried row by row and the loop stops at the first success, which leaves
    // exactly one path marked on the copy.
    for (int k = 0; k < c.size * c.size && !found; k++) found = plainTrace(c.line, 0, k / c.size, k % c.size, plain);
    ASSERT_TRUE(found);
    EXPECT_EQ(marked(state.board), marked(plain));
}

INSTANTIATE_TEST_SUITE_P(Boards, HardLine, ::testing::ValuesIn(hardLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On boards of two or three letters, where shortcuts matter most, the path
// found and the verdict are those of the plain search.
TEST_F(QuarbleLogic, TracingAgreesWithThePlainSearchOnBoardsOfFewLetters) {
    // The seed is fixed and the output of mt19937 is laid down by the standard, so a disagreement
    // can be repeated.
    std::mt19937 random(2026);
    for (int round = 0; round < 3000; round++) {
        // Every third round uses the 4x4 board, 1000 of the 3000 rounds; the others use 5x5.
        int size = round % 3 == 0 ? 4 : 5;
        std::string faces;
        // About three faces in four are E and the rest A or B, so many cubes match each letter and
        // wrong turns are frequent.
        for (int k = 0; k < size * size; k++) faces += random() % 4 == 0 ? char('A' + random() % 2) : 'E';
        std::string line;
        // Lengths run from 2 to 12, short enough for the plain search to finish on these boards.
        int length = 2 + int(random() % 11);
        for (int i = 0; i < length; i++) line += random() % 3 == 0 ? char('a' + random() % 2) : 'e';
        setFaces(state.board, rowsOf(size, faces));
        // Copied before `canTraceOnBoard` marks its path, because `plainTrace` clears nothing
        // itself and would refuse cubes marked by the other search.
        Grid<Cube> plain = state.board;
        bool traced = canTraceOnBoard(line, state.board);
        bool found = false;
        for (int k = 0; k < size * size && !found; k++) found = plainTrace(line, 0, k / size, k % size, plain);
        // Stops at the first disagreement and prints the faces and the line, which is all that is
        // needed to replay it.
        ASSERT_EQ(traced, found) << faces << " " << line;
        ASSERT_EQ(marked(state.board), marked(plain)) << faces << " " << line;
    }
    takeOutput();
}

TEST_F(QuarbleLogic, DictionaryCheckIgnoresCase) {
    state.dictionary.add("rate");
    EXPECT_TRUE(isDictionaryWord("RaTe", state.dictionary));
    EXPECT_EQ(takeOutput(), "");
    EXPECT_FALSE(isDictionaryWord("rates", state.dictionary));
    EXPECT_EQ(takeOutput(), "That's not a word!\n");
}

TEST_F(QuarbleLogic, CreditWordAddsToFoundWordsAndTheDisplay) {
    // A word of five letters scores 5 - 3 = 2, and it is looked up in lower case although it was
    // credited with a capital.
    creditWord("Rated", state, HUMAN);
    EXPECT_TRUE(state.foundWords.contains("rated"));
    ASSERT_EQ(view.words.size(), 1u);
    EXPECT_EQ(view.words[0].player, HUMAN);
    EXPECT_EQ(view.score[HUMAN], 2);
}


// Adds the fixture words and the search board to the common setup, so the tests below differ only
// in what was found or marked before the computer's turn.
class ComputerSearch : public QuarbleLogic {
protected:
    void SetUp() override {
        // The override replaces the base version, so it has to be called here to install the
        // display and the streams.
        QuarbleLogic::SetUp();
        for (const char* w : searchWords) state.dictionary.add(w);
        setFaces(state.board, searchBoard);
    }
};

// Starting cubes go row by row: R at (0, 0) gives rate and then its extension rated, D at (1, 2)
// gives date and T at (2, 0) gives tear. The second paths of rate and rated must not credit them
// again.
TEST_F(ComputerSearch, CreditsInDepthFirstOrderOnceEach) {
    runComputerTurn(state);
    EXPECT_EQ(computerWords(), (std::vector<std::string>{"rate", "rated", "date", "tear"}));
    EXPECT_EQ(view.score[COMPUTER], 1 + 2 + 1 + 1);
    EXPECT_EQ(marked(state.board), std::set<Cell>{});
    EXPECT_EQ(takeOutput(), "");  // the computer's turn writes nothing
}

TEST_F(ComputerSearch, SkipsWordsTheHumanFoundInAnyCase) {
    state.foundWords.add("RATE");
    state.foundWords.add("Tear");
    runComputerTurn(state);
    EXPECT_EQ(computerWords(), (std::vector<std::string>{"rated", "date"}));
    // What remains is rated for 2 points and date for 1.
    EXPECT_EQ(view.score[COMPUTER], 3);
}

TEST_F(ComputerSearch, NothingLeftWhenTheHumanFoundEverything) {
    for (const char* w : {"rate", "rated", "date", "tear"}) state.foundWords.add(w);
    runComputerTurn(state);
    EXPECT_TRUE(view.words.empty());
}

TEST_F(ComputerSearch, EmptyDictionaryCreditsNothing) {
    // The setup has already filled the dictionary, so it is emptied here. The board still holds
    // traceable paths, but none of them is a word now.
    state.dictionary.clear();
    runComputerTurn(state);
    EXPECT_TRUE(view.words.empty());
}

TEST_F(ComputerSearch, StaleMarksAreClearedFirst) {
    // The mark sits on the only R. If it stayed, rate, rated and tear would be blocked and just
    // date would be found.
    state.board[0][0].used = true;
    runComputerTurn(state);
    EXPECT_EQ(computerWords().size(), 4u);
}

}  // namespace
