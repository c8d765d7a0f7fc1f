// gdicompare.cpp: draws the shape table with VelloLib on the headless image
// and counts, per kind of shape, the pixels that differ from what GDI drew
// (the file gdishapes.exe wrote). Prints one line per kind; with --worst,
// also the case of each kind that differs most; --list names every case
// that differs; --show draws one case as text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "shapetable.h"

using namespace shapetable;

namespace {

// Rectangles, ovals and arcs go to the library as a corner with width and height, while a line
// goes as its two end points and a polygon as its point list. The switch has no default, so a new
// Kind needs a case here and in the GDI program's drawShape, or it would be compared as a blank
// canvas.
void drawShape(GWindow& w, const Shape& s) {
    double x = s.left, y = s.top, width = s.right - s.left, height = s.bottom - s.top;
    switch (s.kind) {
    case FILL_RECT: w.fillRect(x, y, width, height); break;
    case FRAME_RECT: w.drawRect(x, y, width, height); break;
    case LINE: w.drawLine(s.left, s.top, s.right, s.bottom); break;
    case POLYGON:
    case FILL_POLYGON: {
        Vector<GPoint> points;
        for (size_t i = 0; i < s.xs.size(); i++) points.add(GPoint(s.xs[i], s.ys[i]));
        if (s.kind == POLYGON) {
            w.drawPolygon(points);
        } else {
            w.fillPolygon(points);
        }
        break;
    }
    case OVAL: w.drawOval(x, y, width, height); break;
    case FILL_OVAL: w.fillOval(x, y, width, height); break;
    case ARC: w.drawArc(x, y, width, height, s.start, s.sweep); break;
    case PIE: w.fillArc(x, y, width, height, s.start, s.sweep); break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gdicompare GDI-PIXELS [--worst | --list | --show CASE]\n");
        return 2;
    }
    bool worst = argc > 2 && std::strcmp(argv[2], "--worst") == 0;
    bool list = argc > 2 && std::strcmp(argv[2], "--list") == 0;
    // Without --show this stays -1, which no case index equals. Text that is not a number becomes
    // 0 and so shows case 0.
    long show = argc > 3 && std::strcmp(argv[2], "--show") == 0 ? std::atol(argv[3]) : -1;
    std::ifstream in(argv[1], std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the size check below then turns
    // away.
    std::vector<unsigned char> gdi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Shape> table = makeTable();
    // One bit a pixel makes 128 * 128 / 8 = 2048 bytes a case. With 9 kinds of 240 cases the file
    // must hold 2160 * 2048 = 4423680 bytes.
    const size_t caseBytes = CANVAS * CANVAS / 8;
    if (gdi.size() != table.size() * caseBytes) {
        std::fprintf(stderr, "gdicompare: %s holds %zu bytes, not %zu\n", argv[1], gdi.size(),
                     table.size() * caseBytes);
        return 1;
    }
    static int instance;
    programInstance = &instance;
    applicationStarted = true;
    pcgraphics::useHeadlessBackend(true);
    GWindow window(CANVAS, CANVAS);
    window.setColor("Black");
    long differing[KIND_COUNT] = {}, drawn[KIND_COUNT] = {}, casesDiffering[KIND_COUNT] = {};
    long worstCount[KIND_COUNT] = {};
    size_t worstCase[KIND_COUNT] = {};
    // The file has no header or case numbers, so the index into the table is also the index of the
    // 2048-byte record. Both programs must therefore be built from the same table.
    for (size_t c = 0; c < table.size(); c++) {
        const Shape& s = table[c];
        window.clear();
        drawShape(window, s);
        long diff = 0;
        for (int i = 0; i < CANVAS * CANVAS; i++) {
            // Whatever is not pure white counts as drawn, the same test that gdishapes uses when
            // it packs its bits.
            bool ours = pcgraphics::getPixel(i % CANVAS, i / CANVAS) != 0xFFFFFF;
            // Bits are stored lowest first. The pixel at x 10, y 1 has i = 138, so it is bit 2 of
            // byte 17 of the record.
            bool theirs = (gdi[c * caseBytes + i / 8] >> (i % 8)) & 1;
            if (theirs) drawn[s.kind]++;
            // Pixels that GDI alone drew and pixels that we alone drew both count.
            if (ours != theirs) diff++;
        }
        if (static_cast<long>(c) == show) {
            // One character a pixel: # both, G only GDI, o only ours.
            for (int y = 0; y < CANVAS; y++) {
                std::string row;
                for (int x = 0; x < CANVAS; x++) {
                    int i = y * CANVAS + x;
                    bool ours = pcgraphics::getPixel(x, y) != 0xFFFFFF;
                    bool theirs = (gdi[c * caseBytes + i / 8] >> (i % 8)) & 1;
                    row += ours && theirs ? '#' : theirs ? 'G' : ours ? 'o' : '.';
                }
                // Rows blank on both sides are left out; the printed y still tells where the
                // others lie.
                if (row.find_first_not_of('.') != std::string::npos) std::printf("%3d %s\n", y, row.c_str());
            }
        }
        differing[s.kind] += diff;
        if (diff > 0) casesDiffering[s.kind]++;
        if (list && diff > 0) {
            std::printf("case %zu (%s): %ld pixels: %d %d %d %d start %g sweep %g\n", c, kindName(s.kind), diff, s.left,
                        s.top, s.right, s.bottom, s.start, s.sweep);
        }
        // The strict comparison keeps the first of several equally bad cases. A kind without
        // differences keeps a count of 0, so --worst prints nothing for it.
        if (diff > worstCount[s.kind]) {
            worstCount[s.kind] = diff;
            worstCase[s.kind] = c;
        }
    }
    std::printf("%-18s %10s %10s %8s\n", "shape", "differing", "GDI drawn", "cases");
    for (int k = 0; k < KIND_COUNT; k++) {
        std::printf("%-18s %10ld %10ld %4ld/%d\n", kindName(k), differing[k], drawn[k], casesDiffering[k],
                    CASES_PER_KIND);
        if (worst && worstCount[k] > 0) {
            const Shape& s = table[worstCase[k]];
            std::printf("    worst: case %zu, %ld pixels: %d %d %d %d start %g sweep %g\n", worstCase[k], worstCount[k],
                        s.left, s.top, s.right, s.bottom, s.start, s.sweep);
        }
    }
    // Differences do not change the exit status: it is 0 whenever the comparison ran.
    return 0;
}
