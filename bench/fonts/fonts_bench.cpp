// setFont with a font already in the table plus getStringWidth of one letter,
// the pattern of the board display's letter sizing (target: 5 us or less).
#include <benchmark/benchmark.h>

#include "graphics/pcgraphics/pctext.h"
#include "runtime/error.h"

static void BM_SetFontAndMeasureLetter(benchmark::State& state) {
    applicationStarted = true;
    const char* fonts[] = {"Helvetica-Bold-18", "Helvetica-Bold-20", "Helvetica-Bold-22"};
    for (const char* f : fonts) pcgraphics::setFont(f);  // create them once
    int i = 0;
    for (auto _ : state) {
        pcgraphics::setFont(fonts[i % 3]);
        benchmark::DoNotOptimize(pcgraphics::getStringWidth("Q"));
        i++;
    }
}
BENCHMARK(BM_SetFontAndMeasureLetter);

static void BM_MeasureNewTexts(benchmark::State& state) {
    applicationStarted = true;
    pcgraphics::setFont("Arial-12");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pcgraphics::getStringWidth("word" + std::to_string(i++ % 100000)));
    }
}
BENCHMARK(BM_MeasureNewTexts);

BENCHMARK_MAIN();
