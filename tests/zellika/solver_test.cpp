// Tests of the Zellika model and solver against a recording display and an
// exhaustive search written independently of the solver.
#include "zellika.h"

#include "runtime/error.h"
#include "text/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Mark { Tentative, Confirmed, Rejected, Clear };

struct Domino {
    CellRef a;
    CellRef b;
};

bool sameCells(const Domino& d, const CellRef& a, const CellRef& b) {
    auto eq = [](const CellRef& x, const CellRef& y) { return x.row == y.row && x.col == y.col; };
    return (eq(d.a, a) && eq(d.b, b)) || (eq(d.a, b) && eq(d.b, a));
}

struct Call {
    Mark mark;
    Domino domino;
};

std::string describe(const Call& call) {
    static const char* names[] = {"T", "C", "R", "X"};
    std::ostringstream out;
    out << names[int(call.mark)] << " " << call.domino.a.row << call.domino.a.col << "-" << call.domino.b.row
        << call.domino.b.col;
    return out.str();
}

Grid<int> makeBoard(const std::vector<int>& top, const std::vector<int>& bottom) {
    Grid<int> board(2, int(top.size()));
    for (int col = 0; col < int(top.size()); col++) {
        board[0][col] = top[col];
        board[1][col] = bottom[col];
    }
    return board;
}

std::string keyOf(const Grid<int>& board, const Domino& d) {
    return pairKey(board.get(d.a.row, d.a.col), board.get(d.b.row, d.b.col));
}

// Records every display call and checks, at each one, that the solver's set of
// used pairs holds exactly the keys of the dominoes placed at that moment. A
// vertical domino, or a side-by-side pair as a whole, counts as placed from its
// first markTentative until its first clearPairing: the solver adds the keys
// before painting and removes them before erasing.
class RecordingDisplay : public PairingDisplay {
public:
    RecordingDisplay(const Grid<int>& board, const Set<std::string>* usedPairs) : board(board), usedPairs(usedPairs) {}

    void markTentative(const CellRef& a, const CellRef& b) override {
        record(Mark::Tentative, a, b);
    }
    void markConfirmed(const CellRef& a, const CellRef& b) override {
        record(Mark::Confirmed, a, b);
    }
    void markRejected(const CellRef& a, const CellRef& b) override {
        record(Mark::Rejected, a, b);
    }
    void clearPairing(const CellRef& a, const CellRef& b) override {
        record(Mark::Clear, a, b);
    }

    std::vector<Call> calls;
    std::vector<std::string> faults;

    // Dominoes painted and not cleared, in the colour of their last mark.
    std::vector<Call> onBoard() const {
        std::vector<Call> shown;
        for (const Call& call : calls) {
            auto it = std::find_if(shown.begin(), shown.end(),
                                   [&](const Call& s) { return sameCells(s.domino, call.domino.a, call.domino.b); });
            if (call.mark == Mark::Clear) {
                if (it != shown.end()) shown.erase(it);
            } else if (it != shown.end()) {
                it->mark = call.mark;
            } else {
                shown.push_back(call);
            }
        }
        return shown;
    }

private:
    void record(Mark mark, const CellRef& a, const CellRef& b) {
        Domino d = {a, b};
        bool neighbours = (a.col == b.col && a.row != b.row) || (a.row == b.row && std::abs(a.col - b.col) == 1);
        if (!neighbours || !board.isInside(a.row, a.col) || !board.isInside(b.row, b.col)) {
            faults.push_back("not a domino of the board: " + describe({mark, d}));
        }
        int unit = unitOf(d);
        if (mark == Mark::Tentative) placedUnits.insert(unit);
        if (mark == Mark::Clear) placedUnits.erase(unit);
        calls.push_back({mark, d});
        if (usedPairs) checkUsedPairs();
    }

    // A vertical domino in column c is unit 2c; a side-by-side pair starting in c is 2c + 1.
    static int unitOf(const Domino& d) {
        int left = std::min(d.a.col, d.b.col);
        return d.a.col == d.b.col ? 2 * left : 2 * left + 1;
    }

    void checkUsedPairs() {
        std::multiset<std::string> expected;
        for (int unit : placedUnits) {
            int c = unit / 2;
            if (unit % 2 == 0) {
                expected.insert(pairKey(board.get(0, c), board.get(1, c)));
            } else {
                expected.insert(pairKey(board.get(0, c), board.get(0, c + 1)));
                expected.insert(pairKey(board.get(1, c), board.get(1, c + 1)));
            }
        }
        std::multiset<std::string> actual;
        for (const std::string& key : *usedPairs) actual.insert(key);
        if (actual != expected) faults.push_back("usedPairs out of step at call " + describe(calls.back()));
    }

    Grid<int> board;
    const Set<std::string>* usedPairs;
    std::set<int> placedUnits;
};

// Every covering of a 2 x n board, as the columns where a side-by-side pair
// starts: bit c set means columns c and c + 1 hold two side-by-side dominoes.
std::vector<std::vector<Domino>> allCoverings(int n) {
    std::vector<std::vector<Domino>> coverings;
    for (unsigned mask = 0; mask < (1u << n); mask++) {
        bool valid = true;
        std::vector<Domino> dominoes;
        for (int c = 0; c < n && valid; c++) {
            bool starts = mask & (1u << c);
            bool covered = c > 0 && (mask & (1u << (c - 1)));
            if (starts && (covered || c == n - 1))
                valid = false;
            else if (starts) {
                dominoes.push_back({{0, c}, {0, c + 1}});
                dominoes.push_back({{1, c}, {1, c + 1}});
            } else if (!covered) {
                dominoes.push_back({{0, c}, {1, c}});
            }
        }
        if (valid) coverings.push_back(dominoes);
    }
    return coverings;
}

bool hasDistinctPairs(const Grid<int>& board, const std::vector<Domino>& covering) {
    std::set<std::pair<int, int>> seen;
    for (const Domino& d : covering) {
        int x = board.get(d.a.row, d.a.col), y = board.get(d.b.row, d.b.col);
        if (!seen.insert({std::min(x, y), std::max(x, y)}).second) return false;
    }
    return true;
}

// The covering the search must find first: reading columns from the left, an
// upright domino comes before a side-by-side pair.
bool searchedEarlier(const std::vector<Domino>& x, const std::vector<Domino>& y) {
    for (size_t i = 0; i < x.size() && i < y.size(); i++) {
        bool xUpright = x[i].a.col == x[i].b.col, yUpright = y[i].a.col == y[i].b.col;
        if (xUpright != yUpright) return xUpright;
    }
    return false;
}

TEST(PairKey, IsTheUnorderedPairInAscendingOrder) {
    struct Case {
        int x, y;
        const char* key;
    };
    const Case cases[] = {{3, 12, "3:12"}, {12, 3, "3:12"}, {5, 5, "5:5"},
                          {1, 10, "1:10"}, {10, 1, "1:10"}, {0, 7, "0:7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(c.key, pairKey(c.x, c.y));
    }
    // Compared as text, 2:10 and 2:1 must stay apart, as must 1:21 and 12:1.
    EXPECT_NE(pairKey(2, 10), pairKey(2, 1));
    EXPECT_NE(pairKey(1, 21), pairKey(12, 1));
}

TEST(CellBefore, OrdersRowFirstThenColumn) {
    struct Case {
        CellRef a, b;
        bool before;
    };
    const Case cases[] = {
        {{0, 5}, {1, 0}, true},  {{1, 0}, {0, 5}, false}, {{0, 1}, {0, 2}, true},
        {{0, 2}, {0, 1}, false}, {{1, 3}, {1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe({Mark::Tentative, {c.a, c.b}}));
        EXPECT_EQ(c.before, cellBefore(c.a, c.b));
    }
}

TEST(BoardNumberLimit, FollowsTheSquareRootOfTheColumnCount) {
    struct Case {
        int first, last, limit;
    };
    const Case cases[] = {{9, 9, 6}, {10, 12, 7}, {13, 16, 8}, {17, 20, 9}, {21, 25, 10}};
    for (const Case& c : cases) {
        for (int n = c.first; n <= c.last; n++) {
            SCOPED_TRACE(n);
            EXPECT_EQ(c.limit, boardNumberLimit(n));
        }
    }
}

TEST(FillBoard, DrawsRowMajorWithinTheBounds) {
    for (int n : {1, 9, 25}) {
        SCOPED_TRACE(n);
        setRandomSeed(1000 + n);
        Grid<int> board(2, n);
        fillBoard(board, 1, boardNumberLimit(n));
        setRandomSeed(1000 + n);
        for (int row = 0; row < 2; row++) {
            for (int col = 0; col < n; col++) {
                EXPECT_EQ(randomInteger(1, boardNumberLimit(n)), board.get(row, col)) << row << "," << col;
                EXPECT_GE(board.get(row, col), 1);
                EXPECT_LE(board.get(row, col), boardNumberLimit(n));
            }
        }
    }
}

TEST(FillBoard, ReachesBothEndsOfTheRange) {
    setRandomSeed(7);
    std::set<int> seen;
    for (int i = 0; i < 50; i++) {
        Grid<int> board(2, 25);
        fillBoard(board, 1, 10);
        for (int col = 0; col < 25; col++) {
            seen.insert(board.get(0, col));
            seen.insert(board.get(1, col));
        }
    }
    EXPECT_EQ((std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), seen);
}

// The solver's verdict and the covering it keeps, against the exhaustive
// search, on many random boards of every width from 1 to 14.
TEST(Solver, AgreesWithExhaustiveSearch) {
    int solvedBoards = 0, unsolvableBoards = 0;
    for (int n = 1; n <= 14; n++) {
        std::vector<std::vector<Domino>> coverings = allCoverings(n);
        for (int trial = 0; trial < 40; trial++) {
            setRandomSeed(n * 1000 + trial);
            Grid<int> board(2, n);
            // Narrow ranges make unsolvable boards common for every width.
            fillBoard(board, 1, trial % 2 ? boardNumberLimit(n) : std::max(2, boardNumberLimit(n) - 2));
            SCOPED_TRACE("n=" + std::to_string(n) + " trial=" + std::to_string(trial));

            const std::vector<Domino>* first = nullptr;
            for (const auto& covering : coverings) {
                if (hasDistinctPairs(board, covering) && (!first || searchedEarlier(covering, *first))) {
                    first = &covering;
                }
            }

            Set<std::string> usedPairs;
            RecordingDisplay display(board, &usedPairs);
            bool solved = solveFrom(display, board, 0, usedPairs);
            EXPECT_EQ(first != nullptr, solved);
            for (const std::string& fault : display.faults) ADD_FAILURE() << fault;

            std::vector<Call> shown = display.onBoard();
            if (solved) {
                (solvedBoards)++;
                ASSERT_EQ(first->size(), shown.size());
                for (const Domino& d : *first) {
                    auto it = std::find_if(shown.begin(), shown.end(),
                                           [&](const Call& s) { return sameCells(s.domino, d.a, d.b); });
                    ASSERT_NE(shown.end(), it) << "missing " << describe({Mark::Confirmed, d});
                    EXPECT_EQ(Mark::Confirmed, it->mark);
                }
                EXPECT_EQ(int(first->size()), usedPairs.size());
                for (const Domino& d : *first) EXPECT_TRUE(usedPairs.contains(keyOf(board, d)));
            } else {
                unsolvableBoards++;
                EXPECT_TRUE(shown.empty()) << shown.size() << " dominoes left on an unsolvable board";
                EXPECT_EQ(0, usedPairs.size());
            }
        }
    }
    // Both outcomes must have been exercised for the comparison to mean much.
    EXPECT_GT(solvedBoards, 50);
    EXPECT_GT(unsolvableBoards, 50);
}

TEST(Solver, CanSolveStartsWithNoPairsUsed) {
    Grid<int> board = makeBoard({4, 4, 4}, {4, 4, 4});
    RecordingDisplay display(board, nullptr);
    EXPECT_FALSE(canSolve(display, board));
    // The same board again: nothing may carry over from the first search.
    RecordingDisplay again(board, nullptr);
    EXPECT_FALSE(canSolve(again, board));
    ASSERT_EQ(display.calls.size(), again.calls.size());
}

struct OrderCase {
    const char* name;
    std::vector<int> top;
    std::vector<int> bottom;
    bool solvable;
    std::vector<std::string> calls;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class SolverOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(SolverOrder, PaintsEachStepInOrder) {
    const OrderCase& c = GetParam();
    Grid<int> board = makeBoard(c.top, c.bottom);
    RecordingDisplay display(board, nullptr);
    EXPECT_EQ(c.solvable, canSolve(display, board));
    std::vector<std::string> calls;
    for (const Call& call : display.calls) calls.push_back(describe(call));
    EXPECT_EQ(c.calls, calls);
}

// Cells are written row then column: "T 01-11" marks (0,1) and (1,1) tentative.
INSTANTIATE_TEST_SUITE_P(FixedBoards, SolverOrder,
                         testing::Values(
                             // One column: only the upright domino exists, and it always fits.
                             OrderCase{"OneColumn", {3}, {3}, true, {"T 00-10", "C 00-10"}},
                             // Equal rows with different numbers along them: upright dominoes only,
                             // confirmed from the right.
                             OrderCase{"EqualRows",
                                       {1, 2, 3},
                                       {1, 2, 3},
                                       true,
                                       {"T 00-10", "T 01-11", "T 02-12", "C 02-12", "C 01-11", "C 00-10"}},
                             // Equal rows repeating a number: side-by-side keys are equal, so never tried.
                             OrderCase{"EqualRowsRepeating",
                                       {1, 2, 1},
                                       {1, 2, 1},
                                       false,
                                       {"T 00-10", "T 01-11", "R 01-11", "X 01-11", "R 00-10", "X 00-10"}},
                             // Columns 0 and 1 carry the same pair (2/5 and 5/2): column 1 needs the
                             // side-by-side pair, bottom painted first, top confirmed first.
                             OrderCase{"RepeatedColumnPair",
                                       {2, 5, 4},
                                       {5, 2, 4},
                                       true,
                                       {"T 00-10", "T 11-12", "T 01-02", "C 01-02", "C 11-12", "C 00-10"}},
                             // Every kind of step, with a side-by-side pair given up in the end.
                             OrderCase{"FullBacktrack",
                                       {1, 1, 3, 1},
                                       {2, 2, 1, 3},
                                       false,
                                       {"T 00-10", "R 00-10", "X 00-10", "T 10-11", "T 00-01", "T 02-12", "R 02-12",
                                        "X 02-12", "R 00-01", "R 10-11", "X 00-01", "X 10-11"}}),
                         [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Runs askColumnCount on the given input and returns what it wrote.
std::string converse(const std::string& input, int& result) {
    std::istringstream in(input);
    std::ostringstream out;
    std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    result = askColumnCount("How many columns? [0 to exit]: ", 9, 25);
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    return out.str();
}

TEST(AskColumnCount, RefusesNumbersOutsideTheLimitsButTakesZero) {
    const std::string prompt = "How many columns? [0 to exit]: ";
    const std::string sorry = "Sorry, but I can't use that number.\n";
    struct Case {
        const char* input;
        int result;
        std::string output;
    };
    const Case cases[] = {
        {"9\n", 9, prompt},
        {"25\n", 25, prompt},
        {"0\n", 0, prompt},
        {"8\n26\n-3\n12\n", 12, prompt + sorry + prompt + sorry + prompt + sorry + prompt},
        {"ten\n10\n", 10, prompt + "Illegal integer format. Try again.\n" + prompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        int result = -1;
        EXPECT_EQ(c.output, converse(c.input, result));
        EXPECT_EQ(c.result, result);
    }
}

}  // namespace
