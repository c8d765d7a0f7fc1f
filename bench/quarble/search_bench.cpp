// The computer's search and the human's checks on the real dictionary, with
// the display calls counted but not drawn; and the path search on lines that
// make a plain search run for exponential time.
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "quarble/computerturn.h"
#include "quarble/humanturn.h"
#include "recordingview.h"
#include "runtime/error.h"
#include "text/random.h"

namespace {

const int BOARD_COUNT = 20;

GameState& sharedState() {
    static GameState* state = [] {
        applicationStarted = true;
        GameState* s = new GameState();
        s->dictionary.addFromFile(QUARBLE_DICTIONARY);
        return s;
    }();
    return *state;
}

// Shaken boards, one per seed, as their cubes' faces.
std::vector<Grid<Cube>> shakenBoards(int n) {
    std::vector<Grid<Cube>> boards;
    Grid<Cube> board(n, n);
    loadCubes(n == 4 ? STANDARD_CUBES : BIG_CUBES, board);
    for (int seed = 1; seed <= BOARD_COUNT; seed++) {
        setRandomSeed(seed);
        shuffleCubes(board);
        boards.push_back(board);
    }
    return boards;
}

// One whole computer turn per iteration, cycling through the shaken boards.
void BM_ComputerSearch(benchmark::State& bench) {
    GameState& state = sharedState();
    std::vector<Grid<Cube>> boards = shakenBoards(int(bench.range(0)));
    RecordingView view;
    view.keepCalls = false;
    setBoardView(&view);
    size_t next = 0;
    long words = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        state.board = boards[next++ % boards.size()];
        state.foundWords.clear();
        view.callCount = 0;
        bench.ResumeTiming();
        runComputerTurn(state);
        words += view.callCount;
    }
    bench.counters["words/turn"] = benchmark::Counter(double(words) / double(bench.iterations()));
    setBoardView(nullptr);
}
BENCHMARK(BM_ComputerSearch)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// The three checks of one accepted word of the board (fresh and long enough,
// traceable, in the dictionary): the human turn's work per typed word.
void BM_HumanChecks(benchmark::State& bench) {
    GameState& state = sharedState();
    std::vector<Grid<Cube>> boards = shakenBoards(5);
    state.board = boards[0];
    state.foundWords.clear();
    RecordingView finder;
    setBoardView(&finder);
    runComputerTurn(state);  // the board's words, to pick an accepted one
    setBoardView(nullptr);
    std::string longest;
    for (const RecordedWord& w : finder.words) {
        if (w.word.size() > longest.size()) longest = w.word;
    }
    // Some words already credited, as in a real turn.
    state.foundWords.clear();
    for (size_t i = 0; i < finder.words.size(); i += 2) {
        if (finder.words[i].word != longest) state.foundWords.add(finder.words[i].word);
    }
    for (auto _ : bench) {
        bool ok = isFreshAndLongEnough(longest, state.foundWords) && canTraceOnBoard(longest, state.board) &&
                  isDictionaryWord(longest, state.dictionary);
        benchmark::DoNotOptimize(ok);
    }
    bench.SetLabel(longest);
}
BENCHMARK(BM_HumanChecks)->Unit(benchmark::kMicrosecond);

// Lines typed on forced boards of few letters, where a plain path search
// runs for exponential time: each must be answered within 0.1 s.
struct HardLine {
    const char* name;
    int size;
    std::string faces;  // row-major
    std::string line;
};

std::string repeated(char ch, std::size_t count) {
    return std::string(count, ch);
}

// E's with x in a corner walled off by two z's but for one e.
std::string cornerTrap() {
    std::string faces = repeated('E', 25);
    faces[0] = 'X';
    faces[1] = faces[5] = 'Z';
    return faces;
}

const std::vector<HardLine>& hardLines() {
    static const std::vector<HardLine> lines = {
        {"allE_14e_x", 5, repeated('E', 25), repeated('e', 14) + "x"},
        {"allE_25e", 5, repeated('E', 25), repeated('e', 25)},
        {"allA_26a", 4, repeated('A', 16), repeated('a', 26)},
        {"allA_16a", 4, repeated('A', 16), repeated('a', 16)},
        {"allA_1MB", 4, repeated('A', 16), repeated('a', 1 << 20)},
        {"trap_12e_x_e", 5, cornerTrap(), repeated('e', 12) + "xe"},
        {"apart_21e_x_y", 5, "X" + repeated('E', 23) + "Y", repeated('e', 21) + "xy"},
        {"apart_16e_aeaee", 5, repeated('E', 5) + "A" + repeated('E', 17) + "AE", repeated('e', 16) + "aeaee"},
        {"cluster_a12e_aeaea", 5, "EEAAEEEEEA" + repeated('E', 14) + "A", "a" + repeated('e', 12) + "aeaea"},
        {"dead_ends_21e_x", 5, "EZEZEZEEEZ" + repeated('E', 12) + "EXE", repeated('e', 21) + "x"},
        // The slowest line a random search climbing towards slow lines found.
        {"slowest_found", 5, "AEEEEEAEEEEBBEEEEEEEEEEEE", "eeeeeeeeebeeeeaeebeeaee"},
    };
    return lines;
}

void BM_HardLine(benchmark::State& bench) {
    const HardLine& hard = hardLines()[std::size_t(bench.range(0))];
    Grid<Cube> board(hard.size, hard.size);
    for (int k = 0; k < hard.size * hard.size; k++) board[k / hard.size][k % hard.size].face = hard.faces[k];
    std::ostringstream answers;
    std::streambuf* console = std::cout.rdbuf(answers.rdbuf());
    bool traced = false;
    for (auto _ : bench) {
        traced = canTraceOnBoard(hard.line, board);
        benchmark::DoNotOptimize(traced);
    }
    std::cout.rdbuf(console);
    bench.SetLabel(std::string(hard.name) + (traced ? " traced" : " refused"));
}
BENCHMARK(BM_HardLine)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
