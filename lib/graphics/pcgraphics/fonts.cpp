// fonts.cpp: font texts, aliases, the font table, measuring and rendering.
// Pango on its own cairo font map (no display needed); fontconfig decides
// whether the face it found is the family that was asked for.
// Thread: main (the initial font may be made on the graphics thread before
// the main thread's first font call; the start hand-over orders the two).
#include "graphics/pcgraphics/fonts.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/error.h"
#include "text/strutil.h"

namespace pcgraphics {

namespace {

// Larger glyphs would make the rasteriser allocate masks of gigabytes.
const int MAX_FONT_SIZE = 2000;

struct Alias {
    const char* from;
    const char* to;
};

// Applied by parseFont.
const Alias FIRST_ALIASES[] = {
    {"System", "Arial"},           {"Serif", "Times New Roman"}, {"SansSerif", "Helvetica Neue"},
    {"Monospaced", "Courier New"}, {"Dialog", "Arial"},          {"DialogInput", "Arial"}};

// Applied by selectFont.
const Alias SECOND_ALIASES[] = {{"Serif", "Times New Roman"},  {"Times", "Times New Roman"},
                                {"SansSerif", "Arial"},        {"Helvetica Neue", "Arial"},
                                {"Monospaced", "Courier New"}, {"Courier", "Courier New"}};

// Families the applications use, pinned to the metric-compatible Liberation
// faces so text looks and measures the same on every machine.
const Alias PLATFORM_FACES[] = {{"Arial", "Liberation Sans"},   {"Helvetica", "Liberation Sans"},
                                {"Times", "Liberation Serif"},  {"Times New Roman", "Liberation Serif"},
                                {"Courier", "Liberation Mono"}, {"Courier New", "Liberation Mono"}};

template <size_t N>
const char* lookupAlias(const Alias (&table)[N], const std::string& family) {
    for (const Alias& a : table) {
        if (equalsIgnoreCase(family, a.from)) return a.to;
    }
    return nullptr;
}

struct FontState {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::unordered_map<std::string, FontEntry*> fontTable;
    FontEntry* currentFont = nullptr;
};

FontState& state() {
    static FontState* s = [] {
        auto* fs = new FontState;
        fs->fontMap = pango_cairo_font_map_new();
        fs->context = pango_font_map_create_context(fs->fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        // Whole-pixel metrics: ascent, descent and widths are integers as the
        // drawing and the board layouts expect.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(fs->context, options);
        cairo_font_options_destroy(options);
        return fs;
    }();
    return *s;
}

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

// Creates the font for a key not yet in the table; nullptr when the
// platform cannot make it. Raises the no-font error on a wrong face.
FontEntry* createFont(const std::string& family, int style, int size, const std::string& key) {
    if (size <= 0 || size > MAX_FONT_SIZE) return nullptr;
    FontState& s = state();
    std::string face = platformFace(family);

    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, face.c_str());
    pango_font_description_set_weight(desc, (style & BOLD) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, (style & ITALIC) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(desc, static_cast<double>(size) * PANGO_SCALE);

    PangoFont* font = pango_font_map_load_font(s.fontMap, s.context, desc);
    if (font == nullptr) {
        pango_font_description_free(desc);
        return nullptr;
    }
    PangoFontDescription* chosen = pango_font_describe(font);
    bool accepted = isStrongFamily(strongFamilies(face), pango_font_description_get_family(chosen));
    pango_font_description_free(chosen);
    if (!accepted) {
        g_object_unref(font);
        pango_font_description_free(desc);
        error("setFont: No font named " + key);
    }

    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    auto* entry = new FontEntry;
    entry->fontName = key;
    entry->ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
    entry->descent = PANGO_PIXELS(pango_font_metrics_get_descent(metrics));
    int height = PANGO_PIXELS(pango_font_metrics_get_height(metrics));
    int externalLeading = height - entry->ascent - entry->descent;
    entry->lineHeight = entry->ascent + entry->descent + (externalLeading > 0 ? externalLeading : 0);
    entry->style = style;
    entry->size = size;
    entry->layout = newLayout(s.context, desc);
    pango_font_metrics_unref(metrics);
    g_object_unref(font);
    pango_font_description_free(desc);
    return entry;
}

void setLayoutText(FontEntry& font, const std::string& text) {
    std::string utf8 = windowTextToUtf8(text);
    pango_layout_set_text(font.layout, utf8.data(), static_cast<int>(utf8.size()));
}

int baselineOf(FontEntry& font) {
    return PANGO_PIXELS(pango_layout_get_baseline(font.layout));
}

// --- Shaped texts -----------------------------------------------------------
//
// Laying out and shaping (Pango, HarfBuzz) cost far more than drawing the
// glyphs, and programs draw and measure the same few texts again and again.
// Each text is shaped once per font; drawing it then hands its glyphs
// straight to cairo, placed exactly as Pango's renderer places them, so the
// pixels are the same. A text whose layout holds anything but plain glyphs
// (a hex box for a control byte, say) keeps its layout and is drawn by Pango.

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

// What drawing a shaped text needs beyond its width.
struct ShapedDetail {
    PangoRectangle ink{};           // pixels, from the layout's top-left corner
    int baselinePixels = 0;         // the first line's baseline, whole pixels from the top
    int baselineUnits = 0;          // the same in Pango units, where the renderer puts it
    PangoLayout* layout = nullptr;  // only for texts drawn by Pango
    std::vector<ShapedRun> runs;
};

}  // namespace

// One text in one font; `font` null marks a free slot. One cache line each:
// a hit reads nothing else.
struct alignas(64) ShapedText {
    std::uint64_t hash = 0;
    FontEntry* font = nullptr;
    int width = 0;  // logical width, pixels
    bool recentlyUsed = false;
    std::uint16_t turn = 0;  // its place in the order of first shaping
    std::string text;        // the bytes as given
    std::unique_ptr<ShapedDetail> detail;
};
static_assert(sizeof(ShapedText) == 64, "a text takes one cache line");

namespace {

// Open addressing with linear probing, the entries in the table itself (a
// lookup reads one cache line); at most MAX_SHAPED_TEXTS of its slots are
// used. `order` lists the slots in the order their texts were first shaped:
// a frame that shows or measures its texts in the order of an earlier one
// finds each one after the last without hashing, and a text measured and
// then drawn is found again as the last one. When full, texts are replaced in
// that order as a clock: a hit marks one recently used, and the hand passes
// over it once.
//
// Invariants: exactly order.size() slots hold a text; order[p] is the slot
// of the text whose turn is p; every text is reached from its home slot
// without passing a free slot; once a text is shaped, last < order.size().
struct ShapedTextCache {
    static const int SLOTS = 2 * MAX_SHAPED_TEXTS;  // a power of two
    std::vector<ShapedText> table = std::vector<ShapedText>(SLOTS);
    std::vector<std::uint16_t> order;  // slot of each place, up to MAX_SHAPED_TEXTS
    size_t last = 0;                   // the place of the latest lookup
    size_t hand = 0;
    bool inOrder = true;  // whether lookups follow an earlier order, so a guess pays
    ShapedTextCounts counts{0, 0, 0};

    ShapedTextCache() {
        order.reserve(MAX_SHAPED_TEXTS);
    }
};
static_assert(ShapedTextCache::SLOTS <= 65536, "slots and places fit in 16 bits");

// Made with the first text (main thread), never freed.
ShapedTextCache* shapedTexts = nullptr;

std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

std::uint64_t load32(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The first and the last bytes of a short text (at most 16) as two words,
// read with whole loads only: a tail copied byte by byte stalls the load
// that reads it back.
void shortWords(const char* p, size_t n, std::uint64_t& a, std::uint64_t& b) {
    if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else {
        auto byte = [p](size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
        a = n > 0 ? (byte(0) << 16) | (byte(n / 2) << 8) | byte(n - 1) : 0;
        b = 0;
    }
}

// One wide multiplication folded (as in wyhash): every input bit reaches the
// low bits the slot is taken from. The 128-bit product from 32-bit halves,
// as standard C++ has no wider integer.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t low32 = 0xFFFFFFFFull;
    std::uint64_t aLow = a & low32, aHigh = a >> 32, bLow = b & low32, bHigh = b >> 32;
    std::uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    std::uint64_t middle = (ll >> 32) + (lh & low32) + (hl & low32);
    std::uint64_t low = (middle << 32) | (ll & low32);
    std::uint64_t high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
    return low ^ high;
}

std::uint64_t hashOf(const FontEntry* font, const std::string& text) {
    const std::uint64_t K0 = 0xA0761D6478BD642Full, K1 = 0xE7037ED1A0B428DBull, K2 = 0x8EBC6AF09C88C6E3ull;
    const char* p = text.data();
    size_t n = text.size();
    std::uint64_t seed = reinterpret_cast<std::uintptr_t>(font) ^ K0;
    // Short texts, the usual ones, take one multiplication.
    if (n > 16) {
        seed = mix(seed, n ^ K1);
        for (; n > 16; p += 16, n -= 16) seed = mix(load64(p) ^ K1, load64(p + 8) ^ seed);
    }
    std::uint64_t a, b;
    shortWords(p, n, a, b);
    return mix(a ^ K2 ^ (static_cast<std::uint64_t>(n) << 56), b ^ seed);
}

bool sameBytes(const std::string& x, const std::string& y) {
    size_t n = x.size();
    if (n != y.size()) return false;
    if (n > 16) return std::memcmp(x.data(), y.data(), n) == 0;
    std::uint64_t xa, xb, ya, yb;
    shortWords(x.data(), n, xa, xb);
    shortWords(y.data(), n, ya, yb);
    // Short texts below 4 bytes are read whole as well (three bytes at most).
    return xa == ya && xb == yb;
}

inline bool holds(const ShapedText& t, const FontEntry* font, const std::string& text) {
    return t.font == font && sameBytes(t.text, text);
}

// The slot holding the text, or the free slot where it belongs.
inline int findSlot(const ShapedTextCache& c, const FontEntry* font, const std::string& text, std::uint64_t hash) {
    int mask = ShapedTextCache::SLOTS - 1;
    for (int i = static_cast<int>(hash) & mask;; i = (i + 1) & mask) {
        const ShapedText& t = c.table[i];
        if (t.font == nullptr) return i;
        if (t.hash == hash && holds(t, font, text)) return i;
    }
}

// Empties slot i (already released) and moves later entries of its cluster
// back, so every entry stays reachable from its home slot.
void closeGap(ShapedTextCache& c, int i) {
    int mask = ShapedTextCache::SLOTS - 1;
    for (int j = i;;) {
        j = (j + 1) & mask;
        if (c.table[j].font == nullptr) return;
        int home = static_cast<int>(c.table[j].hash) & mask;
        bool staysPut = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (staysPut) continue;
        c.table[i] = std::move(c.table[j]);
        c.table[j] = ShapedText();
        c.order[c.table[i].turn] = static_cast<std::uint16_t>(i);
        i = j;
    }
}

void releaseRuns(ShapedDetail& d) {
    for (ShapedRun& run : d.runs) {
        cairo_scaled_font_destroy(run.scaledFont);
        g_object_unref(run.font);
    }
    d.runs.clear();
}

void releaseShaped(ShapedText& t) {
    if (t.detail != nullptr) {
        releaseRuns(*t.detail);
        if (t.detail->layout != nullptr) g_object_unref(t.detail->layout);
        t.detail.reset();
    }
    t.font = nullptr;
    t.text.clear();
}

// The glyph runs of a laid-out text, placed as pango_renderer_draw_layout
// places them; false when the layout needs Pango's renderer.
bool takeGlyphRuns(PangoLayout* layout, ShapedDetail& t) {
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

// Lays out and shapes a new text into t.
void shapeInto(ShapedText& t, FontEntry& font, const std::string& text, std::uint64_t hash) {
    setLayoutText(font, text);
    auto d = std::make_unique<ShapedDetail>();
    PangoRectangle logical;
    pango_layout_get_pixel_extents(font.layout, &d->ink, &logical);
    d->baselinePixels = baselineOf(font);
    if (!takeGlyphRuns(font.layout, *d)) {
        releaseRuns(*d);
        // The font's layout stays with the text; the font gets a new one.
        d->layout = font.layout;
        font.layout = newLayout(pango_layout_get_context(d->layout), pango_layout_get_font_description(d->layout));
    }
    t.text = text;
    t.width = logical.width;
    t.detail = std::move(d);
    t.hash = hash;
    t.font = &font;
}

// The place in the order for a new text: the next one while there is room,
// then the next one the clock hand finds not recently used, its text taken
// out of the table.
size_t freePlace(ShapedTextCache& c) {
    if (c.order.size() < MAX_SHAPED_TEXTS) {
        c.order.push_back(0);
        return c.order.size() - 1;
    }
    for (;; c.hand = (c.hand + 1) % MAX_SHAPED_TEXTS) {
        ShapedText& t = c.table[c.order[c.hand]];
        if (!t.recentlyUsed) break;
        t.recentlyUsed = false;
    }
    size_t place = c.hand;
    c.hand = (c.hand + 1) % MAX_SHAPED_TEXTS;
    int slot = c.order[place];
    releaseShaped(c.table[slot]);
    closeGap(c, slot);
    c.counts.evictions++;
    return place;
}

// A text not in the cache, shaped now. Kept out of the lookup, which is hot.
[[gnu::noinline]] const ShapedText& shapeNew(FontEntry& font, const std::string& text, std::uint64_t hash) {
    if (shapedTexts == nullptr) shapedTexts = new ShapedTextCache;
    ShapedTextCache& c = *shapedTexts;
    c.counts.misses++;
    // Shaped before anything in the table changes, so that a failure leaves it whole.
    ShapedText fresh;
    shapeInto(fresh, font, text, hash);
    size_t place = freePlace(c);
    // Found after making room: the free slot may have moved with its cluster.
    int slot = findSlot(c, &font, text, hash);
    fresh.turn = static_cast<std::uint16_t>(place);
    c.table[slot] = std::move(fresh);
    c.order[place] = static_cast<std::uint16_t>(slot);
    c.last = place;
    c.inOrder = true;
    return c.table[slot];
}

inline const ShapedText& hit(ShapedTextCache& c, ShapedText& t, size_t place) {
    // Written only when it changes, so hits leave their lines clean.
    if (!t.recentlyUsed) t.recentlyUsed = true;
    c.last = place;
    c.counts.hits++;
    return t;
}

// The shaped text, from the cache or shaped now; valid until the next call.
// `text` is not empty.
inline const ShapedText& shaped(FontEntry& font, const std::string& text) {
    if (shapedTexts == nullptr) return shapeNew(font, text, hashOf(&font, text));
    ShapedTextCache& c = *shapedTexts;
    if (c.inOrder) {
        size_t next = c.last + 1;
        if (next < c.order.size()) {
            ShapedText& t = c.table[c.order[next]];
            if (holds(t, &font, text)) return hit(c, t, next);
        }
        ShapedText& again = c.table[c.order[c.last]];
        if (holds(again, &font, text)) return hit(c, again, c.last);
    }
    std::uint64_t hash = hashOf(&font, text);
    ShapedText& found = c.table[findSlot(c, &font, text, hash)];
    if (found.font == nullptr) return shapeNew(font, text, hash);
    // Texts asked for in no earlier order are found by hashing alone, until
    // one comes again where a guess would have found it.
    c.inOrder = found.turn == c.last + 1 || found.turn == c.last;
    return hit(c, found, found.turn);
}

}  // namespace

void parseFont(const std::string& text, std::string& family, int& style, int& size) {
    std::string familyStr = "*", styleStr = "*", sizeStr = "*";
    size_t d1 = text.find('-');
    if (d1 == std::string::npos) {
        familyStr = text;
    } else {
        familyStr = text.substr(0, d1);
        size_t d2 = text.find('-', d1 + 1);
        if (d2 == std::string::npos) {
            if (d1 + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[d1 + 1]))) {
                styleStr = "Plain";
                sizeStr = text.substr(d1 + 1);
            } else {
                styleStr = text.substr(d1 + 1);
            }
        } else {
            styleStr = text.substr(d1 + 1, d2 - d1 - 1);
            sizeStr = text.substr(d2 + 1);
        }
    }
    if (const char* alias = lookupAlias(FIRST_ALIASES, familyStr)) familyStr = alias;
    if (familyStr != "*") family = familyStr;

    static const char* const STYLE_NAMES[] = {"Plain", "Bold", "Italic", "BoldItalic"};
    bool known = false;
    for (int i = 0; i < 4; i++) {
        if (equalsIgnoreCase(styleStr, STYLE_NAMES[i])) {
            style = i;
            known = true;
        }
    }
    if (!known && styleStr != "*") error("Illegal style: " + styleStr);
    if (sizeStr != "*") size = stringToInteger(sizeStr);
}

std::string resolveFamilyAlias(const std::string& family) {
    const char* alias = lookupAlias(SECOND_ALIASES, family);
    return alias ? alias : family;
}

std::string fontKey(const std::string& family, int style, int size) {
    static const char* const STYLE_PARTS[] = {"", "Bold-", "Italic-", "BoldItalic-"};
    std::string stylePart = (style >= 0 && style <= 3) ? STYLE_PARTS[style] : "";
    return family + "-" + stylePart + integerToString(size);
}

std::string platformFace(const std::string& family) {
    const char* face = lookupAlias(PLATFORM_FACES, family);
    return face ? face : family;
}

void selectFont(const std::string& requestedFamily, int style, int size) {
    FontState& s = state();
    std::string family = resolveFamilyAlias(requestedFamily);
    std::string key = fontKey(family, style, size);
    auto found = s.fontTable.find(key);
    if (found != s.fontTable.end()) {
        s.currentFont = found->second;
        return;
    }
    FontEntry* entry = createFont(family, style, size, key);
    if (entry == nullptr) return;
    s.fontTable.emplace(key, entry);
    s.currentFont = entry;
}

FontEntry& currentFontEntry() {
    FontState& s = state();
    if (s.currentFont == nullptr) selectFont("Arial", PLAIN, 12);
    if (s.currentFont == nullptr) error("setFont: No font named Arial-12");
    return *s.currentFont;
}

void makeFontCurrent(FontEntry& entry) {
    state().currentFont = &entry;
}

ShapedTextCounts shapedTextCounts() {
    return shapedTexts != nullptr ? shapedTexts->counts : ShapedTextCounts{0, 0, 0};
}

bool shapedTextCacheIsWhole() {
    if (shapedTexts == nullptr) return true;
    const ShapedTextCache& c = *shapedTexts;
    size_t held = 0;
    for (int slot = 0; slot < ShapedTextCache::SLOTS; slot++) {
        const ShapedText& t = c.table[slot];
        if (t.font == nullptr) continue;
        held++;
        if (t.turn >= c.order.size() || c.order[t.turn] != slot) return false;
        if (t.hash != hashOf(t.font, t.text) || findSlot(c, t.font, t.text, t.hash) != slot) return false;
    }
    return held == c.order.size() && c.last < c.order.size() && c.order.size() <= MAX_SHAPED_TEXTS;
}

int textWidth(FontEntry& font, const std::string& text) {
    if (text.empty()) return 0;
    return shaped(font, text).width;
}

const ShapedText* shapeText(FontEntry& font, const std::string& text) {
    return text.empty() ? nullptr : &shaped(font, text);
}

TextBox textInkBounds(FontEntry& font, const ShapedText* text, int X, int Y) {
    int h = font.ascent + font.descent;
    TextBox box{X, Y + font.descent - h, X + (text != nullptr ? text->width : 0), Y + font.descent};
    if (text == nullptr) return box;
    const ShapedDetail& t = *text->detail;
    const PangoRectangle& ink = t.ink;
    int top = Y - t.baselinePixels;
    if (ink.width > 0 && ink.height > 0) {
        box.left = std::min(box.left, X + ink.x);
        box.top = std::min(box.top, top + ink.y);
        box.right = std::max(box.right, X + ink.x + ink.width);
        box.bottom = std::max(box.bottom, top + ink.y + ink.height);
    }
    return box;
}

void renderText(cairo_t* cr, const ShapedText* text, int X, int Y) {
    if (text == nullptr) return;
    const ShapedDetail& t = *text->detail;
    double left = X;
    double top = Y - t.baselinePixels;
    if (t.layout != nullptr) {
        cairo_move_to(cr, left, top);
        pango_cairo_show_layout(cr, t.layout);
        return;
    }
    // The arithmetic of Pango's cairo renderer, so every glyph lands on the
    // same subpixel position.
    static std::vector<cairo_glyph_t> placed;  // main thread, like all drawing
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

std::string windowTextToUtf8(const std::string& text) {
    // NUL would end the text for GTK and Pango; it shows as nothing.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\0') out += c;
    }
    if (g_utf8_validate(out.data(), static_cast<gssize>(out.size()), nullptr)) return out;
    std::string latin1;
    latin1.reserve(2 * out.size());
    for (unsigned char c : out) {
        if (c < 0x80) {
            latin1 += static_cast<char>(c);
        } else {
            latin1 += static_cast<char>(0xC0 | (c >> 6));
            latin1 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return latin1;
}

}  // namespace pcgraphics
