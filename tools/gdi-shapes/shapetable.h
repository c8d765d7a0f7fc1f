// shapetable.h: the table of shapes that gdishapes.exe draws with GDI and
// gdicompare draws with VelloLib: many sizes, positions and angles of every
// kind, from a fixed generator, so both sides draw the same table. Plain C++,
// no library header: it builds on both sides.
#ifndef VELLO_TOOLS_GDI_SHAPES_SHAPETABLE_H
#define VELLO_TOOLS_GDI_SHAPES_SHAPETABLE_H

#include <cmath>
#include <cstdint>
#include <vector>

namespace shapetable {

// The canvas every shape is drawn on alone, white, in black.
const int CANVAS = 128;
const int CASES_PER_KIND = 240;

enum Kind { FILL_RECT, FRAME_RECT, LINE, POLYGON, FILL_POLYGON, OVAL, FILL_OVAL, ARC, PIE, KIND_COUNT };

inline const char* kindName(int kind) {
    static const char* const names[] = {"fillRect", "drawRect (frame)", "drawLine", "drawPolygon", "fillPolygon",
                                        "drawOval", "fillOval",         "drawArc",  "fillArc"};
    return names[kind];
}

struct Shape {
    int kind;
    int left, top, right, bottom;  // rectangles and ovals; a line's two ends
    double start, sweep;           // arcs, in degrees
    std::vector<int> xs, ys;       // polygons
};

// A small fixed generator (the same numbers with every compiler).
class Random {
public:
    explicit Random(std::uint32_t seed) : state(seed) {}
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
    int between(int low, int high) {
        return low + below(high - low + 1);
    }

private:
    std::uint32_t state;
};

// Sizes from 0 up, the small ones (where rules show) often.
inline int sideLength(Random& r) {
    return r.below(3) == 0 ? r.between(0, 6) : r.between(7, 110);
}

inline std::vector<Shape> makeTable() {
    std::vector<Shape> table;
    Random r(26);
    for (int kind = 0; kind < KIND_COUNT; kind++) {
        for (int i = 0; i < CASES_PER_KIND; i++) {
            Shape s{kind, 0, 0, 0, 0, 0, 0, {}, {}};
            if (kind == LINE) {
                s.left = r.between(-20, CANVAS + 20);
                s.top = r.between(-20, CANVAS + 20);
                s.right = r.between(-20, CANVAS + 20);
                s.bottom = r.between(-20, CANVAS + 20);
            } else if (kind == POLYGON || kind == FILL_POLYGON) {
                int n = r.between(3, 8);
                for (int k = 0; k < n; k++) {
                    s.xs.push_back(r.between(-10, CANVAS + 10));
                    s.ys.push_back(r.between(-10, CANVAS + 10));
                }
            } else {
                int w = sideLength(r), h = r.below(4) == 0 ? w : sideLength(r);
                s.left = r.between(-8, CANVAS - w / 2);
                s.top = r.between(-8, CANVAS - h / 2);
                s.right = s.left + w;
                s.bottom = s.top + h;
                // Whole degrees, the quarter points among them, and sweeps of both signs.
                s.start = r.below(3) == 0 ? 90 * r.below(4) : r.between(0, 359);
                s.sweep = r.below(5) == 0 ? 90 * r.between(-4, 4) : r.between(-360, 360);
            }
            table.push_back(s);
        }
    }
    return table;
}

// The rounded end point of an arc's ray, as the library computes it for
// the Windows arc calls.
inline void arcPoint(const Shape& s, double degrees, int& x, int& y) {
    const double pi = 3.14159265358979323846;
    double w = s.right - s.left, h = s.bottom - s.top;
    double cx = s.left + w / 2, cy = s.top + h / 2;
    double a = degrees * pi / 180;
    x = static_cast<int>(std::floor(cx + w / 2 * std::cos(a) + 0.5));
    y = static_cast<int>(std::floor(cy - h / 2 * std::sin(a) + 0.5));
}

}  // namespace shapetable

#endif
