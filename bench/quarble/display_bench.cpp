// The whole computer turn drawn in the real window, to the last word on the
// screen, on a 5 x 5 board that holds 200 or more words, with the share of
// the display's texts found already shaped. Needs a display (run it under
// tests/support/with-xvfb).
#include <benchmark/benchmark.h>

#include <chrono>

#include "graphics/pcgraphics/fonts.h"
#include "quarble/boarddisplay.h"
#include "quarble/computerturn.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "text/random.h"

namespace {

// Counts credited words, drawing nothing, to pick a rich board.
class CountingView : public BoardView {
public:
    int words = 0;
    void drawBoard(int, int) override {}
    void labelCube(int, int, char) override {}
    void setCubeHighlight(int, int, bool) override {}
    void recordWordForPlayer(const std::string&, int) override {
        words++;
    }
    void pause(double) override {}
};

// Of the texts measured or drawn since `before`, the share found shaped.
double hitRateSince(const pcgraphics::ShapedTextCounts& before) {
    pcgraphics::ShapedTextCounts now = pcgraphics::shapedTextCounts();
    double hits = static_cast<double>(now.hits - before.hits);
    double misses = static_cast<double>(now.misses - before.misses);
    return hits + misses > 0 ? hits / (hits + misses) : 0;
}

void BM_ComputerTurnOnScreen(benchmark::State& bench) {
    static int token;
    programInstance = &token;  // what the program entry records first
    applicationStarted = true;
    static GWindow* gw = new GWindow(650, 350);
    GameState state;
    state.dictionary.addFromFile(QUARBLE_DICTIONARY);
    state.board.resize(5, 5);
    loadCubes(BIG_CUBES, state.board);
    CountingView counter;
    setBoardView(&counter);
    for (int seed = 1; seed < 1000 && counter.words < 200; seed++) {
        setRandomSeed(seed);
        shuffleCubes(state.board);
        counter.words = 0;
        state.foundWords.clear();
        runComputerTurn(state);
    }
    if (counter.words < 200) {
        bench.SkipWithError("no shaken board with 200 words");
        return;
    }
    setBoardWindow(*gw);
    // From the process's first turn on: the benchmark is called more than once.
    static const pcgraphics::ShapedTextCounts before = pcgraphics::shapedTextCounts();
    static double firstTurnHitRate = -1;
    static double firstTurnLookups = 0;
    for (auto _ : bench) {
        drawBoard(5, 5);
        showFaces(state.board);
        state.foundWords.clear();
        gw->repaint();
        auto start = std::chrono::steady_clock::now();
        runComputerTurn(state);
        gw->repaint();
        auto stop = std::chrono::steady_clock::now();
        bench.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (firstTurnHitRate < 0) {
            firstTurnHitRate = hitRateSince(before);
            pcgraphics::ShapedTextCounts now = pcgraphics::shapedTextCounts();
            firstTurnLookups = static_cast<double>(now.hits + now.misses - before.hits - before.misses);
        }
    }
    bench.counters["words"] = counter.words;
    // The board, faces and one computer turn as a game shows them once, and
    // then every turn drawn again.
    bench.counters["text_hit_rate_first_turn"] = firstTurnHitRate;
    bench.counters["text_lookups_first_turn"] = firstTurnLookups;
    bench.counters["text_hit_rate_all"] = hitRateSince(before);
}
BENCHMARK(BM_ComputerTurnOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
