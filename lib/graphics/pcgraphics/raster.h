// raster.h: the pixel rules of the shapes, as the Windows drawing calls
// colour them: the ellipse's outline and inside, arcs and pie slices along
// it, and the spans inside a polygon. Pure integer geometry on image
// coordinates; the caller owns the pixels. Internal to pcgraphics, any thread.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_RASTER_H
#define VELLO_GRAPHICS_PCGRAPHICS_RASTER_H

#include <vector>

#include "graphics/pcgraphics/pctypes.h"

namespace pcgraphics {
namespace raster {

struct Point {
    int x;
    int y;
};

// One row of pixels, [left, right) on row y.
struct Span {
    int y;
    int left;
    int right;
};

// The largest side of an ellipse we trace point by point: beyond it the
// error terms of the walk leave 64 bits. Far beyond any window.
const int MAX_ELLIPSE_SIDE = 1 << 19;

// Whether r is an ellipse of its own: both sides above 2 pixels and at most
// MAX_ELLIPSE_SIDE. Smaller ones are the whole rectangle, as with Windows.
bool isRoundEllipse(const PixelRect& r);

// The closed outline of the ellipse inscribed in r (isRoundEllipse), each
// pixel once, counterclockwise on the screen from the right end of the
// middle row. A line between neighbours colours just the first of them.
std::vector<Point> ellipseOutline(const PixelRect& r);

// The rows of the ellipse's inside, outline included (isRoundEllipse), top
// row first, each as one span.
std::vector<Span> ellipseInside(const PixelRect& r);

// The outline from where the ray from the centre of r through `start` meets
// it, counterclockwise, up to (not including) where the ray through `end`
// meets it; the whole outline when both meet it at one pixel. Drawn open,
// an arc also leaves out its last point, as Windows' Arc does. Both sides
// of r at least 1 and at most MAX_ELLIPSE_SIDE.
std::vector<Point> arcPoints(const PixelRect& r, Point start, Point end);

// The centre pixel the radii of a pie slice of r run to.
Point ellipseCentre(const PixelRect& r);

// How a polygon that crosses itself is filled: the even-odd rule (Windows'
// default, ALTERNATE) or the non-zero winding rule.
enum class FillRule { Alternate, Winding };

// The inside of the closed polygon through `points`, on the rows
// [clipTop, clipBottom): a pixel is inside when its top-left corner is, a
// corner on an edge counting on the edge's right (for left edges) and below
// (for top edges), as regions of polygons are made.
std::vector<Span> polygonSpans(const std::vector<Point>& points, FillRule rule, int clipTop, int clipBottom);

}  // namespace raster
}  // namespace pcgraphics

#endif
