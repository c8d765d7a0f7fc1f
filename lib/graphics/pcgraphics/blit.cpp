// blit.cpp: nearest-pixel scaling and the alpha blend of pictures into the
// image. Main thread, under the caller's ImageGuard.
#include "graphics/pcgraphics/blit.h"

#include <algorithm>
#include <vector>

namespace pcgraphics {

namespace {

// c * a / 255, rounded, for bytes.
inline std::uint32_t scaleByte(std::uint32_t c, std::uint32_t a) {
    std::uint32_t t = c * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

// src over dst, src premultiplied; the image's top byte stays 0xFF.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    std::uint32_t a = src >> 24;
    if (a == 0xFF) return src;
    if (a == 0) return dst;
    std::uint32_t ia = 0xFF - a;
    std::uint32_t r = ((src >> 16) & 0xFF) + scaleByte((dst >> 16) & 0xFF, ia);
    std::uint32_t g = ((src >> 8) & 0xFF) + scaleByte((dst >> 8) & 0xFF, ia);
    std::uint32_t b = (src & 0xFF) + scaleByte(dst & 0xFF, ia);
    return 0xFF000000u | (std::min(r, 0xFFu) << 16) | (std::min(g, 0xFFu) << 8) | std::min(b, 0xFFu);
}

// The picture index under the centre of each of `count` image pixels from
// `first`, for a rectangle from `origin` of signed size `size` over
// `length` picture pixels.
void sourceIndices(std::vector<int>& out, int first, int count, long long origin, long long size, int length) {
    out.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; i++) {
        // (c + 0.5 - origin) / size * length, in integers: both signs of size.
        long long num = (2 * (static_cast<long long>(first) + i - origin) + 1) * length;
        long long den = 2 * size;
        if (den < 0) {
            num = -num;
            den = -den;
        }
        long long q = num >= 0 ? num / den : -((-num + den - 1) / den);
        out[static_cast<std::size_t>(i)] = static_cast<int>(std::max(0LL, std::min<long long>(q, length - 1)));
    }
}

}  // namespace

void blitPicture(ImageGuard& image, const PictureView& picture, int x, int y, int w, int h) {
    std::uint32_t* pixels = image.pixelsForWriting();
    if (pixels == nullptr || w == 0 || h == 0 || picture.width <= 0 || picture.height <= 0) return;
    long long left = std::min<long long>(x, static_cast<long long>(x) + w);
    long long right = std::max<long long>(x, static_cast<long long>(x) + w);
    long long top = std::min<long long>(y, static_cast<long long>(y) + h);
    long long bottom = std::max<long long>(y, static_cast<long long>(y) + h);
    int l = static_cast<int>(std::max(left, 0LL)), r = static_cast<int>(std::min<long long>(right, image.width()));
    int t = static_cast<int>(std::max(top, 0LL)), b = static_cast<int>(std::min<long long>(bottom, image.height()));
    if (l >= r || t >= b) return;
    static std::vector<int> columns, rows;  // main thread, like all drawing
    sourceIndices(columns, l, r - l, x, w, picture.width);
    sourceIndices(rows, t, b - t, y, h, picture.height);
    int stride = image.stride();
    for (int row = t; row < b; row++) {
        const std::uint32_t* src =
            picture.pixels + static_cast<std::size_t>(rows[static_cast<std::size_t>(row - t)]) * picture.stride;
        std::uint32_t* dst = pixels + static_cast<std::size_t>(row) * stride;
        for (int col = l; col < r; col++) dst[col] = over(src[columns[static_cast<std::size_t>(col - l)]], dst[col]);
    }
}

}  // namespace pcgraphics
