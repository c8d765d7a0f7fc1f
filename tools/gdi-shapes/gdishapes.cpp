// gdishapes.cpp: draws the shape table with GDI into a top-down 32-bit DIB
// section, each shape alone on white with a one-pixel black pen and a black
// brush, and writes one bit per pixel (1: drawn) to the file named on the
// command line. A Windows program; cross-built with MinGW-w64, run under Wine.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "shapetable.h"

using namespace shapetable;

namespace {

// The pen is selected for each kind, but FillRect and FrameRect ignore it and paint with the brush
// they are handed. The other calls take pen and brush from the device context, so each case that
// needs a brush selects its own and nothing depends on what the previous shape left selected.
void drawShape(HDC dc, const Shape& s, HPEN pen, HBRUSH brush) {
    RECT rect{s.left, s.top, s.right, s.bottom};
    HGDIOBJ hollow = GetStockObject(NULL_BRUSH);
    SelectObject(dc, pen);
    switch (s.kind) {
    case FILL_RECT: FillRect(dc, &rect, brush); break;
    case FRAME_RECT: FrameRect(dc, &rect, brush); break;
    case LINE:
        MoveToEx(dc, s.left, s.top, nullptr);
        LineTo(dc, s.right, s.bottom);
        break;
    case POLYGON:
    case FILL_POLYGON: {
        std::vector<POINT> points;
        for (size_t i = 0; i < s.xs.size(); i++) points.push_back(POINT{s.xs[i], s.ys[i]});
        // Polygon and Ellipse fill as well as outline; the hollow brush leaves the inside white.
        SelectObject(dc, s.kind == POLYGON ? hollow : brush);
        Polygon(dc, points.data(), static_cast<int>(points.size()));
        break;
    }
    case OVAL:
    case FILL_OVAL:
        SelectObject(dc, s.kind == OVAL ? hollow : brush);
        Ellipse(dc, s.left, s.top, s.right, s.bottom);
        break;
    case ARC:
    case PIE: {
        int sx, sy, ex, ey;
        // GDI takes the ends of an arc as points on rays from the centre, not as angles. For a box
        // from 0,0 to 100,50, 0 degrees gives the point 100,25 and 90 degrees gives 50,0.
        arcPoint(s, s.start, sx, sy);
        arcPoint(s, s.start + s.sweep, ex, ey);
        if (s.kind == ARC) {
            SelectObject(dc, hollow);
            Arc(dc, s.left, s.top, s.right, s.bottom, sx, sy, ex, ey);
        } else {
            SelectObject(dc, brush);
            Pie(dc, s.left, s.top, s.right, s.bottom, sx, sy, ex, ey);
        }
        break;
    }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gdishapes OUTPUT\n");
        return 2;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = CANVAS;
    info.bmiHeader.biHeight = -CANVAS;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || bitmap == nullptr) {
        std::fprintf(stderr, "gdishapes: no DIB section\n");
        return 1;
    }
    SelectObject(dc, bitmap);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    const RECT all{0, 0, CANVAS, CANVAS};
    // GDI draws straight into this memory. At 32 bits a pixel the rows have no padding, so the
    // pixel at x, y is element y * CANVAS + x.
    const auto* pixels = static_cast<const unsigned*>(bits);
    // Records are written in table order with nothing between them, which is how gdicompare finds
    // a case by its index.
    for (const Shape& s : makeTable()) {
        FillRect(dc, &all, white);
        drawShape(dc, s, pen, brush);
        // GDI may hold drawing calls back in a batch, so they must be carried out before the
        // memory is read directly.
        GdiFlush();
        std::vector<unsigned char> packed(CANVAS * CANVAS / 8, 0);
        for (int i = 0; i < CANVAS * CANVAS; i++) {
            // The mask drops the top byte, which carries no colour in this format.
            if ((pixels[i] & 0xFFFFFF) != 0xFFFFFF) packed[i / 8] |= static_cast<unsigned char>(1 << (i % 8));
        }
        std::fwrite(packed.data(), 1, packed.size(), out);
    }
    // Closing flushes what is still buffered, so a failure there must show in the exit status.
    return std::fclose(out) == 0 ? 0 : 1;
}
