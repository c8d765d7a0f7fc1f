// setFont with a font already in the table plus getStringWidth of one letter,
// the pattern of the board display's letter sizing (target: 5 us or less);
// measuring new texts; and a frame of 1 000 drawString calls and 1 000
// getStringWidth calls against plain Pango showing and measuring the same
// strings with layouts prepared once (targets: at most 1.0 x each, for texts
// asked for in the order of an earlier frame; the Ratio benchmarks run both
// in turn and report the ratio and each one's time per call). The frames
// draw into the image of a window without a screen (headless).
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/pctext.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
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

namespace {

const int WIDTH = 800;
const int HEIGHT = 600;
const int STRINGS = 1000;

// 1 000 different texts of the kind the programs draw: words, scores, labels.
const std::vector<std::string>& frameTexts() {
    static const std::vector<std::string> texts = [] {
        const char* words[] = {"quarble", "tree", "order", "Computer", "score", "Player", "dominoes", "mmmmm"};
        std::vector<std::string> t;
        for (int i = 0; i < STRINGS; i++) t.push_back(std::string(words[i % 8]) + " " + std::to_string(i));
        return t;
    }();
    return texts;
}

double xOf(int i) {
    return 5 + (i % 8) * 95;
}
double yOf(int i) {
    return 14 + (i / 8) % 40 * 14;
}

GWindow& headlessWindow() {
    static int token;
    programInstance = &token;
    applicationStarted = true;
    pcgraphics::useHeadlessBackend(true);
    static GWindow* window = new GWindow(WIDTH, HEIGHT);
    return *window;
}

void BM_ThousandDrawStrings(benchmark::State& state) {
    GWindow& window = headlessWindow();
    window.setFont("Arial-12");
    window.setColor("#2e8b57");
    const std::vector<std::string>& texts = frameTexts();
    for (auto _ : state) {
        for (int i = 0; i < STRINGS; i++) window.drawString(texts[i], xOf(i), yOf(i));
    }
}
BENCHMARK(BM_ThousandDrawStrings)->Unit(benchmark::kMillisecond);

void BM_ThousandStringWidths(benchmark::State& state) {
    GWindow& window = headlessWindow();
    window.setFont("Arial-12");
    const std::vector<std::string>& texts = frameTexts();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < STRINGS; i++) sum += window.getStringWidth(texts[i]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ThousandStringWidths)->Unit(benchmark::kMicrosecond);

// Plain Pango and cairo as a program without the library would do it: an
// image surface, Liberation Sans at 12 pixels with the same font options,
// and one layout per text, laid out before the frames.
struct PlainPango {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    cairo_t* cr = cairo_create(surface);
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap);
    std::vector<PangoLayout*> layouts;

    PlainPango() {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans");
        pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
        for (const std::string& text : frameTexts()) {
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, desc);
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            PangoRectangle logical;
            pango_layout_get_pixel_extents(layout, nullptr, &logical);
            layouts.push_back(layout);
        }
        pango_font_description_free(desc);
        cairo_set_source_rgb(cr, 0x2e / 255.0, 0x8b / 255.0, 0x57 / 255.0);
    }
    ~PlainPango() {
        for (PangoLayout* layout : layouts) g_object_unref(layout);
        g_object_unref(context);
        g_object_unref(fontMap);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void BM_ThousandPlainPangoLayoutsShown(benchmark::State& state) {
    PlainPango plain;
    for (auto _ : state) {
        for (int i = 0; i < STRINGS; i++) {
            int baseline = PANGO_PIXELS(pango_layout_get_baseline(plain.layouts[i]));
            cairo_move_to(plain.cr, xOf(i), yOf(i) - baseline);
            pango_cairo_show_layout(plain.cr, plain.layouts[i]);
        }
        cairo_surface_flush(plain.surface);
    }
}
BENCHMARK(BM_ThousandPlainPangoLayoutsShown)->Unit(benchmark::kMillisecond);

void BM_ThousandPlainPangoWidths(benchmark::State& state) {
    PlainPango plain;
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < STRINGS; i++) {
            PangoRectangle logical;
            pango_layout_get_pixel_extents(plain.layouts[i], nullptr, &logical);
            sum += logical.width;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ThousandPlainPangoWidths)->Unit(benchmark::kMicrosecond);

// The Ratio benchmarks run both frames in turn, so that load from elsewhere
// on the machine hits them alike; `ratio` is the library's time over plain
// Pango's, beside each one's time a call.
void reportTurns(benchmark::State& state, double ours, double theirs) {
    double calls = static_cast<double>(state.iterations()) * STRINGS;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["ours_ns"] = ours * 1e9 / calls;
    state.counters["pango_ns"] = theirs * 1e9 / calls;
}

void BM_DrawStringRatio(benchmark::State& state) {
    GWindow& window = headlessWindow();
    window.setFont("Arial-12");
    window.setColor("#2e8b57");
    const std::vector<std::string>& texts = frameTexts();
    PlainPango plain;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < STRINGS; i++) window.drawString(texts[i], xOf(i), yOf(i));
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < STRINGS; i++) {
            int baseline = PANGO_PIXELS(pango_layout_get_baseline(plain.layouts[i]));
            cairo_move_to(plain.cr, xOf(i), yOf(i) - baseline);
            pango_cairo_show_layout(plain.cr, plain.layouts[i]);
        }
        cairo_surface_flush(plain.surface);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    reportTurns(state, ours, theirs);
}
BENCHMARK(BM_DrawStringRatio)->Unit(benchmark::kMillisecond);

// Argument 0: the texts in the order they were first shaped, as a frame
// drawn again measures them. Argument 1: in one shuffled order, the same
// every frame, as a program that measures its texts in an order of its own.
// Argument 2: shuffled anew before every frame (outside the timing), so the
// library finds every text by hashing. Plain Pango reads the same orders.
void BM_StringWidthRatio(benchmark::State& state) {
    GWindow& window = headlessWindow();
    window.setFont("Arial-12");
    const std::vector<std::string>& texts = frameTexts();
    for (const std::string& t : texts) benchmark::DoNotOptimize(window.getStringWidth(t));
    std::vector<int> order(STRINGS);
    for (int i = 0; i < STRINGS; i++) order[i] = state.range(0) == 0 ? i : static_cast<int>((i * 379L + 11) % STRINGS);
    PlainPango plain;
    double ours = 0, theirs = 0;
    std::mt19937 random(31);
    for (auto _ : state) {
        if (state.range(0) == 2) std::shuffle(order.begin(), order.end(), random);
        auto t0 = std::chrono::steady_clock::now();
        double sum = 0;
        for (int i : order) sum += window.getStringWidth(texts[i]);
        benchmark::DoNotOptimize(sum);
        auto t1 = std::chrono::steady_clock::now();
        int plainSum = 0;
        for (int i : order) {
            PangoRectangle logical;
            pango_layout_get_pixel_extents(plain.layouts[i], nullptr, &logical);
            plainSum += logical.width;
        }
        benchmark::DoNotOptimize(plainSum);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    reportTurns(state, ours, theirs);
}
BENCHMARK(BM_StringWidthRatio)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
