// The computer's words on shaken boards of the real dictionary, against an
// independent answer: every dictionary word of four or more letters that can
// be traced without reusing a cube, minus the words the human found.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "quarble/computerturn.h"
#include "quarble/humanturn.h"
#include "recordingview.h"
#include "runtime/error.h"
#include "text/random.h"

namespace {

// Plain path search over a face table, sharing no code with the game.
class Tracer {
public:
    Tracer(const std::vector<std::string>& faces) : faces(faces), n(int(faces.size())) {}

    // Tries each square as the start of the word. The marks are reset per start because a
    // successful walk returns with its path still marked, which would block squares for the next
    // word.
    bool canTrace(const std::string& word) {
        for (int r = 0; r < n; r++) {
            for (int c = 0; c < n; c++) {
                used.assign(n * n, false);
                if (walk(word, 0, r, c)) return true;
            }
        }
        return false;
    }

private:
    // Depth-first search with backtracking: matches word[i] at (r, c), then tries the neighbours
    // for the rest. The word must be non-empty and lower case, since only the face is lowered
    // before comparing.
    bool walk(const std::string& word, size_t i, int r, int c) {
        if (r < 0 || c < 0 || r >= n || c >= n || used[r * n + c]) return false;
        if (std::tolower((unsigned char)faces[r][c]) != word[i]) return false;
        if (i + 1 == word.size()) return true;
        used[r * n + c] = true;
        // The 3 x 3 loop includes (r, c) itself, which the used check rejects because it has just
        // been marked.
        for (int nr = r - 1; nr <= r + 1; nr++) {
            for (int nc = c - 1; nc <= c + 1; nc++) {
                if (walk(word, i + 1, nr, nc)) return true;
            }
        }
        // Unmark on a dead end, so that another path may still pass through this cube.
        used[r * n + c] = false;
        return false;
    }

    std::vector<std::string> faces;
    int n;
    std::vector<bool> used;
};

class RealDictionary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dictionary = new Lexicon(QUARBLE_DICTIONARY);
        for (Lexicon::iterator it = dictionary->begin(); it != dictionary->end(); ++it) {
            if ((*it).size() >= 4) longWords->push_back(*it);
        }
    }
    static void TearDownTestSuite() {
        delete dictionary;
        dictionary = nullptr;
    }
    static Lexicon* dictionary;
    static std::vector<std::string>* longWords;
};

Lexicon* RealDictionary::dictionary = nullptr;
// Allocated at static initialization because SetUpTestSuite appends to it without creating it.
std::vector<std::string>* RealDictionary::longWords = new std::vector<std::string>();

TEST_F(RealDictionary, ComputerFindsExactlyTheTraceableWordsTheHumanMissed) {
    // A missing or cut-down word list would make the comparisons below prove little.
    ASSERT_GT(longWords->size(), 50000u);
    RecordingView view;
    setBoardView(&view);
    for (int n : {4, 5}) {
        for (int seed = 1; seed <= 6; seed++) {
            SCOPED_TRACE(testing::Message() << n << "x" << n << " seed " << seed);
            GameState state;
            state.dictionary = *dictionary;
            state.board.resize(n, n);
            loadCubes(n == 4 ? STANDARD_CUBES : BIG_CUBES, state.board);
            // Seeding must come before the shuffle, so that each seed gives a repeatable board.
            setRandomSeed(seed);
            shuffleCubes(state.board);
            std::vector<std::string> faces(n, std::string(n, ' '));
            for (int r = 0; r < n; r++) {
                for (int c = 0; c < n; c++) faces[r][c] = state.board[r][c].face;
            }

            Tracer tracer(faces);
            std::vector<std::string> traceable;
            for (const std::string& word : *longWords) {
                if (tracer.canTrace(word)) traceable.push_back(word);
            }
            ASSERT_FALSE(traceable.empty());

            // The human found every third word, typed in upper case.
            std::set<std::string> expected;
            for (size_t i = 0; i < traceable.size(); i++) {
                // With seven traceable words, indices 0, 3 and 6 go to the human and 1, 2, 4 and 5
                // are left for the computer. Expected words keep the dictionary's spelling.
                if (i % 3 == 0) {
                    std::string upper = traceable[i];
                    for (char& ch : upper) ch = char(std::toupper((unsigned char)ch));
                    state.foundWords.add(upper);
                } else {
                    expected.insert(traceable[i]);
                }
            }

            // The view outlives each board, so the previous board's words must go first.
            view.words.clear();
            runComputerTurn(state);
            std::set<std::string> credited;
            for (const RecordedWord& w : view.words) {
                EXPECT_EQ(w.player, COMPUTER);
                // A set hides repeats, so a word credited twice has to be caught at insertion.
                EXPECT_TRUE(credited.insert(w.word).second) << "credited twice: " << w.word;
            }
            // Set equality fails both for a missed word and for one that should not have been
            // credited.
            EXPECT_EQ(credited, expected);
        }
    }
    setBoardView(nullptr);
}

}  // namespace
