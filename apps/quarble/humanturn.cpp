// humanturn.cpp: the human turn: reading words, checking them, crediting them.
#include "quarble/humanturn.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <unordered_set>
#include <vector>

#include "quarble/boardview.h"
#include "text/consoleio.h"

namespace {

// The number of cubes in a set of board cubes.
int cubeCount(std::uint64_t set) {
    return static_cast<int>(std::bitset<64>(set).count());
}

// The lowest cube of a set that is not empty: its lowest bit alone, times a
// de Bruijn number, has a different top six bits for each position.
std::size_t lowestCube(std::uint64_t set) {
    static const unsigned char position[64] = {0,  1,  48, 2,  57, 49, 28, 3,  61, 58, 50, 42, 38, 29, 17, 4,
                                               62, 55, 59, 36, 53, 51, 43, 22, 45, 39, 33, 30, 24, 18, 12, 5,
                                               63, 47, 56, 27, 60, 41, 37, 16, 54, 35, 52, 21, 44, 32, 23, 11,
                                               46, 26, 40, 15, 34, 20, 31, 10, 25, 14, 19, 9,  13, 8,  7,  6};
    return position[((set & (0 - set)) * 0x03F79D71B4CB0A89ull) >> 58];
}

const double HIGHLIGHT_MILLISECONDS = 350;

unsigned char lowered(char ch) {
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(ch)));
}

// A path uses each cube once, so a word needs no more letters, and no more
// of any one letter, than the board's faces hold.
bool lettersFitOnBoard(const std::string& word, const Grid<Cube>& board) {
    if (word.size() > static_cast<std::size_t>(board.rowCount()) * static_cast<std::size_t>(board.colCount())) {
        return false;
    }
    std::array<int, 256> spare{};
    for (int row = 0; row < board.rowCount(); row++) {
        for (int col = 0; col < board.colCount(); col++) spare[lowered(board[row][col].face)]++;
    }
    for (char ch : word) {
        if (--spare[lowered(ch)] < 0) return false;
    }
    return true;
}

// The path search for one word: depth first, neighbours in the order row
// offset -1, 0, +1 then column offset -1, 0, +1, the path held in the cubes'
// `used` marks and the word read by position, never copied.
//
// Matching letter counts alone do not keep it small. With letters to spare,
// 22 e's then x then y on a board of e's with x and y apart have millions of
// ways to lay their e's, each failing only at the end. Two things bound it:
//
// - Every cube reached is first tested against what the rest of the word
//   needs from the cubes still free and reachable from it: enough of each
//   letter; a chain of candidate cubes for every later position, each next
//   to the one before and after (two positions left with the same single
//   cube fail); for a letter whose every free cube is needed, each of those
//   cubes must have two neighbours it can pass through (free cubes of the
//   letters that stand beside it in the word), unless it is the last of the
//   word (only one can be); and the later positions whose letter has few
//   cubes must find different cubes close enough to each other. These are
//   consequences of any path existing, so they cut off failures only.
// - States that failed are remembered and never explored twice. A state is
//   the position in the word, the cube reached, and which of the cubes that
//   a later letter could use are taken: nothing else decides what follows.
//   Masking out the cubes no later letter can use merges the many ways of
//   having laid earlier letters.
//
// Neither changes the order in which successful paths are met, so the path
// found is the one the plain search finds. Boards of more than 48 cubes
// (the game has 25 at most) are searched plainly.
class PathSearch {
public:
    PathSearch(const std::string& word, Grid<Cube>& board)
        : word(word),
          board(board),
          cols(board.colCount()),
          cells(static_cast<std::size_t>(board.rowCount()) * static_cast<std::size_t>(cols)),
          remembers(cells <= MAX_BOUNDED_CELLS) {
        if (!remembers) return;
        for (std::size_t k = 0; k < cells; k++) {
            const Cube& cube = board[int(k) / cols][int(k) % cols];
            cubesWith[lowered(cube.face)] |= bit(k);
            if (cube.used) taken |= bit(k);
            int row = int(k) / cols, col = int(k) % cols;
            allCubes |= bit(k);
            if (col == 0) firstColumn |= bit(k);
            if (col == cols - 1) lastColumn |= bit(k);
            for (int dr = -1; dr <= 1; dr++) {
                for (int dc = -1; dc <= 1; dc++) {
                    if ((dr != 0 || dc != 0) && isOnBoard(row + dr, col + dc, board)) {
                        int next = (row + dr) * cols + col + dc;
                        neighbours[k] |= bit(static_cast<std::size_t>(next));
                    }
                }
            }
        }
        // A path has one letter per cube, so later positions never come up.
        laterCubes.assign(std::min(word.size(), cells), 0);
        std::uint64_t later = 0;
        for (std::size_t pos = word.size(); pos-- > 0;) {
            if (pos < laterCubes.size()) laterCubes[pos] = later;
            later |= cubesWith[lowered(word[pos])];
        }
        checksRest = word.size() <= cells;
        if (checksRest) {
            finalLetter = word.empty() ? 0 : lowered(word.back());
            restNeeds.resize(word.size());
            std::array<int, 256> count{};
            for (std::size_t pos = word.size(); pos-- > 0;) {
                for (int letter = 0; letter < 256; letter++) {
                    if (count[letter] > 0)
                        restNeeds[pos].push_back({static_cast<unsigned char>(letter), count[letter], 0, false});
                }
                for (std::size_t q = pos + 1; q < word.size(); q++) {
                    for (Need& need : restNeeds[pos]) {
                        if (need.letter != lowered(word[q])) continue;
                        if (q - 1 == pos) need.nextToHead = true;
                        if (q - 1 > pos) need.besideCubes |= cubesWith[lowered(word[q - 1])];
                        if (q + 1 < word.size()) need.besideCubes |= cubesWith[lowered(word[q + 1])];
                    }
                }
                count[lowered(word[pos])]++;
            }
        }
    }

    // True when word can be traced from (row, col); the path stays marked.
    bool from(int row, int col) {
        return trace(0, row, col);
    }

private:
    static const std::size_t MAX_BOUNDED_CELLS = 48;

    // A letter the rest of the word needs `count` times; the cubes whose
    // letters stand next to it in the rest of the word, and whether it comes
    // right after the cube just reached.
    struct Need {
        unsigned char letter;
        int count;
        std::uint64_t besideCubes;
        bool nextToHead;
    };

    static std::uint64_t bit(std::size_t k) {
        return std::uint64_t(1) << k;
    }

    // The cubes next to any cube of `set`, by shifting the whole set at once.
    std::uint64_t around(std::uint64_t set) const {
        std::uint64_t right = set & ~lastColumn, left = set & ~firstColumn;
        unsigned c = unsigned(cols);
        std::uint64_t result = (set << c) | (set >> c) | (right << 1) | (left >> 1) | (right << (c + 1)) |
                               (left << (c - 1)) | (right >> (c - 1)) | (left >> (c + 1));
        return result & allCubes;
    }

    // False when the letters after pos cannot follow a path that has just
    // reached cube k (see the class comment).
    bool restMayFit(std::size_t pos, std::size_t k) const {
        std::uint64_t usable = ~taken & ~bit(k) & laterCubes[pos];
        std::uint64_t reach = neighbours[k] & usable;
        for (std::uint64_t grown = reach; grown != 0;) {
            grown = around(grown) & usable & ~reach;
            reach |= grown;
        }
        int mustEnd = 0;
        for (const Need& need : restNeeds[pos]) {
            std::uint64_t free = reach & cubesWith[need.letter];
            int count = cubeCount(free);
            if (count < need.count) return false;
            if (count > need.count) continue;
            std::uint64_t beside = (reach & need.besideCubes) | (need.nextToHead ? bit(k) : 0);
            for (; free != 0; free &= free - 1) {
                int ways = cubeCount(neighbours[lowestCube(free)] & beside);
                if (ways >= 2) continue;
                if (ways == 0 || need.letter != finalLetter || ++mustEnd > 1) return false;
            }
        }
        std::size_t rest = word.size() - pos - 1;
        if (rest == 0) return true;
        std::array<std::uint64_t, MAX_BOUNDED_CELLS> chain;
        std::uint64_t before = bit(k);
        for (std::size_t i = 0; i < rest; i++) {
            chain[i] = reach & cubesWith[lowered(word[pos + 1 + i])] & around(before);
            if (chain[i] == 0) return false;
            before = chain[i];
        }
        for (std::size_t i = rest - 1; i-- > 0;) {
            chain[i] &= around(chain[i + 1]);
            if (chain[i] == 0) return false;
        }
        std::uint64_t single = 0;
        for (std::size_t i = 0; i < rest; i++) {
            if ((chain[i] & (chain[i] - 1)) != 0) continue;
            if ((single & chain[i]) != 0) return false;
            single |= chain[i];
        }
        return rareLettersFit(k, chain, rest);
    }

    // The later positions whose letter has few candidate cubes must take
    // different cubes, each within reach of the one before: a path needs at
    // least d steps between cubes d king's moves apart. A small search over
    // those positions alone; when it runs long it decides nothing.
    bool rareLettersFit(std::size_t k, const std::array<std::uint64_t, MAX_BOUNDED_CELLS>& chain,
                        std::size_t rest) const {
        const int FEW = 6;
        RareSearch search{chain, {}, 0, 2000};
        for (std::size_t i = 0; i < rest; i++) {
            if (cubeCount(chain[i]) <= FEW) search.offsets[search.count++] = i + 1;
        }
        return search.count == 0 || placeRare(search, 0, 0, k, 0);
    }

    // `offsets` are the rare positions counted from the cube just reached.
    struct RareSearch {
        const std::array<std::uint64_t, MAX_BOUNDED_CELLS>& chain;
        std::array<std::size_t, MAX_BOUNDED_CELLS> offsets;
        std::size_t count;
        int budget;
    };

    bool placeRare(RareSearch& search, std::size_t next, std::size_t lastOffset, std::size_t lastCube,
                   std::uint64_t placed) const {
        if (next == search.count || --search.budget < 0) return true;
        std::size_t offset = search.offsets[next];
        int steps = int(offset - lastOffset);
        for (std::uint64_t options = search.chain[offset - 1] & ~placed; options != 0; options &= options - 1) {
            std::size_t cube = lowestCube(options);
            if (kingDistance(lastCube, cube) > steps) continue;
            if (placeRare(search, next + 1, offset, cube, placed | bit(cube))) return true;
        }
        return false;
    }

    int kingDistance(std::size_t a, std::size_t b) const {
        int rows = std::abs(int(a) / cols - int(b) / cols);
        int columns = std::abs(int(a) % cols - int(b) % cols);
        return std::max(rows, columns);
    }

    bool trace(std::size_t pos, int row, int col) {
        if (pos == word.size()) return true;
        if (!isOnBoard(row, col, board)) return false;
        Cube& cube = board[row][col];
        if (cube.used) return false;
        if (lowered(word[pos]) != lowered(cube.face)) return false;
        std::size_t k = static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col);
        std::uint64_t state = 0;
        if (remembers) {
            state = ((taken & laterCubes[pos]) << 16) | (std::uint64_t(pos) << 8) | k;
            if (failed.count(state) != 0) return false;
            if (checksRest && !restMayFit(pos, k)) {
                failed.insert(state);
                return false;
            }
            taken |= bit(k);
        }
        cube.used = true;
        for (int dr = -1; dr <= 1; dr++) {
            for (int dc = -1; dc <= 1; dc++) {
                if (dr == 0 && dc == 0) continue;
                if (trace(pos + 1, row + dr, col + dc)) return true;
            }
        }
        cube.used = false;
        if (remembers) {
            taken &= ~bit(k);
            failed.insert(state);
        }
        return false;
    }

    const std::string& word;
    Grid<Cube>& board;
    int cols;
    std::size_t cells;
    bool remembers;
    bool checksRest = false;
    unsigned char finalLetter = 0;
    std::uint64_t taken = 0;
    std::uint64_t allCubes = 0;
    std::uint64_t firstColumn = 0;
    std::uint64_t lastColumn = 0;
    std::array<std::uint64_t, 256> cubesWith{};
    std::array<std::uint64_t, MAX_BOUNDED_CELLS> neighbours{};
    std::vector<std::uint64_t> laterCubes;
    std::vector<std::vector<Need>> restNeeds;
    std::unordered_set<std::uint64_t> failed;
};

// Every piece of a traceable word is traceable on its own. Short pieces are
// cheap to try and catch what the cube-by-cube tests see only at the very
// end of a long run of one letter: "aea" with the two a's far apart, say.
// Needs clear marks; leaves them clear.
bool piecesFitOnBoard(const std::string& word, Grid<Cube>& board) {
    const std::size_t LONGEST_PIECE = 6;
    std::unordered_set<std::string> tried;
    for (std::size_t length = 2; length <= LONGEST_PIECE && length < word.size(); length++) {
        for (std::size_t at = 0; at + length <= word.size(); at++) {
            std::string piece = word.substr(at, length);
            for (char& ch : piece) ch = static_cast<char>(lowered(ch));
            if (!tried.insert(piece).second) continue;
            PathSearch search(piece, board);
            bool found = false;
            for (int row = 0; row < board.rowCount() && !found; row++) {
                for (int col = 0; col < board.colCount() && !found; col++) found = search.from(row, col);
            }
            clearUsedMarks(board);
            if (!found) return false;
        }
    }
    return true;
}

}  // namespace

void runHumanTurn(GameState& state) {
    std::cout << std::endl
              << "Ok, take all the time you want and "
              << "find all the words you can!  Signal that "
              << "you're finished by entering an empty line." << std::endl
              << std::endl;
    while (true) {
        std::string word = getLine("Enter a word: ");
        if (word.empty()) return;
        if (!isFreshAndLongEnough(word, state.foundWords)) continue;
        if (!canTraceOnBoard(word, state.board)) continue;
        if (!isDictionaryWord(word, state.dictionary)) continue;
        highlightUsedCubes(state.board, true);
        pauseDisplay(HIGHLIGHT_MILLISECONDS);
        highlightUsedCubes(state.board, false);
        creditWord(word, state, HUMAN);
    }
}

bool isFreshAndLongEnough(std::string word, Lexicon& foundWords) {
    if (foundWords.contains(word)) {
        std::cout << "You've already guessed that!" << std::endl;
        return false;
    }
    if (int(word.size()) >= MIN_WORD_LENGTH) return true;
    std::cout << "I'm sorry, but we have our standards." << std::endl
              << "That word doesn't meet the minimum word length." << std::endl;
    return false;
}

bool canTraceOnBoard(std::string word, Grid<Cube>& board) {
    clearUsedMarks(board);
    if (lettersFitOnBoard(word, board) && piecesFitOnBoard(word, board)) {
        PathSearch search(word, board);
        for (int row = 0; row < board.rowCount(); row++) {
            for (int col = 0; col < board.colCount(); col++) {
                if (search.from(row, col)) return true;
            }
        }
    }
    std::cout << "You can't make that word!" << std::endl;
    return false;
}

bool isDictionaryWord(std::string word, Lexicon& dictionary) {
    if (dictionary.contains(word)) return true;
    std::cout << "That's not a word!" << std::endl;
    return false;
}

void creditWord(std::string word, GameState& state, int player) {
    state.foundWords.add(word);
    recordWordForPlayer(word, player);
}
