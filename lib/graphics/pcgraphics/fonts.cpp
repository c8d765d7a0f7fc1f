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
#include <memory>
#include <vector>

#include "runtime/error.h"
#include "text/strutil.h"

namespace pcgraphics {

namespace {

// Larger glyphs would make the rasteriser allocate masks of gigabytes.
const int MAX_FONT_SIZE = 2000;
// Measured texts kept per font before the cache starts over.
const size_t MAX_CACHED_WIDTHS = 4096;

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
    entry->layout = pango_layout_new(s.context);
    // Line breaks and other control bytes stay on the one baseline.
    pango_layout_set_single_paragraph_mode(entry->layout, TRUE);
    pango_layout_set_font_description(entry->layout, desc);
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

int textWidth(FontEntry& font, const std::string& text) {
    if (text.empty()) return 0;
    auto cached = font.widths.find(text);
    if (cached != font.widths.end()) return cached->second;
    setLayoutText(font, text);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(font.layout, nullptr, &logical);
    if (font.widths.size() >= MAX_CACHED_WIDTHS) font.widths.clear();
    font.widths.emplace(text, logical.width);
    return logical.width;
}

TextBox textBounds(FontEntry& font, const std::string& text, int X, int Y) {
    int w = textWidth(font, text);
    int h = font.ascent + font.descent;
    return TextBox{X, Y + font.descent - h, X + w, Y + font.descent};
}

TextBox textInkBounds(FontEntry& font, const std::string& text, int X, int Y) {
    TextBox box = textBounds(font, text, X, Y);
    if (text.empty()) return box;
    setLayoutText(font, text);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(font.layout, &ink, nullptr);
    int top = Y - baselineOf(font);
    if (ink.width > 0 && ink.height > 0) {
        box.left = std::min(box.left, X + ink.x);
        box.top = std::min(box.top, top + ink.y);
        box.right = std::max(box.right, X + ink.x + ink.width);
        box.bottom = std::max(box.bottom, top + ink.y + ink.height);
    }
    return box;
}

void renderText(cairo_t* cr, FontEntry& font, const std::string& text, int X, int Y) {
    if (text.empty()) return;
    setLayoutText(font, text);
    cairo_move_to(cr, X, Y - baselineOf(font));
    pango_cairo_show_layout(cr, font.layout);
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
