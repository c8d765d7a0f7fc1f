// textengine.h: what text needs from the system: finding a face, its
// metrics, laying out and measuring a text, and drawing it into the image's
// pixels. One engine per system (Pango here; GDI or a browser canvas
// elsewhere); the font rules, the font table and the cache of laid-out texts
// stay in fonts.cpp, which asks the engine only for what it cannot do itself.
// Main thread, like all text (the first font may be made on the graphics
// thread before the main thread's first text call).
#ifndef VELLO_GRAPHICS_PCGRAPHICS_TEXTENGINE_H
#define VELLO_GRAPHICS_PCGRAPHICS_TEXTENGINE_H

#include <cstdint>
#include <string>

namespace pcgraphics {

// A font made by the engine; kept for the life of the process.
struct EngineFont;
// A text laid out in one font, ready to draw; freed by release().
struct EngineText;

// Whole pixels, as the board layouts and the font's entry expect.
struct EngineFontMetrics {
    int ascent;
    int descent;
    int lineHeight;  // cell height plus external leading
};

enum class FontMaking {
    MADE,        // the face asked for, or one of its true stand-ins
    OTHER_FACE,  // the system answered with another family
    NOT_MADE     // the system could make no font at all
};

// A laid-out text's box, relative to the left end of its baseline; right and
// bottom exclusive. Empty (all 0) when the text has no ink.
struct TextInk {
    int left, top, right, bottom;
};

// The pixels to draw into: 0x00RRGGBB words, top row first, `stride` words a
// row; drawing never reaches outside width x height.
struct TextTarget {
    std::uint32_t* pixels;
    int width;
    int height;
    int stride;
};

class TextEngine {
public:
    virtual ~TextEngine() = default;

    // The face the engine asks its system for when the program names
    // `family` (after the alias tables): a system without Arial maps it to a
    // metric-compatible face here.
    virtual std::string faceFor(const std::string& family) const = 0;

    // Makes `face` in `style` (bit 1 bold, bit 2 italic) with a character
    // height of `size` pixels (1..2000). On MADE, `font` and `metrics` are
    // set (the font lives as long as the engine); otherwise they are left
    // alone and nothing is kept.
    virtual FontMaking makeFont(const std::string& face, int style, int size, EngineFont*& font,
                                EngineFontMetrics& metrics) = 0;

    // Lays `utf8` (valid UTF-8, no NUL, not empty) out on one baseline in
    // `font`: its logical width and its ink. Never null.
    virtual EngineText* layOut(EngineFont* font, const std::string& utf8, int& width, TextInk& ink) = 0;

    // Frees a text from layOut.
    virtual void release(EngineText* text) = 0;

    // Paints the text with the left end of its baseline at (x, y) in the
    // colour 0x00RRGGBB, blending its edges into what is there; clipped to
    // the target. The engine may keep with the text what it made for
    // drawing it (glyph masks, say).
    virtual void draw(EngineText* text, const TextTarget& target, int x, int y, std::uint32_t rgb) = 0;
};

// The system's engine, made on first use and never freed.
TextEngine& textEngine();

}  // namespace pcgraphics

#endif
