// picturecodec.h: turning picture files into pixels and pixels into PNG, the
// one thing about pictures that needs the system's decoder (gdk-pixbuf on
// Linux, WIC on Windows, the browser's decoder there). The cache, the file
// search and the messages are the portable core's (pictures.cpp).
// Any thread; no toolkit types appear here.
#ifndef VELLO_PCGRAPHICS_PICTURECODEC_H
#define VELLO_PCGRAPHICS_PICTURECODEC_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pcgraphics {

// Larger pictures are refused before their pixels are allocated.
const long long MAX_PICTURE_PIXELS = 1LL << 26;

// A decoded picture: width x height words, top row first, no padding, each
// 0xAARRGGBB with the colour premultiplied by its alpha (cairo's ARGB32, a
// DIB section's premultiplied BGRA in memory). Opaque pictures have alpha 0xFF.
struct PicturePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes the bytes of a raster picture file (PNG, JPEG, GIF, BMP, ICO, TIFF,
// PNM, told by their content, not a name). False, with `picture` left empty,
// when the bytes are not a whole picture of one of those formats or it has
// more than MAX_PICTURE_PIXELS; vector formats (SVG) are refused before any
// decoder sees them.
bool decodePictureFile(const unsigned char* data, std::size_t size, PicturePixels& picture);

// The PNG bytes of an opaque picture given as 0x00RRGGBB words, `stride`
// words a row, top row first. Empty, with `reason` set, when it cannot be encoded.
std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height, int stride,
                                     std::string& reason);

}  // namespace pcgraphics

#endif
