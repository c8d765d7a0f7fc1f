// The Zellika solver's own work, without the display's 50 ms pauses: random
// 25-column boards (the largest the program accepts), solved against a
// display that does nothing.
#include "zellika.h"

#include "text/random.h"

#include <benchmark/benchmark.h>

namespace {

class SilentDisplay : public PairingDisplay {
public:
    void markTentative(const CellRef&, const CellRef&) override {
        steps++;
    }
    void markConfirmed(const CellRef&, const CellRef&) override {
        steps++;
    }
    void markRejected(const CellRef&, const CellRef&) override {
        steps++;
    }
    void clearPairing(const CellRef&, const CellRef&) override {}
    long steps = 0;
};

// One board per iteration, the same sequence of boards in every run.
void BM_SolveRandomBoard(benchmark::State& state) {
    int n = int(state.range(0));
    setRandomSeed(12345);
    long steps = 0, solved = 0, boards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Grid<int> board(2, n);
        fillBoard(board, 1, boardNumberLimit(n));
        state.ResumeTiming();
        SilentDisplay display;
        solved += canSolve(display, board);
        steps += display.steps;
        boards++;
    }
    state.counters["paused_steps_per_board"] = double(steps) / double(boards);
    state.counters["solved_share"] = double(solved) / double(boards);
}
BENCHMARK(BM_SolveRandomBoard)->Arg(9)->Arg(25)->Unit(benchmark::kMicrosecond);

// The worst kind of board: every number equal, so every try fails at once
// and the search tries each column once.
void BM_SolveUniformBoard(benchmark::State& state) {
    Grid<int> board(2, 25);
    for (int col = 0; col < 25; col++) board[0][col] = board[1][col] = 1;
    for (auto _ : state) {
        SilentDisplay display;
        benchmark::DoNotOptimize(canSolve(display, board));
    }
}
BENCHMARK(BM_SolveUniformBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
