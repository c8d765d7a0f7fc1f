// pctypes.h: the small values every part of the platform shares: pixel
// rectangles, the rounding of coordinates, the graphics thread's life.
// Internal to pcgraphics; no toolkit header, any thread.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_PCTYPES_H
#define VELLO_GRAPHICS_PCGRAPHICS_PCTYPES_H

namespace pcgraphics {

// An image rectangle, right and bottom exclusive.
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;

    bool isEmpty() const {
        return right <= left || bottom <= top;
    }
};

// A point of a polygon, in window coordinates as the program gave them.
struct PolygonPoint {
    double x;
    double y;
};

// The rectangle spanning x..x+w and y..y+h whichever way round they lie.
PixelRect makeRect(int x, int y, int w, int h);

// Coordinates are clamped to +-PIXEL_LIMIT: far outside any image, and small
// enough that the rasteriser's 64-bit arithmetic cannot overflow.
const int PIXEL_LIMIT = 1 << 28;

// floor(s) for s strictly within +-PIXEL_LIMIT.
inline int floorInRange(double s) {
    int i = static_cast<int>(s);  // towards zero; one less below zero unless exact
    return (i > s) ? i - 1 : i;
}

// floor(v + 0.5), the rounding of every coordinate and size, clamped to
// +-PIXEL_LIMIT; NaN gives 0. Inline: four of these run per line.
inline int roundPixel(double v) {
    double s = v + 0.5;
    if (!(s > -PIXEL_LIMIT && s < PIXEL_LIMIT)) {
        if (v != v) return 0;
        return s > 0 ? PIXEL_LIMIT : -PIXEL_LIMIT;
    }
    return floorInRange(s);
}

// The life of the graphics thread. NotStarted -> Starting -> Running ->
// Closing -> Stopped, and back to Starting for the next window or message
// box; DisplayLost, from Starting or Running, is final for the process.
enum class ThreadState { NotStarted, Starting, Running, Closing, Stopped, DisplayLost };

}  // namespace pcgraphics

#endif
