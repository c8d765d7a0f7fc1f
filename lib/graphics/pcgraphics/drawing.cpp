// drawing.cpp: the shapes drawn into the offscreen image, on the main thread.
// Every shape is our own code writing straight into the pixels, with the
// pixel rules of the Windows calls: a w-wide rectangle covers w columns,
// frames lie along the inside, outlines are the one-pixel pen's (raster.h). Each call holds an ImageGuard while it
// draws and records its changed rectangle. A line width above 1 takes a path
// of its own in each shape, so width 1 keeps its pixels and its speed.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/platform.h"
#include "graphics/pcgraphics/raster.h"

namespace pcgraphics {

namespace {

const double PI = 3.14159265358979323846;

// Whether a line's exact ties go as GDI's do (see planWalk).
const bool TIES_AS_GDI = false;

// One row of the round pen: the columns dx in [left, right] it covers at row dy.
struct PenRow {
    int dy, left, right;
};

// The pen of the current line width, centred on a pixel: for an odd width
// w = 2k + 1, the pixels whose centres lie within w/2 of that pixel's centre
// (offsets -k..k); for an even width the pen's centre is the pixel's lower
// right corner, so the extra row and column lie right and below (offsets
// -(k - 1)..k). Never an exact tie: the squared distances and (w/2)^2 differ
// by at least 1/4. Main thread.
struct LinePen {
    int before = 0;  // offsets reach from -before ...
    int after = 0;   // ... to +after in both axes
    std::vector<PenRow> rows;
};

LinePen& linePen() {
    static LinePen* pen = new LinePen();
    return *pen;
}

// The current line width: a plain constant-initialised int, so the test on
// every one-pixel line is a single load.
int penWidth = 1;

void makeLinePen(int width) {
    LinePen& pen = linePen();
    penWidth = width;
    pen.before = (width - 1) / 2;
    pen.after = width - 1 - pen.before;
    pen.rows.clear();
    double centre = (width - 1) / 2.0 - pen.before;  // 0 or 0.5
    double radius2 = width * static_cast<double>(width) / 4;
    for (int dy = -pen.before; dy <= pen.after; dy++) {
        double fy = dy - centre;
        double half = std::sqrt(radius2 - fy * fy);
        int left = std::max(-pen.before, static_cast<int>(std::ceil(centre - half)));
        int right = std::min(pen.after, static_cast<int>(std::floor(centre + half)));
        pen.rows.push_back(PenRow{dy, left, right});
    }
}

// A rectangle grown by the pen's reach.
PixelRect widenedByPen(PixelRect r) {
    const LinePen& pen = linePen();
    return PixelRect{r.left - pen.before, r.top - pen.before, r.right + pen.after, r.bottom + pen.after};
}

// Per image row, the columns the pen has covered so far (left > right: none).
// Kept between calls, and only the rows a line touched are emptied again
// (by fill), so a short wide line costs its own rows only. Main thread.
struct RowSpans {
    std::vector<int> left, right;
    int first = 0, last = -1;  // rows touched

    void begin(int height) {
        if (static_cast<int>(left.size()) != height) {
            left.assign(static_cast<std::size_t>(height), INT_MAX);
            right.assign(static_cast<std::size_t>(height), INT_MIN);
        }
        first = height;
        last = -1;
    }
    // The pen at (x, y), clipped to rows 0..height-1.
    void addPen(const LinePen& pen, long long x, long long y, int height) {
        if (y + pen.after < 0 || y - pen.before >= height) return;
        for (const PenRow& row : pen.rows) {
            long long py = y + row.dy;
            if (py < 0 || py >= height) continue;
            int i = static_cast<int>(py);
            left[i] = static_cast<int>(std::min<long long>(left[i], x + row.left));
            right[i] = static_cast<int>(std::max<long long>(right[i], x + row.right));
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }
    void fill(std::uint32_t* pixels, int stride, int width, std::uint32_t pixel) {
        for (int y = first; y <= last; y++) {
            int l = std::max(left[y], 0), r = std::min(right[y], width - 1);
            std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
            for (int x = l; x <= r; x++) row[x] = pixel;
            left[y] = INT_MAX;
            right[y] = INT_MIN;
        }
    }
};

RowSpans& rowSpans() {
    static RowSpans* spans = new RowSpans();
    return *spans;
}

// The pen at one pixel, straight into the image.
void stampPen(std::uint32_t* pixels, int stride, int width, int height, int x, int y, std::uint32_t pixel) {
    RowSpans& spans = rowSpans();
    spans.begin(height);
    spans.addPen(linePen(), x, y, height);
    spans.fill(pixels, stride, width, pixel);
}

// makeRect of the rounded values, computed on doubles so that a huge
// position and size do not cancel out after clamping.
PixelRect roundedRect(double x, double y, double width, double height) {
    double rx = std::floor(x + 0.5), ry = std::floor(y + 0.5);
    double rw = std::floor(width + 0.5), rh = std::floor(height + 0.5);
    return PixelRect{roundPixel(std::min(rx, rx + rw)), roundPixel(std::min(ry, ry + rh)),
                     roundPixel(std::max(rx, rx + rw)), roundPixel(std::max(ry, ry + rh))};
}

// The image under a guard, as one shape draws into it: its pixels (null
// when there is none), its size and the current colour.
struct Canvas {
    std::uint32_t* pixels;
    int stride, width, height;
    std::uint32_t pixel;

    explicit Canvas(ImageGuard& image)
        : pixels(image.pixelsForWriting()),
          stride(image.stride()),
          width(image.width()),
          height(image.height()),
          pixel(detail::imageState().pixel) {}

    // [left, right) x [top, bottom), clipped to the image.
    void fill(int left, int top, int right, int bottom) const {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width);
        bottom = std::min(bottom, height);
        for (int y = top; y < bottom; y++) {
            std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
            std::fill(row + left, row + std::max(left, right), pixel);
        }
    }
    void fill(const std::vector<raster::Span>& spans) const {
        for (const raster::Span& s : spans) fill(s.left, s.y, s.right, s.y + 1);
    }
    void plot(int x, int y) const {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * stride + x] = pixel;
    }
    // The pen's line from p to q, q left out.
    void line(const raster::Point& p, const raster::Point& q) const {
        if (penWidth > 1) {
            rasterizeWideLine(pixels, stride, width, height, p.x, p.y, q.x, q.y, pixel);
        } else {
            rasterizeLine(pixels, stride, width, height, p.x, p.y, q.x, q.y, pixel);
        }
    }
    // The pen down on one pixel.
    void dot(const raster::Point& p) const {
        if (penWidth > 1) {
            // Most dots of a huge outline lie far off the image.
            const LinePen& pen = linePen();
            if (p.x + pen.after < 0 || p.y + pen.after < 0 || p.x - pen.before >= width || p.y - pen.before >= height) {
                return;
            }
            stampPen(pixels, stride, width, height, p.x, p.y, pixel);
        } else {
            plot(p.x, p.y);
        }
    }
    // The pen along the points, closed or open (then without its last
    // point), as a polyline of one-pixel steps and straight edges.
    void polyline(const std::vector<raster::Point>& points, bool closed) const {
        std::size_t n = points.size();
        for (std::size_t i = 0; i + 1 < n; i++) line(points[i], points[i + 1]);
        if (closed && n > 1) line(points[n - 1], points[0]);
    }
};

// A shape's rectangle that is no ellipse of its own (a side of 1 or 2): the
// pen covers it whole, as the rectangle it is.
void drawSmallEllipse(const Canvas& canvas, const PixelRect& r) {
    if (penWidth == 1) {
        canvas.fill(r.left, r.top, r.right, r.bottom);
        return;
    }
    for (int y = r.top; y < r.bottom; y++) {
        for (int x = r.left; x < r.right; x++) {
            if (y == r.top || y == r.bottom - 1 || x == r.left || x == r.right - 1) canvas.dot(raster::Point{x, y});
        }
    }
}

// Nothing of a shape inside this rectangle can show: it lies off the image.
bool offImage(const Canvas& canvas, const PixelRect& r) {
    const LinePen& pen = linePen();
    return r.right + pen.after < 0 || r.bottom + pen.after < 0 || r.left - pen.before >= canvas.width ||
           r.top - pen.before >= canvas.height;
}

// The frame every ellipse-based shape shares: the rounded rectangle, nothing
// for a side of 0, the whole rectangle for a side of 1 or 2, otherwise
// `draw`; the rectangle is marked changed in every case.
template <typename DrawRound>
void drawEllipseFrame(double x, double y, double width, double height, DrawRound draw) {
    ImageGuard image;
    PixelRect r = roundedRect(x, y, width, height);
    Canvas canvas(image);
    if (!r.isEmpty() && canvas.pixels != nullptr && !offImage(canvas, r)) {
        long long w = static_cast<long long>(r.right) - r.left, h = static_cast<long long>(r.bottom) - r.top;
        if (w == 1 && h == 1) {
            // The outline of one pixel has no length: nothing, as with Windows.
        } else if (w <= 2 || h <= 2) {
            // Longer than any window is tall or wide: cut to the image (and the pen).
            PixelRect cut{std::max(r.left, -penWidth), std::max(r.top, -penWidth),
                          std::min(r.right, canvas.width + penWidth), std::min(r.bottom, canvas.height + penWidth)};
            if (w <= 2) cut.left = r.left, cut.right = r.right;
            if (h <= 2) cut.top = r.top, cut.bottom = r.bottom;
            drawSmallEllipse(canvas, cut);
        } else {
            draw(canvas, r);
        }
    }
    image.markChanged(penWidth > 1 ? widenedByPen(r) : r);
}

// Arcs and pies: the rays from the centre through the two rounded points.
void drawArcShape(double x, double y, double width, double height, double start, double sweep, bool pie) {
    ImageGuard image;
    PixelRect r = roundedRect(x, y, width, height);
    Canvas canvas(image);
    long long w = static_cast<long long>(r.right) - r.left, h = static_cast<long long>(r.bottom) - r.top;
    if (!r.isEmpty() && canvas.pixels != nullptr && !offImage(canvas, r) && w <= raster::MAX_ELLIPSE_SIDE &&
        h <= raster::MAX_ELLIPSE_SIDE) {
        double cx = x + width / 2, cy = y + height / 2, rx = width / 2, ry = height / 2;
        double startRad = start * PI / 180, endRad = (start + sweep) * PI / 180;
        raster::Point from{roundPixel(cx + rx * std::cos(startRad)), roundPixel(cy - ry * std::sin(startRad))};
        raster::Point to{roundPixel(cx + rx * std::cos(endRad)), roundPixel(cy - ry * std::sin(endRad))};
        std::vector<raster::Point> points = raster::arcPoints(r, from, to);
        if (pie) points.push_back(raster::ellipseCentre(r));
        if (points.size() >= 2) {
            if (pie) canvas.fill(raster::polygonSpans(points, raster::FillRule::Winding, 0, canvas.height));
            canvas.polyline(points, pie);
        }
    }
    image.markChanged(penWidth > 1 ? widenedByPen(r) : r);
}

// An ellipse too large to walk (far beyond any window): each row near the
// image spans the pixels whose centres lie inside; the outline is the part
// of a row not covered by both rows next to it.
void drawHugeOval(const Canvas& canvas, const PixelRect& r, bool fill) {
    const LinePen& pen = linePen();
    const double cx = (static_cast<double>(r.left) + r.right) / 2, cy = (static_cast<double>(r.top) + r.bottom) / 2;
    const double rx = (static_cast<double>(r.right) - r.left) / 2, ry = (static_cast<double>(r.bottom) - r.top) / 2;
    // Row y's columns [left, right); empty off the ellipse.
    auto span = [&](long long y, long long& left, long long& right) {
        double dy = (static_cast<double>(y) + 0.5 - cy) / ry;
        left = right = 0;
        if (y < r.top || y >= r.bottom || dy * dy >= 1) return;
        double half = rx * std::sqrt(1 - dy * dy);
        left = static_cast<long long>(std::ceil(cx - half - 0.5));
        right = static_cast<long long>(std::floor(cx + half - 0.5)) + 1;
    };
    // Columns that can show, with the pen's reach.
    const long long low = -pen.after, high = static_cast<long long>(canvas.width) + pen.before;
    auto draw = [&](long long y, long long from, long long to) {
        from = std::max(from, low);
        to = std::min(to, high);
        for (long long x = from; x < to; x++) canvas.dot(raster::Point{static_cast<int>(x), static_cast<int>(y)});
    };
    long long first = std::max<long long>(r.top, -pen.after);
    long long last = std::min<long long>(r.bottom, static_cast<long long>(canvas.height) + pen.before);
    for (long long y = first; y < last; y++) {
        long long left, right, aboveLeft, aboveRight, belowLeft, belowRight;
        span(y, left, right);
        if (left >= right) continue;
        if (fill) {
            canvas.fill(static_cast<int>(std::max(left, low)), static_cast<int>(y),
                        static_cast<int>(std::min(right, high)), static_cast<int>(y) + 1);
        }
        span(y - 1, aboveLeft, aboveRight);
        span(y + 1, belowLeft, belowRight);
        long long innerLeft = std::max({aboveLeft, belowLeft, left}),
                  innerRight = std::min({aboveRight, belowRight, right});
        if (innerLeft >= innerRight) {
            draw(y, left, right);
        } else {
            draw(y, left, innerLeft);
            draw(y, innerRight, right);
        }
    }
}

void drawOvalShape(double x, double y, double width, double height, bool fill) {
    drawEllipseFrame(x, y, width, height, [&](const Canvas& canvas, const PixelRect& r) {
        if (!raster::isRoundEllipse(r)) {
            drawHugeOval(canvas, r, fill);
            return;
        }
        if (fill) canvas.fill(raster::ellipseInside(r));
        canvas.polyline(raster::ellipseOutline(r), true);
    });
}

void drawPolygonShape(const std::vector<PolygonPoint>& polygon, bool fill) {
    int n = static_cast<int>(polygon.size());
    if (n == 0) return;
    double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    std::vector<raster::Point> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; i++) {
        double vx = polygon[i].x, vy = polygon[i].y;
        minX = std::min(minX, vx);
        maxX = std::max(maxX, vx);
        minY = std::min(minY, vy);
        maxY = std::max(maxY, vy);
        points[static_cast<std::size_t>(i)] = raster::Point{roundPixel(vx), roundPixel(vy)};
    }
    PixelRect r = makeRect(roundPixel(std::trunc(minX)), roundPixel(std::trunc(minY)),
                           roundPixel(std::trunc(maxX + 1 - minX)), roundPixel(std::trunc(maxY + 1 - minY)));
    // The truncated box can miss the last column or row of rounded vertices;
    // widen it so every drawn pixel is shown.
    for (const raster::Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x + 1);
        r.bottom = std::max(r.bottom, p.y + 1);
    }

    ImageGuard image;
    Canvas canvas(image);
    if (canvas.pixels != nullptr) {
        if (fill) canvas.fill(raster::polygonSpans(points, raster::FillRule::Alternate, 0, canvas.height));
        // A single vertex: the closed outline is that one pixel.
        if (n == 1) {
            canvas.dot(points[0]);
        } else {
            canvas.polyline(points, true);
        }
    }
    image.markChanged(penWidth > 1 ? widenedByPen(r) : r);
}

// Beyond +-PIXEL_LIMIT roundPixel clamps each coordinate on its own, which
// bends a line: (0, 0)-(2e9, 1e9) would come out at 45 degrees. Such a line
// is first cut, along itself, to the part inside the square of +-FAR_LIMIT;
// every line within the clamp range is left exactly as it is.
const long long FAR_LIMIT = PIXEL_LIMIT - 1;

long long floorDiv(long long a, long long b) {
    long long q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

long long ceilDiv(long long a, long long b) {
    return -floorDiv(-a, b);
}

// The cut for whole end points (rounded as usual) that fit 62 bits: the new
// end points are points of the line's own lattice, start + m (dx, dy) / gcd,
// so the line has exactly the same pixels as the uncut one. Needs a lattice
// step well below the square's size, so that a lattice point lies near every
// edge; false with `fits` false otherwise.
bool cutOnLattice(long long& x0, long long& y0, long long& x1, long long& y1, bool& fits) {
    long long dx = x1 - x0, dy = y1 - y0;
    long long a = dx < 0 ? -dx : dx, b = dy < 0 ? -dy : dy;
    while (b != 0) {
        long long r = a % b;
        a = b;
        b = r;
    }
    long long g = a;
    if (g == 0) return false;  // one point: no line
    long long sx = dx / g, sy = dy / g;
    fits = std::llabs(sx) <= (1 << 20) && std::llabs(sy) <= (1 << 20);
    if (!fits) return false;
    long long lo = 0, hi = g;
    const long long start[2] = {x0, y0}, step[2] = {sx, sy};
    for (int axis = 0; axis < 2; axis++) {
        long long p = start[axis], d = step[axis];
        if (d == 0) {
            if (p < -FAR_LIMIT || p > FAR_LIMIT) return false;
            continue;
        }
        long long m1 = d > 0 ? ceilDiv(-FAR_LIMIT - p, d) : ceilDiv(FAR_LIMIT - p, d);
        long long m2 = d > 0 ? floorDiv(FAR_LIMIT - p, d) : floorDiv(-FAR_LIMIT - p, d);
        lo = std::max(lo, m1);
        hi = std::min(hi, m2);
    }
    if (lo > hi) return false;
    x1 = x0 + hi * sx;
    y1 = y0 + hi * sy;
    x0 += lo * sx;
    y0 += lo * sy;
    return true;
}

// Cohen-Sutherland against the square for the rest (end points beyond 62
// bits, or a slope of large terms, where the cut point is rounded). An end
// outside is moved onto the edge it lies beyond: that coordinate becomes
// the edge exactly, the other follows from the slope, so the cut stays on
// the line even for coordinates near 1e300. Plain doubles (a long double is
// no wider than a double on some compilers): the slope comes from half the
// differences, which stay finite, and a cut point lies between the two ends,
// so one that rounding carries past them is held there. False when no part
// of the segment lies in the square.
bool cutGeometrically(double x0, double y0, double x1, double y1, int out[4]) {
    const double L = FAR_LIMIT;
    auto outside = [&](double x, double y) {
        return (x < -L ? 1 : 0) | (x > L ? 2 : 0) | (y < -L ? 4 : 0) | (y > L ? 8 : 0);
    };
    const double halfDx = x1 * 0.5 - x0 * 0.5, halfDy = y1 * 0.5 - y0 * 0.5;
    const double lowX = std::min(x0, x1), highX = std::max(x0, x1);
    const double lowY = std::min(y0, y1), highY = std::max(y0, y1);
    for (int round = 0; round < 4; round++) {
        int c0 = outside(x0, y0), c1 = outside(x1, y1);
        if ((c0 | c1) == 0) break;
        if ((c0 & c1) != 0) return false;
        bool first = c0 != 0;
        int c = first ? c0 : c1;
        double& x = first ? x0 : x1;
        double& y = first ? y0 : y1;
        if (c & 3) {
            double edge = (c & 1) ? -L : L;
            y = std::min(highY, std::max(lowY, y + (edge - x) * (halfDy / halfDx)));
            x = edge;
        } else {
            double edge = (c & 4) ? -L : L;
            x = std::min(highX, std::max(lowX, x + (edge - y) * (halfDx / halfDy)));
            y = edge;
        }
    }
    if ((outside(x0, y0) | outside(x1, y1)) != 0) return false;
    const double v[4] = {x0, y0, x1, y1};
    for (int i = 0; i < 4; i++) out[i] = static_cast<int>(std::floor(v[i] + 0.5));
    return true;
}

// The rounded end points of a line with a coordinate beyond the clamp
// range, cut to the square; false when nothing of it lies there.
bool cutFarLine(double x0, double y0, double x1, double y1, int out[4]) {
    const double limit62 = 4.0e18;
    const double v[4] = {x0, y0, x1, y1};
    bool whole = true;
    long long r[4];
    for (int i = 0; i < 4; i++) {
        double f = std::floor(v[i] + 0.5);
        whole = whole && f > -limit62 && f < limit62;
        r[i] = whole ? static_cast<long long>(f) : 0;
    }
    if (whole) {
        bool fits = false;
        if (cutOnLattice(r[0], r[1], r[2], r[3], fits)) {
            for (int i = 0; i < 4; i++) out[i] = static_cast<int>(r[i]);
            return true;
        }
        if (fits || (r[0] == r[2] && r[1] == r[3])) return false;
        return cutGeometrically(static_cast<double>(r[0]), static_cast<double>(r[1]), static_cast<double>(r[2]),
                                static_cast<double>(r[3]), out);
    }
    return cutGeometrically(x0, y0, x1, y1, out);
}

// Bresenham's walk from (x0, y0) towards (x1, y1), the end point left out,
// cut to the steps whose major coordinate lies in [-after, limit + before),
// the limit being the image's width or height.
struct LineWalk {
    bool xMajor;
    long long major, minor;
    long long majorStart, minorStart;
    int majorStep, minorStep;
    int bias;               // 1: a tie steps the minor coordinate, as in GDI's octants 3, 5, 6 and 8
    long long first, last;  // the steps taken, [first, last)
};

// GDI steps the minor coordinate on a tie in its octants 3, 5, 6 and 8;
// our lines tie one way throughout (the programs' pictures are drawn so),
// which differs from it only on exact ties. 1: a tie steps the minor one.
int tieBias(int x0, int y0, int x1, int y1, bool xMajor) {
    bool left = x1 < x0, up = y1 < y0;
    bool gdiBias = (left && !up && !xMajor) || (left && up) || (!left && up && xMajor);
    return TIES_AS_GDI && gdiBias ? 1 : 0;
}

// False when no step comes that near the image (or the line is a point).
bool planWalk(int x0, int y0, int x1, int y1, int width, int height, int before, int after, LineWalk& w) {
    long long dx = std::llabs(static_cast<long long>(x1) - x0);
    long long dy = std::llabs(static_cast<long long>(y1) - y0);
    if (dx == 0 && dy == 0) return false;
    if (std::max(x0, x1) + after < 0 || std::max(y0, y1) + after < 0 || std::min(x0, x1) - before >= width ||
        std::min(y0, y1) - before >= height) {
        return false;
    }
    w.xMajor = dx >= dy;
    w.major = w.xMajor ? dx : dy;
    w.minor = w.xMajor ? dy : dx;
    w.majorStart = w.xMajor ? x0 : y0;
    w.minorStart = w.xMajor ? y0 : x0;
    w.majorStep = (w.xMajor ? x1 >= x0 : y1 >= y0) ? 1 : -1;
    w.minorStep = (w.xMajor ? y1 >= y0 : x1 >= x0) ? 1 : -1;
    w.bias = tieBias(x0, y0, x1, y1, w.xMajor);
    long long low = -static_cast<long long>(after), high = static_cast<long long>(w.xMajor ? width : height) + before;
    w.first = 0;
    w.last = w.major;
    if (w.majorStep > 0) {
        w.first = std::max(w.first, low - w.majorStart);
        w.last = std::min(w.last, high - w.majorStart);
    } else {
        w.first = std::max(w.first, w.majorStart - high + 1);
        w.last = std::min(w.last, w.majorStart - low + 1);
    }
    return w.first < w.last;
}

// visit(major, minor) for each step of the walk. The minor offset after i
// steps is floor((2 i minor + major - 1 + bias) / (2 major)), so the walk can start
// at `first` and still lands on the pixels a walk from the start would.
template <class Visit>
inline void walkLine(const LineWalk& w, Visit visit) {
    long long k = (2 * w.first * w.minor + w.major - 1 + w.bias) / (2 * w.major);
    long long err = 2 * w.minor * (w.first + 1) - w.major - 2 * w.major * k;
    long long a = w.majorStart + w.majorStep * w.first;
    long long b = w.minorStart + w.minorStep * k;
    for (long long i = w.first; i < w.last; i++) {
        visit(a, b);
        if (err + w.bias > 0) {
            b += w.minorStep;
            err -= 2 * w.major;
        }
        err += 2 * w.minor;
        a += w.majorStep;
    }
}

// Up to this many steps a line's minor step is chosen without a branch:
// short lines of every slope mispredict it about every other pixel, while
// along a long line the branch follows the slope's pattern, and the chain of
// the branchless step through the error term costs more.
const long long SHORT_LINE = 16;

// walkLine's pixels for a line with both ends in the image, which needs no
// clipping: the walk starts at the first end, and steps along the words
// themselves.
void rasterizeInside(std::uint32_t* pixels, int stride, int x0, int y0, int x1, int y1, std::uint32_t pixel) {
    const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
    const long long ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    const bool xMajor = ax >= ay;
    const long long major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    const std::ptrdiff_t xStep = dx < 0 ? -1 : 1, yStep = dy < 0 ? -stride : stride;
    const std::ptrdiff_t majorStep = xMajor ? xStep : yStep, minorStep = xMajor ? yStep : xStep;
    const long long bias = tieBias(x0, y0, x1, y1, xMajor);
    std::uint32_t* word = pixels + static_cast<std::ptrdiff_t>(y0) * stride + x0;
    long long err = 2 * minor - major;
    if (major <= SHORT_LINE) {
        for (long long i = 0; i < major; i++) {
            *word = pixel;
            const long long step = err + bias > 0 ? 1 : 0;
            word += majorStep + step * minorStep;
            err += 2 * minor - step * 2 * major;
        }
        return;
    }
    for (long long i = 0; i < major; i++) {
        *word = pixel;
        if (err + bias > 0) {
            word += minorStep;
            err -= 2 * major;
        }
        err += 2 * minor;
        word += majorStep;
    }
}

}  // namespace

void rasterizeClippedLine(std::uint32_t* pixels, int stride, int width, int height, int x0, int y0, int x1, int y1,
                          std::uint32_t pixel) {
    LineWalk w;
    if (!planWalk(x0, y0, x1, y1, width, height, 0, 0, w)) return;
    const bool xMajor = w.xMajor;
    const unsigned long long minorLimit = static_cast<unsigned long long>(xMajor ? height : width);
    walkLine(w, [=](long long a, long long b) {
        if (static_cast<unsigned long long>(b) < minorLimit) {
            long long px = xMajor ? a : b, py = xMajor ? b : a;
            pixels[py * stride + px] = pixel;
        }
    });
}

void rasterizeLine(std::uint32_t* pixels, int stride, int width, int height, int x0, int y0, int x1, int y1,
                   std::uint32_t pixel) {
    if ((x0 | y0 | x1 | y1) >= 0 && x0 < width && x1 < width && y0 < height && y1 < height) {
        rasterizeInside(pixels, stride, x0, y0, x1, y1, pixel);
        return;
    }
    rasterizeClippedLine(pixels, stride, width, height, x0, y0, x1, y1, pixel);
}

void rasterizeWideLine(std::uint32_t* pixels, int stride, int width, int height, int x0, int y0, int x1, int y1,
                       std::uint32_t pixel) {
    const LinePen& pen = linePen();
    LineWalk w;
    if (!planWalk(x0, y0, x1, y1, width, height, pen.before, pen.after, w)) return;
    // The pen visits exactly the thin line's pixels. Each row's covered
    // columns form one run: the walk is monotone in y and each step moves
    // the pen by at most one pixel.
    RowSpans& spans = rowSpans();
    spans.begin(height);
    const bool xMajor = w.xMajor;
    walkLine(w, [&](long long a, long long b) { spans.addPen(pen, xMajor ? a : b, xMajor ? b : a, height); });
    spans.fill(pixels, stride, width, pixel);
}

void setLineWidth(int, int width) {
    if (width != penWidth) makeLinePen(width);
}

int getLineWidth(int) {
    return penWidth;
}


void drawLine(int, double x0, double y0, double x1, double y1) {
    int ix0, iy0, ix1, iy1;
    const double s[4] = {x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5};
    // The usual line, all four within the clamp range (which NaN is not):
    // roundPixel without its clamping.
    if (std::fabs(s[0]) < PIXEL_LIMIT && std::fabs(s[1]) < PIXEL_LIMIT && std::fabs(s[2]) < PIXEL_LIMIT &&
        std::fabs(s[3]) < PIXEL_LIMIT) {
        ix0 = floorInRange(s[0]);
        iy0 = floorInRange(s[1]);
        ix1 = floorInRange(s[2]);
        iy1 = floorInRange(s[3]);
    } else if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
        int cut[4];
        // Nothing of it comes near the image: nothing drawn, nothing changed.
        if (!cutFarLine(x0, y0, x1, y1, cut)) return;
        ix0 = cut[0];
        iy0 = cut[1];
        ix1 = cut[2];
        iy1 = cut[3];
    } else {
        ix0 = roundPixel(x0);
        iy0 = roundPixel(y0);
        ix1 = roundPixel(x1);
        iy1 = roundPixel(y1);
    }
    PixelRect r{std::min(ix0, ix1), std::min(iy0, iy1), std::max(ix0, ix1) + 1, std::max(iy0, iy1) + 1};
    ImageGuard image;
    if (penWidth > 1) {
        if (std::uint32_t* pixels = image.pixelsForWriting()) {
            rasterizeWideLine(pixels, image.stride(), image.width(), image.height(), ix0, iy0, ix1, iy1,
                              detail::imageState().pixel);
        }
        image.markChanged(widenedByPen(r));
        return;
    }
    if (std::uint32_t* pixels = image.pixelsForWriting()) {
        rasterizeLine(pixels, image.stride(), image.width(), image.height(), ix0, iy0, ix1, iy1,
                      detail::imageState().pixel);
    }
    image.markChanged(r);
}

void drawRect(int, double x, double y, double width, double height) {
    ImageGuard image;
    PixelRect r = roundedRect(x, y, width, height);
    if (r.isEmpty()) {
        image.markChanged(r);
        return;
    }
    // A wide frame keeps square corners: each side is the band of the pen's
    // offsets around the one-pixel side.
    PixelRect outer = penWidth > 1 ? widenedByPen(r) : r;
    int band = penWidth;
    Canvas canvas(image);
    if (canvas.pixels != nullptr) {
        canvas.fill(outer.left, outer.top, outer.right, std::min(outer.top + band, outer.bottom));
        canvas.fill(outer.left, std::max(outer.bottom - band, outer.top), outer.right, outer.bottom);
        canvas.fill(outer.left, outer.top, std::min(outer.left + band, outer.right), outer.bottom);
        canvas.fill(std::max(outer.right - band, outer.left), outer.top, outer.right, outer.bottom);
    }
    image.markChanged(outer);
}

void fillRect(int, double x, double y, double width, double height) {
    ImageGuard image;
    PixelRect r = roundedRect(x, y, width, height);
    Canvas canvas(image);
    if (!r.isEmpty() && canvas.pixels != nullptr) canvas.fill(r.left, r.top, r.right, r.bottom);
    image.markChanged(r);
}

void drawOval(int, double x, double y, double width, double height) {
    drawOvalShape(x, y, width, height, false);
}
void fillOval(int, double x, double y, double width, double height) {
    drawOvalShape(x, y, width, height, true);
}

void drawArc(int, double x, double y, double width, double height, double start, double sweep) {
    drawArcShape(x, y, width, height, start, sweep, false);
}
void fillArc(int, double x, double y, double width, double height, double start, double sweep) {
    drawArcShape(x, y, width, height, start, sweep, true);
}

void drawPolygon(int, const std::vector<PolygonPoint>& polygon, double, double) {
    drawPolygonShape(polygon, false);
}
void fillPolygon(int, const std::vector<PolygonPoint>& polygon, double, double) {
    drawPolygonShape(polygon, true);
}

void clear(int) {
    ImageGuard image;
    PixelRect r{0, 0, image.width(), image.height()};
    Canvas canvas(image);
    if (canvas.pixels != nullptr) {
        canvas.pixel = 0xFFFFFFFFu;  // the window background
        canvas.fill(r.left, r.top, r.right, r.bottom);
    }
    image.markChanged(r);
}

}  // namespace pcgraphics
