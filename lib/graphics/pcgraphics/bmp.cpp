// bmp.cpp: encoding the window image as a 24-bit BMP and writing it.
#include "graphics/pcgraphics/bmp.h"

namespace pcgraphics {

namespace {

void put16(unsigned char* at, unsigned v) {
    at[0] = static_cast<unsigned char>(v & 0xFF);
    at[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void put32(unsigned char* at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
}

}  // namespace

int bmpRowSize(int width) {
    return (3 * width + 3) / 4 * 4;
}

BmpFile encodeBmp(const std::uint32_t* pixels, int stride, int width, int height) {
    BmpFile bmp{};
    int rowSize = bmpRowSize(width);
    std::uint32_t imageSize = static_cast<std::uint32_t>(rowSize) * static_cast<std::uint32_t>(height);

    unsigned char* f = bmp.fileHeader;
    f[0] = 'B';
    f[1] = 'M';
    put32(f + 2, BMP_HEADER_SIZE + imageSize);
    put32(f + 10, BMP_HEADER_SIZE);  // reserved fields at 6 and 8 stay 0

    unsigned char* h = bmp.infoHeader;  // offsets below are from byte 14 of the file
    put32(h + 0, 40);
    put32(h + 4, static_cast<std::uint32_t>(width));
    put32(h + 8, static_cast<std::uint32_t>(height));  // positive: bottom row first
    put16(h + 12, 1);
    put16(h + 14, 24);
    // Compression, image size, resolutions, colour counts and the single
    // colour entry are all zero.

    bmp.pixelData.assign(imageSize, 0);
    const unsigned char* base = reinterpret_cast<const unsigned char*>(pixels);
    for (int row = 0; row < height; row++) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(base + static_cast<size_t>(height - 1 - row) * stride);
        unsigned char* dst = bmp.pixelData.data() + static_cast<size_t>(row) * rowSize;
        for (int x = 0; x < width; x++) {
            std::uint32_t p = src[x];
            dst[3 * x] = static_cast<unsigned char>(p & 0xFF);
            dst[3 * x + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
            dst[3 * x + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
        }
    }
    return bmp;
}

FileWriteResult writeBmpFile(const std::string& path, const BmpFile& bmp) {
    return replaceFile(
        path, {FilePart{bmp.fileHeader, sizeof bmp.fileHeader}, FilePart{bmp.infoHeader, sizeof bmp.infoHeader},
               FilePart{bmp.pixelData.data(), bmp.pixelData.size()}});
}

}  // namespace pcgraphics
