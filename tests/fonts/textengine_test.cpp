// The Pango text engine's glyph masks against cairo drawing the same glyphs:
// every word of the target equal, on plain and on busy backgrounds, in part
// outside the target, in faces, styles and sizes the programs use and some
// they do not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pcgraphics/pango/pangotextengine.h"

namespace {

using pcgraphics::EngineFont;
using pcgraphics::EngineFontMetrics;
using pcgraphics::EngineText;
using pcgraphics::FontMaking;
using pcgraphics::PangoTextEngine;
using pcgraphics::TextInk;
using pcgraphics::TextTarget;

const int WIDTH = 160;
const int HEIGHT = 90;
const int STRIDE = 168;  // wider than a row, as an image's may be

struct FontCase {
    const char* face;
    int style;
    int size;
};

const FontCase FONTS[] = {{"Liberation Sans", 0, 12},  {"Liberation Sans", 1, 20}, {"Liberation Serif", 2, 15},
                          {"Liberation Serif", 3, 33}, {"Liberation Mono", 0, 9},  {"Liberation Sans", 2, 7},
                          {"DejaVu Sans", 0, 14}};

// Kerned pairs, overlapping italic letters, accents, a letter from a
// fallback face, blanks, digits and a text longer than the target.
const char* const TEXTS[] = {"quarble 17",
                             "AVAWAY To Wa",
                             "ffi fjord",
                             "Gr\u00F6\u00DFe \u20AC",
                             "   ",
                             "0123456789",
                             "W",
                             "The quick brown fox jumps over the lazy dog again and again",
                             "\xE6\x97\xA5\xE6\x9C\xAC"};

struct Position {
    int x, y;
};

// Inside, cut off at each edge, and wholly outside.
const Position POSITIONS[] = {{10, 40}, {-7, 12}, {120, 88}, {40, 3}, {155, 50}, {-400, 40}, {10, 300}};

// White, as a cleared window, and a pattern of every shade, where blending
// rounding shows.
std::vector<std::uint32_t> background(bool busy) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(STRIDE) * HEIGHT, 0xFFFFFFFFu);
    if (!busy) return pixels;
    std::uint32_t v = 12345;
    for (std::uint32_t& p : pixels) {
        v = v * 1103515245u + 12345u;
        p = 0xFF000000u | (v >> 8);
    }
    return pixels;
}

class TextEngineTest : public ::testing::TestWithParam<FontCase> {
protected:
    static PangoTextEngine* engine;
    static void SetUpTestSuite() {
        engine = new PangoTextEngine;
    }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }
};
PangoTextEngine* TextEngineTest::engine = nullptr;

TEST_P(TextEngineTest, MasksDrawTheWordsCairoDraws) {
    const FontCase& f = GetParam();
    EngineFont* font = nullptr;
    EngineFontMetrics metrics{0, 0, 0};
    ASSERT_EQ(engine->makeFont(f.face, f.style, f.size, font, metrics), FontMaking::MADE);
    const std::uint32_t colours[] = {0x000000u, 0x2E8B57u, 0xFFFFFFu, 0xC81E3Cu};
    int n = 0;
    for (const char* text : TEXTS) {
        int width = 0;
        TextInk ink{};
        // One text for each way: the engine keeps its mask with a text.
        EngineText* masked = engine->layOut(font, text, width, ink);
        EngineText* plain = engine->layOut(font, text, width, ink);
        for (bool busy : {false, true}) {
            for (const Position& at : POSITIONS) {
                std::uint32_t colour = colours[n++ % 4];
                std::vector<std::uint32_t> ours = background(busy), cairos = background(busy);
                engine->draw(masked, TextTarget{ours.data(), WIDTH, HEIGHT, STRIDE}, at.x, at.y, colour);
                engine->drawWithCairo(plain, TextTarget{cairos.data(), WIDTH, HEIGHT, STRIDE}, at.x, at.y, colour);
                size_t differing = 0;
                for (size_t i = 0; i < ours.size(); i++) differing += ours[i] != cairos[i];
                EXPECT_EQ(differing, 0u) << text << " at " << at.x << "," << at.y << (busy ? " on the pattern" : "");
            }
        }
        engine->release(masked);
        engine->release(plain);
    }
}

std::string nameOf(const ::testing::TestParamInfo<FontCase>& info) {
    std::string name;
    for (const char* c = info.param.face; *c != '\0'; c++) {
        if (*c != ' ') name += *c;
    }
    const char* styles[] = {"", "Bold", "Italic", "BoldItalic"};
    return name + styles[info.param.style] + std::to_string(info.param.size);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextEngineTest, ::testing::ValuesIn(FONTS), nameOf);

}  // namespace
