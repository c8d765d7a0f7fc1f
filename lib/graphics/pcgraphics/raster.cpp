// raster.cpp: the ellipse walk (Zingl's error-term walk over one quadrant,
// mirrored into the other three), arcs along it, and the scan conversion of
// polygons, as Windows colours them. Any thread; no state.
#include "graphics/pcgraphics/raster.h"

#include <algorithm>

namespace pcgraphics {
namespace raster {

namespace {

// The lower-right quadrant of the ellipse of a width x height box with its
// top-left pixel at (0, 0), from the right end of the middle row down to
// the bottom, one point per pixel.
std::vector<Point> firstQuadrant(int width, int height) {
    const long long a = width - 1, b = height - 1;
    const long long asq = 8 * a * a, bsq = 8 * b * b;
    long long dx = 4 * b * b * (1 - a);
    long long dy = 4 * a * a * (1 + b % 2);
    long long err = dx + dy + a * a * (b % 2);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(width / 2) + static_cast<std::size_t>(height / 2) + 2);
    Point p{static_cast<int>(a), height / 2};
    // Each step moves x or y on; the bound only guards the walk itself.
    const long long bound = static_cast<long long>(width) + height + 2;
    while (p.x >= width / 2 && static_cast<long long>(points.size()) < bound) {
        long long e2 = 2 * err;
        points.push_back(p);
        if (e2 >= dx) {
            p.x--;
            dx += bsq;
            err += dx;
        }
        if (e2 <= dy) {
            p.y++;
            dy += asq;
            err += dy;
        }
    }
    return points;
}

long long ceilDiv(long long a, long long b) {
    // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Index, along the counterclockwise walk of four mirrored quadrants, of the
// first point at or past the ray through (x, y) (relative to the centre,
// y up). The quadrant's points are relative too, y up, x falling.
int findRay(const std::vector<Point>& q, long long x, long long y) {
    int count = static_cast<int>(q.size());
    int i = 0;
    if (y >= 0) {
        if (x >= 0) {
            while (i < count && !(q[i].x * y <= q[i].y * x)) i++;
            return i;
        }
        while (i < count && !(q[i].x * y < q[i].y * -x)) i++;
        return 2 * count - i;
    }
    if (x >= 0) {
        while (i < count && !(q[i].x * -y <= q[i].y * x)) i++;
        return 4 * count - i;
    }
    while (i < count && !(q[i].x * -y < q[i].y * -x)) i++;
    return 2 * count + i;
}

}  // namespace

bool isRoundEllipse(const PixelRect& r) {
    long long w = static_cast<long long>(r.right) - r.left, h = static_cast<long long>(r.bottom) - r.top;
    return w > 2 && h > 2 && w <= MAX_ELLIPSE_SIDE && h <= MAX_ELLIPSE_SIDE;
}

std::vector<Point> ellipseOutline(const PixelRect& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<Point> points = firstQuadrant(width, height);
    // The upper-right quarter, from the middle row up to the top.
    for (Point& p : points) {
        p.x = r.left + p.x;
        p.y = r.top + height - 1 - p.y;
    }
    // Mirrored left and then down, each pixel once.
    int count = static_cast<int>(points.size());
    int end = 2 * count - 1 - (width % 2);
    points.resize(static_cast<std::size_t>(end) + 1);
    for (int i = 0; i < count; i++) {
        Point p = points[static_cast<std::size_t>(i)];
        points[static_cast<std::size_t>(end - i)] = Point{r.left + r.right - 1 - p.x, p.y};
    }
    count = end + 1;
    end = 2 * count - 1 - (height % 2);
    points.resize(static_cast<std::size_t>(end) + 1);
    for (int i = 0; i < count; i++) {
        Point p = points[static_cast<std::size_t>(i)];
        points[static_cast<std::size_t>(end - i)] = Point{p.x, r.top + r.bottom - 1 - p.y};
    }
    return points;
}

std::vector<Span> ellipseInside(const PixelRect& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    const long long a = width - 1, b = height - 1;
    const long long asq = 8 * a * a, bsq = 8 * b * b;
    long long dx = 4 * b * b * (1 - a);
    long long dy = 4 * a * a * (1 + b % 2);
    long long err = dx + dy + a * a * (b % 2);
    // inset[i]: how far row i's span keeps off both sides.
    std::vector<int> inset(static_cast<std::size_t>(height), 0);
    int x = 0, y = height / 2;
    // Each step moves x or y on; the bound only guards the walk itself.
    for (long long steps = 0; x <= width / 2 && steps < static_cast<long long>(width) + height + 2; steps++) {
        long long e2 = 2 * err;
        if (e2 >= dx) {
            x++;
            dx += bsq;
            err += dx;
        }
        if (e2 <= dy) {
            y++;
            if (y >= height) break;
            dy += asq;
            err += dy;
            inset[static_cast<std::size_t>(y)] = x;
        }
    }
    // A narrow ellipse meets its middle columns before its last row; the
    // rows past the walk hold no more than the middle.
    for (int i = y + 1; i < height; i++) inset[static_cast<std::size_t>(i)] = width / 2;
    for (int i = 0; i < height / 2; i++) inset[static_cast<std::size_t>(i)] = inset[static_cast<std::size_t>(b - i)];
    std::vector<Span> spans;
    spans.reserve(static_cast<std::size_t>(height));
    for (int i = 0; i < height; i++) {
        int in = inset[static_cast<std::size_t>(i)];
        spans.push_back(Span{r.top + i, r.left + in, r.right - in});
    }
    return spans;
}

Point ellipseCentre(const PixelRect& r) {
    return Point{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

std::vector<Point> arcPoints(const PixelRect& r, Point start, Point end) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<Point> q = firstQuadrant(width, height);
    for (Point& p : q) {
        p.x -= width / 2;
        p.y -= height / 2;
    }
    Point c = ellipseCentre(r);
    // Relative to the centre with y up, as the walk below runs.
    long long sx = static_cast<long long>(start.x) - c.x, sy = -(static_cast<long long>(start.y) - c.y);
    long long ex = static_cast<long long>(end.x) - c.x, ey = -(static_cast<long long>(end.y) - c.y);
    int count = static_cast<int>(q.size());
    std::vector<Point> points;
    if (count == 0) return points;
    int from = findRay(q, sx, sy);
    int to = findRay(q, ex, ey);
    if (to <= from) to += 4 * count;
    points.reserve(static_cast<std::size_t>(to - from) + 1);
    for (int i = from; i < to; i++) {
        int k = i % count;
        const Point& p = q[static_cast<std::size_t>(k)];
        const Point& back = q[static_cast<std::size_t>(count - 1 - k)];
        switch ((i / count) % 4) {
        case 0: points.push_back(Point{r.left + width / 2 + p.x, r.bottom - 1 - height / 2 - p.y}); break;
        case 1: points.push_back(Point{r.right - 1 - width / 2 - back.x, r.bottom - 1 - height / 2 - back.y}); break;
        case 2: points.push_back(Point{r.right - 1 - width / 2 - p.x, r.top + height / 2 + p.y}); break;
        default: points.push_back(Point{r.left + width / 2 + back.x, r.top + height / 2 + back.y}); break;
        }
    }
    return points;
}

std::vector<Span> polygonSpans(const std::vector<Point>& points, FillRule rule, int clipTop, int clipBottom) {
    struct Edge {
        long long top, bottom;  // rows [top, bottom)
        long long x, dx, dy;    // x on row top + k is x + ceil(k dx / dy)
        int winding;
    };
    std::vector<Edge> edges;
    long long minY = 0, maxY = 0;
    std::size_t n = points.size();
    for (std::size_t i = 0; i < n; i++) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % n];
        if (p.y == q.y) continue;  // a horizontal edge bounds no row
        const Point& upper = p.y < q.y ? p : q;
        const Point& lower = p.y < q.y ? q : p;
        Edge e{upper.y,
               lower.y,
               upper.x,
               static_cast<long long>(lower.x) - upper.x,
               static_cast<long long>(lower.y) - upper.y,
               p.y < q.y ? 1 : -1};
        if (edges.empty()) {
            minY = e.top;
            maxY = e.bottom;
        }
        minY = std::min(minY, e.top);
        maxY = std::max(maxY, e.bottom);
        edges.push_back(e);
    }
    std::vector<Span> spans;
    if (edges.empty()) return spans;
    long long first = std::max<long long>(minY, clipTop), last = std::min<long long>(maxY, clipBottom);
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
    struct Crossing {
        long long x;
        int winding;
    };
    std::vector<Crossing> crossings;
    std::vector<const Edge*> active;
    std::size_t next = 0;
    for (long long y = first; y < last; y++) {
        while (next < edges.size() && edges[next].top <= y) active.push_back(&edges[next++]);
        crossings.clear();
        for (std::size_t i = 0; i < active.size();) {
            const Edge* e = active[i];
            if (e->bottom <= y) {
                active[i] = active.back();
                active.pop_back();
                continue;
            }
            crossings.push_back(Crossing{e->x + ceilDiv((y - e->top) * e->dx, e->dy), e->winding});
            i++;
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int row = static_cast<int>(y);
        if (rule == FillRule::Alternate) {
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                if (crossings[i].x < crossings[i + 1].x) {
                    spans.push_back(Span{row, static_cast<int>(crossings[i].x), static_cast<int>(crossings[i + 1].x)});
                }
            }
        } else {
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); i++) {
                winding += crossings[i].winding;
                if (winding != 0 && crossings[i].x < crossings[i + 1].x) {
                    spans.push_back(Span{row, static_cast<int>(crossings[i].x), static_cast<int>(crossings[i + 1].x)});
                }
            }
        }
    }
    return spans;
}

}  // namespace raster
}  // namespace pcgraphics
