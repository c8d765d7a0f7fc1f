// gditextengine.cpp: the text engine on GDI: fonts from CreateFontA, their
// metrics from GetTextMetrics, widths from GetTextExtentPoint32, and letters
// drawn by TextOut into a DIB section that holds a copy of the target's
// pixels under the text, so GDI blends them onto the real background as it
// does on a window. Texts are UTF-8 and reach GDI as wide text.
// Thread: main (the first font may be made on the graphics thread before the
// main thread's first text call; the start hand-over orders the two).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/pcgraphics/gdi/widetext.h"
#include "graphics/pcgraphics/textengine.h"
#include "text/strutil.h"

namespace pcgraphics {

struct EngineFont {
    HFONT font;
    int ascent;
    int descent;
};

struct EngineText {
    EngineFont* font;
    std::wstring text;
    TextInk ink;  // the box GDI may paint, from the left end of the baseline
};

namespace {

struct Alias {
    const char* from;
    const char* to;
};

// The applications' portable families, as Windows names its faces.
const Alias PLATFORM_FACES[] = {{"Helvetica", "Arial"}, {"Times", "Times New Roman"}, {"Courier", "Courier New"}};

// Room around the cell box for letters that reach past it (accents,
// italics, which lean by up to a quarter of the ascent).
TextInk inkBox(const EngineFont& font, int width) {
    int side = 2 + font.ascent / 4;
    return TextInk{-side, -font.ascent - 2, width + side, font.descent + 2};
}

class GdiTextEngine : public TextEngine {
public:
    GdiTextEngine() : dc(CreateCompatibleDC(nullptr)) {}

    std::string faceFor(const std::string& family) const override {
        for (const Alias& a : PLATFORM_FACES) {
            if (equalsIgnoreCase(family, a.from)) return a.to;
        }
        return family;
    }

    FontMaking makeFont(const std::string& face, int style, int size, EngineFont*& made,
                        EngineFontMetrics& metrics) override {
        if (dc == nullptr) return FontMaking::NOT_MADE;
        HFONT font = CreateFontA(-size, 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL, (style & 2) ? TRUE : FALSE, FALSE,
                                 FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH, face.c_str());
        if (font == nullptr) return FontMaking::NOT_MADE;
        HGDIOBJ previous = SelectObject(dc, font);
        char chosen[51] = {0};
        bool named = GetTextFaceA(dc, 50, chosen) > 0;
        TEXTMETRICW tm;
        bool measured = GetTextMetricsW(dc, &tm) != 0;
        SelectObject(dc, previous);
        // The face the system chose must be the one asked for: Windows
        // answers an unknown name with some other face rather than failing.
        if (!named || !measured || !equalsIgnoreCase(chosen, face)) {
            DeleteObject(font);
            return FontMaking::OTHER_FACE;
        }
        made = new EngineFont{font, tm.tmAscent, tm.tmDescent};
        metrics.ascent = tm.tmAscent;
        metrics.descent = tm.tmDescent;
        metrics.lineHeight = tm.tmHeight + tm.tmExternalLeading;
        return FontMaking::MADE;
    }

    EngineText* layOut(EngineFont* font, const std::string& utf8, int& width, TextInk& ink) override {
        auto* text = new EngineText{font, wideFromUtf8(utf8), TextInk{0, 0, 0, 0}};
        width = 0;
        if (dc != nullptr && !text->text.empty()) {
            HGDIOBJ previous = SelectObject(dc, font->font);
            SIZE extent{0, 0};
            if (GetTextExtentPoint32W(dc, text->text.c_str(), static_cast<int>(text->text.size()), &extent)) {
                width = extent.cx;
            }
            SelectObject(dc, previous);
            text->ink = inkBox(*font, width);
        }
        ink = text->ink;
        return text;
    }

    void release(EngineText* text) override {
        delete text;
    }

    void draw(EngineText* text, const TextTarget& target, int x, int y, std::uint32_t rgb) override {
        if (dc == nullptr || target.pixels == nullptr || text->text.empty()) return;
        int left = std::max(0, x + text->ink.left);
        int top = std::max(0, y + text->ink.top);
        int right = std::min(target.width, x + text->ink.right);
        int bottom = std::min(target.height, y + text->ink.bottom);
        if (right <= left || bottom <= top || !ensureCanvas(right - left, bottom - top)) return;
        int w = right - left;
        for (int row = top; row < bottom; row++) {
            std::memcpy(canvasPixels + static_cast<size_t>(row - top) * canvasWidth,
                        target.pixels + static_cast<size_t>(row) * target.stride + left, w * sizeof(std::uint32_t));
        }
        HGDIOBJ previous = SelectObject(dc, text->font->font);
        SetTextColor(dc, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        TextOutW(dc, x - left, y - top, text->text.c_str(), static_cast<int>(text->text.size()));
        GdiFlush();
        SelectObject(dc, previous);
        for (int row = top; row < bottom; row++) {
            const std::uint32_t* from = canvasPixels + static_cast<size_t>(row - top) * canvasWidth;
            std::uint32_t* to = target.pixels + static_cast<size_t>(row) * target.stride + left;
            // GDI leaves the unused top byte as it likes; the image keeps it 0xFF.
            for (int i = 0; i < w; i++) to[i] = from[i] | 0xFF000000u;
        }
    }

private:
    // A top-down 32-bit DIB section selected into `dc`, at least w x h.
    bool ensureCanvas(int w, int h) {
        if (canvas != nullptr && w <= canvasWidth && h <= canvasHeight) return true;
        int newWidth = std::max(w, canvasWidth);
        int newHeight = std::max(h, canvasHeight);
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = newWidth;
        info.bmiHeader.biHeight = -newHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP made = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (made == nullptr) return false;
        SelectObject(dc, made);
        if (canvas != nullptr) DeleteObject(canvas);
        canvas = made;
        canvasPixels = static_cast<std::uint32_t*>(bits);
        canvasWidth = newWidth;
        canvasHeight = newHeight;
        return true;
    }

    HDC dc;
    HBITMAP canvas = nullptr;
    std::uint32_t* canvasPixels = nullptr;
    int canvasWidth = 0;
    int canvasHeight = 0;
};

}  // namespace

TextEngine& textEngine() {
    static TextEngine* engine = new GdiTextEngine;
    return *engine;
}

}  // namespace pcgraphics
