// The computer's search and the human's checks on the real dictionary, with
// the display calls counted but not drawn.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
