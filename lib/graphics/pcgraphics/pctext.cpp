// pctext.cpp: the platform's text operations: setFont and the metrics,
// drawString into the offscreen image, getStringWidth, and the stack of saved
// font-and-colour states. Main thread; draws through ImageGuard.
#include <cstdint>
#include <vector>

#include <cairo.h>

#include "graphics/pcgraphics/fonts.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/pctext.h"
#include "graphics/pcgraphics/platform.h"
#include "runtime/error.h"

namespace pcgraphics {

namespace {

struct GraphicsState {
    FontEntry* font;
    int rgb;
};

std::vector<GraphicsState>& stateStack() {
    static std::vector<GraphicsState>* stack = new std::vector<GraphicsState>;
    return *stack;
}

// A cairo context over the image's own pixels, kept while they stay where
// they are (main thread, under the guard). Temporary: text goes through the
// text engine straight into the pixels once that lands.
cairo_t* textContext(ImageGuard& image) {
    static std::uint32_t* wrapped = nullptr;
    static int wrappedWidth = 0, wrappedHeight = 0, wrappedStride = 0;
    static cairo_t* cr = nullptr;
    std::uint32_t* pixels = image.pixelsForWriting();
    if (pixels == nullptr) return nullptr;
    if (cr == nullptr || pixels != wrapped || image.width() != wrappedWidth || image.height() != wrappedHeight ||
        image.stride() != wrappedStride) {
        if (cr != nullptr) cairo_destroy(cr);
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24,
                                                image.width(), image.height(), image.stride() * 4);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_surface_destroy(surface);  // the context keeps it
        wrapped = pixels;
        wrappedWidth = image.width();
        wrappedHeight = image.height();
        wrappedStride = image.stride();
    }
    // Our own code writes these pixels between text calls.
    cairo_surface_mark_dirty(cairo_get_target(cr));
    return cr;
}

}  // namespace

void initFonts() {
    currentFontEntry();
}

void setFont(const std::string& font) {
    FontEntry& current = currentFontEntry();
    // A text without a style or a size keeps the current font's.
    std::string family;
    int style = current.style;
    int size = current.size;
    parseFont(font, family, style, size);
    selectFont(family, style, size);
}

std::string getFont() {
    return currentFontEntry().fontName;
}

double getFontAscent() {
    return currentFontEntry().ascent;
}

double getFontDescent() {
    return currentFontEntry().descent;
}

double getFontHeight() {
    return currentFontEntry().lineHeight;
}

double getStringWidth(const std::string& text) {
    return textWidth(currentFontEntry(), text);
}

void drawString(const std::string& text, double x, double y) {
    FontEntry& font = currentFontEntry();
    int X = roundPixel(x);
    int Y = roundPixel(y);
    // Shaped once; nothing shapes another text before it is drawn.
    const ShapedText* shaped = shapeText(font, text);
    TextBox box = textInkBounds(font, shaped, X, Y);
    ImageGuard image;
    cairo_t* cr = textContext(image);
    if (cr == nullptr) return;
    cairo_save(cr);
    // -1 (the colour without a name) has every byte 255: white.
    unsigned rgb = static_cast<unsigned>(getColor(0));
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    renderText(cr, shaped, X, Y);
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
    image.markChanged(PixelRect{box.left, box.top, box.right, box.bottom});
}

void saveGraphicsState() {
    stateStack().push_back(GraphicsState{&currentFontEntry(), getColor(0)});
}

void restoreGraphicsState() {
    std::vector<GraphicsState>& stack = stateStack();
    if (stack.empty()) error("pop: Attempting to pop an empty stack");
    GraphicsState saved = stack.back();
    stack.pop_back();
    makeFontCurrent(*saved.font);
    setColor(0, saved.rgb);
}

}  // namespace pcgraphics
