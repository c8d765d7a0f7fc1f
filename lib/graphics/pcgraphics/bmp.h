// bmp.h: the 24-bit uncompressed BMP file the window's "Save picture..."
// writes: a 14-byte file header, a 40-byte information header with one empty
// colour entry, then the rows bottom first as blue, green, red, each padded
// with zero bytes to a multiple of 4. Any thread; no toolkit needed.
#ifndef VELLO_PCGRAPHICS_BMP_H
#define VELLO_PCGRAPHICS_BMP_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pcgraphics/safefile.h"

namespace pcgraphics {

// Offset of the pixel data, which is also the size of everything before it.
const int BMP_HEADER_SIZE = 58;

// A picture ready to be written: the three parts in file order.
struct BmpFile {
    unsigned char fileHeader[14];
    unsigned char infoHeader[44];  // 40 bytes of header, then the colour entry
    std::vector<unsigned char> pixelData;
};

// Bytes in one stored row: 3 x width rounded up to a multiple of 4.
int bmpRowSize(int width);

// Encodes width x height pixels given as 0xAARRGGBB words (alpha ignored),
// `stride` bytes from one row to the next, top row first.
BmpFile encodeBmp(const std::uint32_t* pixels, int stride, int width, int height);

// Writes the three parts as the file `path` through replaceFile: a failed
// write leaves whatever was there before.
FileWriteResult writeBmpFile(const std::string& path, const BmpFile& bmp);

}  // namespace pcgraphics

#endif
