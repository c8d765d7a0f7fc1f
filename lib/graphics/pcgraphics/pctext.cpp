// pctext.cpp: the platform's text operations: setFont and the metrics,
// drawString into the offscreen image, getStringWidth, and the stack of saved
// font-and-colour states. Main thread; draws through ImageGuard.
#include <cstdint>
#include <vector>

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
    if (!image.ready()) return;
    // -1 (the colour without a name) has every byte 255: white.
    std::uint32_t rgb = static_cast<std::uint32_t>(getColor(0)) & 0xFFFFFFu;
    TextTarget target{image.pixelsForWriting(), image.width(), image.height(), image.stride()};
    drawShapedText(shaped, target, X, Y, rgb);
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
