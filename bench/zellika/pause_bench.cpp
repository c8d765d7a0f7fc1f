// pause(50) in the Zellika window, under a real display (run it under Xvfb):
// each pause must cost its 50 ms plus at most 5 ms for the repaint it asks
// for, and a thousand pauses must not drift. Each iteration paints one domino
// first, as the solver's steps do.
#include "zellikadisplay.h"

#include "runtime/console.h"
#include "runtime/error.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

ZellikaDisplay* display = nullptr;

void BM_PauseAfterPaint(benchmark::State& state) {
    Grid<int> board(2, 25);
    for (int col = 0; col < 25; col++) {
        board[0][col] = col % 10 + 1;
        board[1][col] = (col * 3) % 10 + 1;
    }
    display->showBoard(board);
    int col = 0;
    double worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        display->markTentative({0, col}, {1, col});
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms > worst) worst = ms;
        display->clearPairing({0, col}, {1, col});
        col = (col + 1) % 25;
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_PauseAfterPaint)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // This binary is its own entry, so it stands in for the runtime's start-up.
    static char instance;
    programInstance = &instance;
    applicationStarted = true;
    ZellikaDisplay window;
    display = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
