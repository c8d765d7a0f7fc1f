// webcodec.cpp: pictures in a page. Decoding is Emscripten's own copy of
// stb_image (nothing is downloaded), compiled here with only the formats
// told by their first bytes, since it would otherwise take any bytes for a
// headerless TGA. That copy is old: a damaged deflate stream makes it write
// zeros until memory runs out, and a page's allocator ends the program when
// it does, so every allocation of one decoding is held to a budget that a
// whole picture of its size never needs. PNG is written uncompressed
// (stored deflate blocks): a page's picture goes straight to a download or
// the clipboard, where size matters less than needing no library. Any thread.
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/pcgraphics/picturecodec.h"

namespace {

// The most bytes one allocation of the current thread's decoding may take.
thread_local std::size_t decodeBudget = 0;

void* budgetedMalloc(std::size_t size) {
    return size <= decodeBudget ? std::malloc(size) : nullptr;
}

void* budgetedRealloc(void* p, std::size_t size) {
    return size <= decodeBudget ? std::realloc(p, size) : nullptr;
}

}  // namespace

#define STBI_MALLOC(size) budgetedMalloc(size)
#define STBI_REALLOC(p, size) budgetedRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_ONLY_PNM
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace pcgraphics {

namespace {

// Room for the largest stage of any decoding (16-bit RGBA rows with their
// filter bytes, and the output beside them), and a little for the tables.
std::size_t budgetFor(int width, int height) {
    return 16 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + (std::size_t(1) << 20);
}

bool startsWith(const unsigned char* data, std::size_t size, const char* magic, std::size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// PNG, JPEG, GIF, BMP and binary or text PNM, by their signatures.
bool knownRasterFormat(const unsigned char* data, std::size_t size) {
    if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) return true;
    if (startsWith(data, size, "\xFF\xD8\xFF", 3)) return true;
    if (startsWith(data, size, "GIF87a", 6) || startsWith(data, size, "GIF89a", 6)) return true;
    if (startsWith(data, size, "BM", 2)) return true;
    return size >= 3 && data[0] == 'P' && (data[1] == '5' || data[1] == '6') &&
           (data[2] == ' ' || data[2] == '\n' || data[2] == '\r' || data[2] == '\t');
}

std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    static std::uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (std::uint32_t n = 0; n < 256; n++) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (std::size_t i = 0; i < size; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putBig32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body) {
    putBig32(out, static_cast<std::uint32_t>(body.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// The zlib stream of `raw` in stored blocks.
std::vector<unsigned char> storedZlib(const std::vector<unsigned char>& raw) {
    std::vector<unsigned char> z = {0x78, 0x01};
    const std::size_t BLOCK = 65535;
    std::size_t at = 0;
    do {
        std::size_t n = raw.size() - at < BLOCK ? raw.size() - at : BLOCK;
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(z, (b << 16) | a);
    return z;
}

}  // namespace

bool decodePictureFile(const unsigned char* data, std::size_t size, PicturePixels& picture) {
    picture = PicturePixels();
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF || !knownRasterFormat(data, size)) return false;
    int w = 0, h = 0, channels = 0;
    int length = static_cast<int>(size);
    decodeBudget = std::size_t(1) << 20;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels) || w <= 0 || h <= 0 ||
        static_cast<long long>(w) * h > MAX_PICTURE_PIXELS) {
        return false;
    }
    decodeBudget = budgetFor(w, h);
    unsigned char* rgba = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    decodeBudget = 0;
    if (rgba == nullptr) return false;
    bool decoded = true;
    try {
        picture.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        picture.width = w;
        picture.height = h;
        const unsigned char* s = rgba;
        for (std::uint32_t& d : picture.pixels) {
            std::uint32_t a = s[3];
            std::uint32_t r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[2] * a + 127) / 255;
            d = (a << 24) | (r << 16) | (g << 8) | b;
            s += 4;
        }
    } catch (const std::bad_alloc&) {
        picture = PicturePixels();
        decoded = false;
    }
    stbi_image_free(rgba);
    return decoded;
}

std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height, int stride,
                                     std::string& reason) {
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width) {
        reason = "there is no picture to encode";
        return {};
    }
    try {
        std::vector<unsigned char> raw;
        raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
        for (int y = 0; y < height; y++) {
            raw.push_back(0);  // no filter
            const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < width; x++) {
                raw.push_back(static_cast<unsigned char>(row[x] >> 16));
                raw.push_back(static_cast<unsigned char>(row[x] >> 8));
                raw.push_back(static_cast<unsigned char>(row[x]));
            }
        }
        std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<unsigned char> header;
        putBig32(header, static_cast<std::uint32_t>(width));
        putBig32(header, static_cast<std::uint32_t>(height));
        header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
        putChunk(png, "IHDR", header);
        putChunk(png, "IDAT", storedZlib(raw));
        putChunk(png, "IEND", {});
        return png;
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory";
        return {};
    }
}

}  // namespace pcgraphics
