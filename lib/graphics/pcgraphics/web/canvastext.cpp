// canvastext.cpp: the text engine of a page: the browser's fonts, measured
// and drawn by a 2D OffscreenCanvas in the calling worker, the drawn text
// kept as a coverage mask and blended into our image. Each worker makes its
// own canvas (a JS object lives in one worker only), so everything kept here
// is plain memory: a font is its CSS description, a text its string, box
// and mask. Thread: main (the first font may be made on the graphics thread).
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pcgraphics/coverage.h"
#include "graphics/pcgraphics/textengine.h"
#include "text/strutil.h"

namespace pcgraphics {

struct EngineFont {
    std::string css;  // the canvas's font: style, weight, size and families
};

struct EngineText {
    EngineFont* font = nullptr;
    std::string utf8;
    TextInk ink{0, 0, 0, 0};
    bool maskMade = false;
    // Coverage 0..255 over the ink box grown by MASK_MARGIN on every side.
    int maskLeft = 0, maskTop = 0, maskWidth = 0, maskHeight = 0;
    std::vector<std::uint8_t> coverage;
};

namespace {

// Room around the canvas's ink box for antialiased edges.
const int MASK_MARGIN = 2;
// Larger masks (a long text in a huge font) are made again at each drawing.
const long MAX_KEPT_MASK = 1L << 20;

struct Alias {
    const char* from;
    const char* families;
};

// The faces the programs name, each followed by its metric-compatible
// stand-ins, so text measures the same where the original is missing.
const Alias WEB_FACES[] = {
    {"Arial", "\"Arial\", \"Liberation Sans\", \"Arimo\""},
    {"Helvetica", "\"Arial\", \"Liberation Sans\", \"Arimo\""},
    {"Times New Roman", "\"Times New Roman\", \"Liberation Serif\", \"Tinos\""},
    {"Times", "\"Times New Roman\", \"Liberation Serif\", \"Tinos\""},
    {"Courier New", "\"Courier New\", \"Liberation Mono\", \"Cousine\""},
    {"Courier", "\"Courier New\", \"Liberation Mono\", \"Cousine\""},
};

// A family name as one quoted CSS string.
std::string quotedFamily(const std::string& family) {
    std::string quoted = "\"";
    for (char c : family) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) quoted += c;
    }
    return quoted + "\"";
}

// Draws the text in black on a clear canvas and keeps its alpha.
void makeMask(EngineText& t) {
    t.maskLeft = t.ink.left - MASK_MARGIN;
    t.maskTop = t.ink.top - MASK_MARGIN;
    t.maskWidth = t.ink.right - t.ink.left + 2 * MASK_MARGIN;
    t.maskHeight = t.ink.bottom - t.ink.top + 2 * MASK_MARGIN;
    t.coverage.assign(static_cast<std::size_t>(t.maskWidth) * t.maskHeight, 0);
    EM_ASM(
        {
            const c = VelloCanvasText.context($4, $5);
            c.font = UTF8ToString($0);
            c.fillStyle = "#000";
            c.textBaseline = "alphabetic";
            c.fillText(UTF8ToString($1), -$2, -$3);
            const data = c.getImageData(0, 0, $4, $5).data;
            const n = $4 * $5;
            for (let i = 0; i < n; i++) HEAPU8[$6 + i] = data[4 * i + 3];
        },
        t.font->css.c_str(), t.utf8.c_str(), t.maskLeft, t.maskTop, t.maskWidth, t.maskHeight, t.coverage.data());
    t.maskMade = true;
}

void blendMask(const EngineText& t, const TextTarget& target, int left, int top, std::uint32_t source) {
    int x0 = std::max(left, 0), x1 = std::min(left + t.maskWidth, target.width);
    int y0 = std::max(top, 0), y1 = std::min(top + t.maskHeight, target.height);
    for (int y = y0; y < y1; y++) {
        const std::uint8_t* m = t.coverage.data() + static_cast<std::size_t>(y - top) * t.maskWidth + (x0 - left);
        std::uint32_t* d = target.pixels + static_cast<std::size_t>(y) * target.stride;
        for (int x = x0; x < x1; x++, m++) d[x] = blendCoverage(source, d[x], *m);
    }
}

// The worker's canvas, made on first use (in the JS of the calling worker).
void ensureCanvas() {
    EM_ASM({
        if (typeof VelloCanvasText != "undefined") return;
        const canvas = new OffscreenCanvas(1, 1);
        const ctx = canvas.getContext("2d", {willReadFrequently : true});
        // In parentheses: a comma outside them would split the macro's arguments.
        globalThis.VelloCanvasText = ({
            measuring: ctx,
            // A clear canvas of w x h; its state is reset with its size.
            context: function(w, h) {
                canvas.width = w;
                canvas.height = h;
                ctx.clearRect(0, 0, w, h);
                return ctx;
            }
});
});
}

class CanvasTextEngine : public TextEngine {
public:
    std::string faceFor(const std::string& family) const override {
        for (const Alias& a : WEB_FACES) {
            if (equalsIgnoreCase(family, a.from)) return a.families;
        }
        return quotedFamily(family);
    }

    FontMaking makeFont(const std::string& face, int style, int size, EngineFont*& font,
                        EngineFontMetrics& metrics) override {
        ensureCanvas();
        // A face the browser lacks falls back to the generic family named
        // after it; measured against two generic families, it changes nothing.
        int found = EM_ASM_INT(
            {
                const c = VelloCanvasText.measuring;
                const families = UTF8ToString($0);
                const probe = "mmmmmmmmmmlli WW@#0";
                for (const generic of["monospace", "serif"]) {
                    c.font = "72px " + generic;
                    const plain = c.measureText(probe).width;
                    c.font = "72px " + families + ", " + generic;
                    if (c.measureText(probe).width != plain) return 1;
                }
                return 0;
            },
            face.c_str());
        if (!found) return FontMaking::OTHER_FACE;
        std::string css = std::string((style & 2) ? "italic " : "") + ((style & 1) ? "bold " : "") +
                          std::to_string(size) + "px " + face;
        int values[2] = {0, 0};
        EM_ASM(
            {
                const c = VelloCanvasText.measuring;
                c.font = UTF8ToString($0);
                const m = c.measureText("Hg");
                HEAP32[$1 >> 2] = Math.round(m.fontBoundingBoxAscent);
                HEAP32[($1 >> 2) + 1] = Math.round(m.fontBoundingBoxDescent);
            },
            css.c_str(), values);
        if (values[0] <= 0 && values[1] <= 0) return FontMaking::NOT_MADE;
        metrics.ascent = values[0];
        metrics.descent = values[1];
        metrics.lineHeight = values[0] + values[1];
        font = new EngineFont{css};
        fonts.push_back(font);
        return FontMaking::MADE;
    }

    EngineText* layOut(EngineFont* font, const std::string& utf8, int& width, TextInk& ink) override {
        ensureCanvas();
        int values[5] = {0, 0, 0, 0, 0};
        EM_ASM(
            {
                const c = VelloCanvasText.measuring;
                c.font = UTF8ToString($0);
                const m = c.measureText(UTF8ToString($1));
                const at = $2 >> 2;
                HEAP32[at] = Math.round(m.width);
                HEAP32[at + 1] = Math.floor(-m.actualBoundingBoxLeft);
                HEAP32[at + 2] = Math.floor(-m.actualBoundingBoxAscent);
                HEAP32[at + 3] = Math.ceil(m.actualBoundingBoxRight);
                HEAP32[at + 4] = Math.ceil(m.actualBoundingBoxDescent);
            },
            font->css.c_str(), utf8.c_str(), values);
        width = values[0];
        ink = TextInk{values[1], values[2], values[3], values[4]};
        if (ink.right <= ink.left || ink.bottom <= ink.top) ink = TextInk{0, 0, 0, 0};
        auto* text = new EngineText;
        text->font = font;
        text->utf8 = utf8;
        text->ink = ink;
        return text;
    }

    void release(EngineText* text) override {
        delete text;
    }

    void draw(EngineText* text, const TextTarget& target, int x, int y, std::uint32_t rgb) override {
        if (target.pixels == nullptr || text->ink.right <= text->ink.left) return;
        ensureCanvas();
        if (!text->maskMade) makeMask(*text);
        blendMask(*text, target, x + text->maskLeft, y + text->maskTop, 0xFF000000u | (rgb & 0xFFFFFFu));
        if (static_cast<long>(text->coverage.size()) > MAX_KEPT_MASK) {
            std::vector<std::uint8_t>().swap(text->coverage);
            text->maskMade = false;
        }
    }

private:
    std::vector<EngineFont*> fonts;
};

}  // namespace

TextEngine& textEngine() {
    static TextEngine* engine = new CanvasTextEngine;
    return *engine;
}

}  // namespace pcgraphics
