// pangotextengine.cpp: fonts from Pango's cairo font map, texts laid out and
// shaped by Pango, drawn from coverage masks that cairo renders once.
// Thread: main (the first font may be made on the graphics thread before the
// main thread's first text call; the start hand-over orders the two).
#include "graphics/pcgraphics/pango/pangotextengine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/pcgraphics/coverage.h"
#include "text/strutil.h"

namespace pcgraphics {

namespace {

struct Alias {
    const char* from;
    const char* to;
};

// Families the applications use, pinned to the metric-compatible Liberation
// faces so text looks and measures the same on every machine.
const Alias PLATFORM_FACES[] = {{"Arial", "Liberation Sans"},   {"Helvetica", "Liberation Sans"},
                                {"Times", "Liberation Serif"},  {"Times New Roman", "Liberation Serif"},
                                {"Courier", "Liberation Mono"}, {"Courier New", "Liberation Mono"}};

// Masks of more pixels than this (a long text in a huge font) are not kept:
// cairo draws such texts each time.
const long MAX_MASK_PIXELS = 1L << 18;

// Room around Pango's ink box for the rasteriser's antialiased edges.
const int MASK_MARGIN = 2;

// The families fontconfig binds strongly to a request: the request itself
// and its true aliases (metric-compatible faces), not generic fallbacks.
std::vector<std::string> strongFamilies(const std::string& face) {
    std::vector<std::string> result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; i++) {
        if (value.type == FcTypeString && binding != FcValueBindingWeak) {
            result.emplace_back(reinterpret_cast<const char*>(value.u.s));
        }
    }
    FcPatternDestroy(pattern);
    return result;
}

bool isStrongFamily(const std::vector<std::string>& strong, const char* found) {
    if (found == nullptr) return false;
    for (const std::string& s : strong) {
        if (equalsIgnoreCase(s, found)) return true;
    }
    return false;
}

PangoLayout* newLayout(PangoContext* context, const PangoFontDescription* desc) {
    PangoLayout* layout = pango_layout_new(context);
    // Line breaks and other control bytes stay on the one baseline.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_font_description(layout, desc);
    return layout;
}

struct ShapedGlyph {
    unsigned long index;
    int x;        // Pango units from the run's start (position plus offset)
    int yOffset;  // Pango units below the baseline
};

struct ShapedRun {
    PangoFont* font;                  // referenced: keeps the scaled font's face
    cairo_scaled_font_t* scaledFont;  // referenced
    int x;                            // Pango units from the layout's left edge
    std::vector<ShapedGlyph> glyphs;
};

enum class MaskState { NOT_MADE, MADE, CAIRO_DRAWS };

// A stretch of one row of a mask, from its first to its last covered pixel
// (short gaps inside are kept: blending coverage 0 changes nothing).
struct MaskRun {
    std::uint16_t row;
    std::uint16_t x;
    std::uint16_t length;
    std::uint32_t offset;  // of its first coverage byte
};

// Gaps of at least this many uncovered pixels split a row into runs.
const int RUN_GAP = 4;

}  // namespace

struct EngineFont {
    PangoLayout* layout;  // holds the font; lays out each new text
};

// Either `layout` is set (Pango draws the text) or `runs` hold its glyphs;
// the mask is made from them on the first drawing.
struct EngineText {
    int baselinePixels = 0;         // the baseline, whole pixels from the layout's top
    int baselineUnits = 0;          // the same in Pango units, where the renderer puts it
    PangoLayout* layout = nullptr;  // only for texts drawn by Pango
    std::vector<ShapedRun> runs;
    PangoRectangle ink{};  // pixels, from the layout's top-left corner
    MaskState maskState = MaskState::NOT_MADE;
    // The mask: coverage 0..255 of the glyphs added up, kept as runs; its
    // top-left corner relative to the layout's.
    int maskLeft = 0, maskTop = 0, maskWidth = 0, maskHeight = 0;
    std::vector<MaskRun> maskRuns;
    std::vector<std::uint8_t> coverage;
};

namespace {

void releaseRuns(EngineText& t) {
    for (ShapedRun& run : t.runs) {
        cairo_scaled_font_destroy(run.scaledFont);
        g_object_unref(run.font);
    }
    t.runs.clear();
}

// The glyph runs of a laid-out text, placed as pango_renderer_draw_layout
// places them; false when the layout needs Pango's renderer.
bool takeGlyphRuns(PangoLayout* layout, EngineText& t) {
    if (pango_layout_get_line_count(layout) != 1) return false;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoRectangle line;
    pango_layout_iter_get_line_extents(iter, nullptr, &line);
    t.baselineUnits = pango_layout_iter_get_baseline(iter);
    pango_layout_iter_free(iter);
    int runStart = line.x;
    for (GSList* l = pango_layout_get_line_readonly(layout, 0)->runs; l != nullptr; l = l->next) {
        auto* item = static_cast<PangoGlyphItem*>(l->data);
        if (item->y_offset != 0 || item->start_x_offset != 0 || item->end_x_offset != 0) return false;
        PangoFont* font = item->item->analysis.font;
        if (font == nullptr || !PANGO_IS_CAIRO_FONT(font)) return false;
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
        if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return false;
        ShapedRun run{static_cast<PangoFont*>(g_object_ref(font)), cairo_scaled_font_reference(scaled), runStart, {}};
        t.runs.push_back(run);
        int position = 0;
        for (int i = 0; i < item->glyphs->num_glyphs; i++) {
            const PangoGlyphInfo& g = item->glyphs->glyphs[i];
            if (g.glyph != PANGO_GLYPH_EMPTY) {
                // Pango draws a hex box for an unknown glyph, except a blank's.
                if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
                    if (g.glyph != PANGO_GET_UNKNOWN_GLYPH(0x20)) return false;
                } else {
                    t.runs.back().glyphs.push_back(
                        ShapedGlyph{g.glyph, position + g.geometry.x_offset, g.geometry.y_offset});
                }
            }
            position += g.geometry.width;
        }
        runStart += pango_glyph_string_get_width(item->glyphs);
    }
    return true;
}

// Shows the runs with the layout's top-left corner at (left, top), with the
// arithmetic of Pango's cairo renderer, so every glyph lands on the same
// pixel as Pango would put it.
void showRuns(cairo_t* cr, const EngineText& t, double left, double top) {
    std::vector<cairo_glyph_t> placed;
    double baseY = top + static_cast<double>(t.baselineUnits) / PANGO_SCALE;
    for (const ShapedRun& run : t.runs) {
        double baseX = left + static_cast<double>(run.x) / PANGO_SCALE;
        placed.resize(run.glyphs.size());
        for (size_t i = 0; i < run.glyphs.size(); i++) {
            const ShapedGlyph& g = run.glyphs[i];
            placed[i].index = g.index;
            placed[i].x = baseX + static_cast<double>(g.x) / PANGO_SCALE;
            placed[i].y = g.yOffset == 0 ? baseY : baseY + static_cast<double>(g.yOffset) / PANGO_SCALE;
        }
        cairo_set_scaled_font(cr, run.scaledFont);
        cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
    }
}

// The runs of one row of the mask (maskWidth words whose top byte is the
// coverage).
void addRuns(EngineText& t, int y, const std::uint32_t* row) {
    for (int x = 0; x < t.maskWidth;) {
        if (row[x] == 0) {
            x++;
            continue;
        }
        int end = x + 1, gap = 0;
        for (int i = end; i < t.maskWidth && gap < RUN_GAP; i++) {
            if (row[i] == 0) {
                gap++;
            } else {
                gap = 0;
                end = i + 1;
            }
        }
        t.maskRuns.push_back(MaskRun{static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(x),
                                     static_cast<std::uint16_t>(end - x),
                                     static_cast<std::uint32_t>(t.coverage.size())});
        for (int i = x; i < end; i++) t.coverage.push_back(static_cast<std::uint8_t>(row[i] >> 24));
        x = end;
    }
}

// Renders the glyphs once, adding up their coverage as cairo does when
// glyphs overlap; on a white source every word is its coverage in all four
// bytes, unless a glyph brings colours of its own. False when cairo must
// draw the text itself.
bool makeMask(EngineText& t) {
    if (t.runs.empty()) return true;
    // The mask's corner lies on a whole pixel, as every drawing's does, so
    // each glyph's origin rounds to the same pixel of it.
    int x0 = t.ink.x - MASK_MARGIN, y0 = t.ink.y - MASK_MARGIN;
    int w = std::max(t.ink.width, 0) + 2 * MASK_MARGIN, h = std::max(t.ink.height, 0) + 2 * MASK_MARGIN;
    if (static_cast<long>(w) * h > MAX_MASK_PIXELS || w > 0xFFFF || h > 0xFFFF) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_set_source_rgb(cr, 1, 1, 1);
    showRuns(cr, t, -x0, -y0);
    bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; drawn && y < h; y++) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; x++) {
            std::uint32_t p = row[x];
            if (p == 0) continue;
            bool grey = p == (p >> 24) * 0x01010101u;
            bool onEdge = x == 0 || y == 0 || x == w - 1 || y == h - 1;  // may have been cut off
            if (!grey || onEdge) drawn = false;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (drawn && right >= 0) {
        t.maskLeft = x0 + left;
        t.maskTop = y0 + top;
        t.maskWidth = right - left + 1;
        t.maskHeight = bottom - top + 1;
        for (int y = 0; y < t.maskHeight; y++) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y + top) * stride);
            addRuns(t, y, row + left);
        }
    }
    cairo_surface_destroy(surface);
    return drawn;
}

// The source (opaque) laid over each pixel at the mask's coverage, as
// cairo's glyph compositing does it, alpha byte included.
void blendMask(const EngineText& t, const TextTarget& target, int left, int top, std::uint32_t source) {
    int x0 = std::max(left, 0), x1 = std::min(left + t.maskWidth, target.width);
    int y0 = std::max(top, 0), y1 = std::min(top + t.maskHeight, target.height);
    for (const MaskRun& run : t.maskRuns) {
        int y = top + run.row;
        if (y < y0 || y >= y1) continue;
        int from = std::max(left + run.x, x0), to = std::min(left + run.x + run.length, x1);
        const std::uint8_t* m = t.coverage.data() + run.offset + (from - left - run.x);
        std::uint32_t* d = target.pixels + static_cast<size_t>(y) * target.stride;
        for (int x = from; x < to; x++, m++) d[x] = blendCoverage(source, d[x], *m);
    }
}

}  // namespace

PangoTextEngine::PangoTextEngine()
    : fontMap(pango_cairo_font_map_new()), context(pango_font_map_create_context(fontMap)) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Whole-pixel metrics: ascent, descent and widths are integers as the
    // drawing and the board layouts expect.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

PangoTextEngine::~PangoTextEngine() {
    for (EngineFont* font : fonts) {
        g_object_unref(font->layout);
        delete font;
    }
    g_object_unref(context);
    g_object_unref(fontMap);
}

std::string PangoTextEngine::faceFor(const std::string& family) const {
    for (const Alias& a : PLATFORM_FACES) {
        if (equalsIgnoreCase(family, a.from)) return a.to;
    }
    return family;
}

FontMaking PangoTextEngine::makeFont(const std::string& face, int style, int size, EngineFont*& made,
                                     EngineFontMetrics& metrics) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, face.c_str());
    pango_font_description_set_weight(desc, (style & 1) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, (style & 2) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(desc, static_cast<double>(size) * PANGO_SCALE);

    PangoFont* font = pango_font_map_load_font(fontMap, context, desc);
    if (font == nullptr) {
        pango_font_description_free(desc);
        return FontMaking::NOT_MADE;
    }
    PangoFontDescription* chosen = pango_font_describe(font);
    bool accepted = isStrongFamily(strongFamilies(face), pango_font_description_get_family(chosen));
    pango_font_description_free(chosen);
    if (!accepted) {
        g_object_unref(font);
        pango_font_description_free(desc);
        return FontMaking::OTHER_FACE;
    }

    PangoFontMetrics* fontMetrics = pango_font_get_metrics(font, nullptr);
    metrics.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(fontMetrics));
    metrics.descent = PANGO_PIXELS(pango_font_metrics_get_descent(fontMetrics));
    int height = PANGO_PIXELS(pango_font_metrics_get_height(fontMetrics));
    int externalLeading = height - metrics.ascent - metrics.descent;
    metrics.lineHeight = metrics.ascent + metrics.descent + (externalLeading > 0 ? externalLeading : 0);
    made = new EngineFont{newLayout(context, desc)};
    fonts.push_back(made);
    pango_font_metrics_unref(fontMetrics);
    g_object_unref(font);
    pango_font_description_free(desc);
    return FontMaking::MADE;
}

EngineText* PangoTextEngine::layOut(EngineFont* font, const std::string& utf8, int& width, TextInk& ink) {
    PangoLayout* layout = font->layout;
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    auto* t = new EngineText;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, &t->ink, &logical);
    t->baselinePixels = PANGO_PIXELS(pango_layout_get_baseline(layout));
    if (!takeGlyphRuns(layout, *t)) {
        releaseRuns(*t);
        // The font's layout stays with the text; the font gets a new one.
        t->layout = layout;
        font->layout = newLayout(pango_layout_get_context(layout), pango_layout_get_font_description(layout));
    }
    width = logical.width;
    if (t->ink.width > 0 && t->ink.height > 0) {
        ink = TextInk{t->ink.x, t->ink.y - t->baselinePixels, t->ink.x + t->ink.width,
                      t->ink.y + t->ink.height - t->baselinePixels};
    } else {
        ink = TextInk{0, 0, 0, 0};
    }
    return t;
}

void PangoTextEngine::release(EngineText* text) {
    if (text == nullptr) return;
    releaseRuns(*text);
    if (text->layout != nullptr) g_object_unref(text->layout);
    delete text;
}

void PangoTextEngine::draw(EngineText* text, const TextTarget& target, int x, int y, std::uint32_t rgb) {
    if (text->maskState == MaskState::NOT_MADE && text->layout == nullptr) {
        bool made = makeMask(*text);
        text->maskState = made ? MaskState::MADE : MaskState::CAIRO_DRAWS;
    }
    if (text->maskState != MaskState::MADE) {
        drawWithCairo(text, target, x, y, rgb);
        return;
    }
    if (target.pixels == nullptr || text->maskRuns.empty()) return;
    blendMask(*text, target, x + text->maskLeft, y - text->baselinePixels + text->maskTop,
              0xFF000000u | (rgb & 0xFFFFFFu));
}

void PangoTextEngine::drawWithCairo(EngineText* text, const TextTarget& target, int x, int y, std::uint32_t rgb) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) return;
    if (text->layout == nullptr && text->runs.empty()) return;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.pixels), CAIRO_FORMAT_RGB24,
                                            target.width, target.height, target.stride * 4);
    cairo_t* cr = cairo_create(surface);
    // As every shape: a hex box's frame is drawn on whole pixels.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    double left = x;
    double top = y - text->baselinePixels;
    if (text->layout != nullptr) {
        cairo_move_to(cr, left, top);
        pango_cairo_show_layout(cr, text->layout);
    } else {
        showRuns(cr, *text, left, top);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

TextEngine& textEngine() {
    static TextEngine* engine = new PangoTextEngine;
    return *engine;
}

}  // namespace pcgraphics
