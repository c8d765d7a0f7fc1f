// fonts.h: font texts, the two alias tables, the table of created fonts and
// the cache of laid-out texts, on the system's text engine (textengine.h).
// Runs on the main thread (and once on the graphics thread for the initial
// font, before the main thread uses any font). The table is not locked.
#ifndef VELLO_PCGRAPHICS_FONTS_H
#define VELLO_PCGRAPHICS_FONTS_H

#include <cstdint>
#include <string>

#include "graphics/pcgraphics/textengine.h"

namespace pcgraphics {

// Style numbers of a font text: bit 1 bold, bit 2 italic.
enum FontStyle { PLAIN = 0, BOLD = 1, ITALIC = 2, BOLD_ITALIC = 3 };

// One created font, kept for the life of the process.
struct FontEntry {
    std::string fontName;  // the key, e.g. "Arial-12" or "Times New Roman-Bold-18"
    int ascent;            // pixels above the baseline
    int descent;           // pixels below it
    int lineHeight;        // ascent + descent + external leading
    int style;             // as requested, so a later text may leave it out
    int size;              // character height in pixels, likewise
    EngineFont* font;      // the engine's font
};

// Texts laid out and shaped at most once: the shaped texts of every font,
// keyed by the font and the text's bytes as given, are kept up to this many;
// past it, the ones least recently used make room.
const int MAX_SHAPED_TEXTS = 2048;

// How the cache of shaped texts has served so far (tests and benchmarks).
struct ShapedTextCounts {
    long hits;
    long misses;
    long evictions;
};
ShapedTextCounts shapedTextCounts();
// Whether the cache's table and its order of texts agree (tests).
bool shapedTextCacheIsWhole();

// Splits a font text into family, style and size; parts not given leave the
// arguments as they are. Applies the first alias table to the family.
// Errors: "Illegal style: " + style part; stringToInteger's for the size.
void parseFont(const std::string& text, std::string& family, int& style, int& size);

// The second alias table: "Serif"/"Times" -> "Times New Roman",
// "SansSerif"/"Helvetica Neue" -> "Arial", "Monospaced"/"Courier" ->
// "Courier New"; any other family unchanged.
std::string resolveFamilyAlias(const std::string& family);

// The table key for a family (after resolveFamilyAlias), style and size.
std::string fontKey(const std::string& family, int style, int size);

// The face actually asked of the system for `family` (the text engine's
// faceFor): on Linux the Liberation face standing in for Arial/Helvetica,
// Times/Times New Roman, Courier/Courier New, else `family`.
std::string platformFace(const std::string& family);

// Makes the font current, creating it on first use. Raises
// "setFont: No font named " + key when the platform answers with another
// face; returns without change when the font cannot be created at all.
void selectFont(const std::string& family, int style, int size);

// The current font; "Arial-12" is selected on first use.
FontEntry& currentFontEntry();

// Makes an existing entry current again (restoring a saved state).
void makeFontCurrent(FontEntry& entry);

// Width of the text's logical box in `font`, in pixels. Text bytes as
// windowTextToUtf8 reads them.
int textWidth(FontEntry& font, const std::string& text);

// A text laid out and shaped in a font, kept by the cache: valid until the
// next text is shaped or measured. Null for the empty text, which shows
// nothing.
struct ShapedText;
const ShapedText* shapeText(FontEntry& font, const std::string& text);

// Box of the shaped text (in `font`) with the baseline's left end at (X, Y):
// left, top, right, bottom (right and bottom exclusive), widened to the ink
// that overhangs it, for marking the changed area.
struct TextBox {
    int left, top, right, bottom;
};
TextBox textInkBounds(FontEntry& font, const ShapedText* text, int X, int Y);

// Paints the shaped text into the target with its baseline's left end at
// (X, Y) in the colour 0x00RRGGBB.
void drawShapedText(const ShapedText* text, const TextTarget& target, int X, int Y, std::uint32_t rgb);

// How every text for the window (drawn, measured, caption, message box) is
// read: as UTF-8 when it is valid UTF-8 (sources and terminals on Linux are),
// else as Latin-1 bytes (a single byte from getKey(), 252 for ü, say). NUL
// bytes are dropped. Gives the text as UTF-8, for the text engine and the
// window system.
std::string windowTextToUtf8(const std::string& text);

}  // namespace pcgraphics

#endif
