// coverage.h: an opaque colour laid over a pixel at a coverage of 0..255,
// rounded as cairo's glyph compositing rounds; the text engines blend their
// glyph masks with it. Internal to pcgraphics; any thread.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_COVERAGE_H
#define VELLO_GRAPHICS_PCGRAPHICS_COVERAGE_H

#include <cstdint>

namespace pcgraphics {

// x * a / 255 in each of the four bytes, rounded as pixman rounds.
inline std::uint32_t scaleBytes(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Without a branch: coverage 0 leaves the pixel and 255 gives the source
// exactly, as the rounding of scaleBytes has it.
inline std::uint32_t blendCoverage(std::uint32_t source, std::uint32_t pixel, std::uint32_t coverage) {
    return scaleBytes(source, coverage) + scaleBytes(pixel, 255 - coverage);
}

}  // namespace pcgraphics

#endif
