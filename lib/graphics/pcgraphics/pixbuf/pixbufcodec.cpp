// pixbufcodec.cpp: picture files decoded, and PNG encoded, by gdk-pixbuf.
// gdk-pixbuf needs no display and no GTK thread, so this runs on any thread.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "graphics/pcgraphics/picturecodec.h"
#include "graphics/pcgraphics/pixbuf/pixbufimage.h"

namespace pcgraphics {

namespace {

// What the decoder reported while it ran.
struct DecodeWatch {
    bool tooLarge = false;
    // Rows the decoder has filled in, as ranges; a loader given a cut-off
    // file still hands over a picture of the full size, only partly filled.
    std::vector<std::pair<int, int>> rows;
};

void refuseHugePicture(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    if (static_cast<long long>(width) * height > MAX_PICTURE_PIXELS) {
        static_cast<DecodeWatch*>(data)->tooLarge = true;
        // A zero size tells the decoder to allocate nothing more.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

void noteRowsFilled(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
    if (height > 0) static_cast<DecodeWatch*>(data)->rows.emplace_back(y, y + height);
}

// True when the rows filled cover 0..height.
bool everyRowFilled(std::vector<std::pair<int, int>> rows, int height) {
    std::sort(rows.begin(), rows.end());
    int covered = 0;
    for (const auto& r : rows) {
        if (r.first > covered) return false;
        covered = std::max(covered, r.second);
    }
    return covered >= height;
}

std::uint32_t little32(const unsigned char* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// gdk-pixbuf's BMP decoder sizes its buffers by the header's own length
// and colour-count fields before it has checked them, so a few bytes can
// make it ask for gigabytes. A BMP whose headers, colour table or pixel data
// would reach past the end of the file cannot decode anyway.
bool bmpHeadersPastTheEnd(const unsigned char* data, size_t size) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return false;
    if (size < 18) return true;
    std::uint64_t headers = 14ull + little32(data + 14);
    std::uint64_t pixels = little32(data + 10);
    if (headers > size || pixels > size) return true;
    if (headers >= 14 + 40) {
        unsigned bits = data[28] | (data[29] << 8);
        std::uint64_t colours = little32(data + 46);
        if (bits <= 8 && headers + 4 * colours > size) return true;
    }
    return false;
}

// The gdk-pixbuf loader for the bytes' format, told by their leading bytes,
// or null. Only the raster formats pictures come in: the other loaders
// (SVG through libxml2 above all) can take seconds and gigabytes, or leak,
// on a small hostile file, and no program here draws vector pictures. The
// content decides, not the name, and the loader is then fixed, so gdk-pixbuf
// cannot pick another one by its own guess.
const char* rasterLoaderFor(const unsigned char* data, size_t size) {
    struct Signature {
        const char* bytes;
        size_t length;
        const char* loader;
    };
    static const Signature signatures[] = {
        {"\x89PNG\r\n\x1A\n", 8, "png"},
        {"\xFF\xD8\xFF", 3, "jpeg"},
        {"GIF87a", 6, "gif"},
        {"GIF89a", 6, "gif"},
        {"BM", 2, "bmp"},
        {"\0\0\1\0", 4, "ico"},
        {"II*\0", 4, "tiff"},
        {"MM\0*", 4, "tiff"},
    };
    for (const Signature& s : signatures) {
        if (size >= s.length && std::memcmp(data, s.bytes, s.length) == 0) return s.loader;
    }
    // PNM: "P1" to "P6", then white space.
    if (size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' && std::isspace(data[2])) return "pnm";
    return nullptr;
}

std::uint32_t little16(const unsigned char* at) {
    return at[0] | (at[1] << 8);
}

// gdk-pixbuf's GIF decoder takes a screen or a frame of width or height 0
// as given and fails an assertion of its own on it (a CRITICAL in the log)
// before it gives up. Walks the blocks up to the end of the data (a cut-off
// file is for the decoder to refuse) and finds such sizes.
bool gifHasEmptyArea(const unsigned char* data, size_t size) {
    if (size < 13) return false;
    if (little16(data + 6) == 0 || little16(data + 8) == 0) return true;
    size_t at = 13;
    if (data[10] & 0x80) at += 3u << ((data[10] & 7) + 1);
    // Skips a run of sub-blocks (a length byte, then that many bytes; 0 ends it).
    auto skipSubBlocks = [&](size_t from) {
        while (from < size && data[from] != 0) from += 1u + data[from];
        return from + 1;
    };
    while (at < size) {
        unsigned char kind = data[at];
        if (kind == 0x21) {  // extension: label, sub-blocks
            at = skipSubBlocks(at + 2);
        } else if (kind == 0x2C) {  // frame: position, size, flags, colours, code size, sub-blocks
            if (at + 10 > size) return false;
            if (little16(data + at + 5) == 0 || little16(data + at + 7) == 0) return true;
            unsigned char flags = data[at + 9];
            at += 10;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            at = skipSubBlocks(at + 1);
        } else if (kind == 0x3B) {  // the trailer
            return false;
        } else {
            at++;  // the decoder skips any other byte, so this walk does too
        }
    }
    return false;
}

// GIF's decoder reports a cut-off file itself, and fills only the area of
// each frame, which may be smaller than the picture.
bool isAnimation(GdkPixbufLoader* loader) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    if (format == nullptr) return false;
    gchar* name = gdk_pixbuf_format_get_name(format);
    bool gif = name != nullptr && std::string(name) == "gif";
    g_free(name);
    return gif;
}

// Premultiplied 0xAARRGGBB copy of a pixbuf's pixels.
void copyPixbuf(GdkPixbuf* pixbuf, PicturePixels& picture) {
    int w = gdk_pixbuf_get_width(pixbuf);
    int h = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    picture.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    picture.width = w;
    picture.height = h;
    for (int y = 0; y < h; y++) {
        const guchar* s = src + static_cast<size_t>(y) * srcStride;
        std::uint32_t* d = picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; x++, s += channels) {
            std::uint32_t a = alpha ? s[3] : 255;
            std::uint32_t r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[2] * a + 127) / 255;
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

// A new RGB pixbuf of 0x00RRGGBB words; null when there is no memory for it.
GdkPixbuf* pixbufFromPixels(const std::uint32_t* pixels, int width, int height, int stride) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (pixbuf == nullptr) return nullptr;
    guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; y++) {
        guchar* row = data + static_cast<size_t>(y) * rowstride;
        const std::uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; x++) {
            std::uint32_t p = source[x];
            row[3 * x] = static_cast<guchar>((p >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<guchar>((p >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<guchar>(p & 0xFF);
        }
    }
    return pixbuf;
}

}  // namespace

bool decodePictureFile(const unsigned char* data, std::size_t size, PicturePixels& picture) {
    picture = PicturePixels();
    const char* type = data == nullptr ? nullptr : rasterLoaderFor(data, size);
    if (type == nullptr || bmpHeadersPastTheEnd(data, size) ||
        (std::strcmp(type, "gif") == 0 && gifHasEmptyArea(data, size))) {
        return false;
    }
    GError* failure = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &failure);
    g_clear_error(&failure);
    if (loader == nullptr) return false;
    DecodeWatch watch;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(refuseHugePicture), &watch);
    g_signal_connect(loader, "area-updated", G_CALLBACK(noteRowsFilled), &watch);
    bool written = gdk_pixbuf_loader_write(loader, data, size, &failure);
    g_clear_error(&failure);
    bool closed = gdk_pixbuf_loader_close(loader, &failure);
    g_clear_error(&failure);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    bool decoded =
        written && closed && !watch.tooLarge && pixbuf != nullptr && gdk_pixbuf_get_width(pixbuf) > 0 &&
        gdk_pixbuf_get_height(pixbuf) > 0 &&
        static_cast<long long>(gdk_pixbuf_get_width(pixbuf)) * gdk_pixbuf_get_height(pixbuf) <= MAX_PICTURE_PIXELS &&
        (isAnimation(loader) || everyRowFilled(watch.rows, gdk_pixbuf_get_height(pixbuf)));
    if (decoded) {
        try {
            copyPixbuf(pixbuf, picture);
        } catch (const std::bad_alloc&) {
            picture = PicturePixels();
            decoded = false;
        }
    }
    g_object_unref(loader);
    return decoded;
}

std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height, int stride,
                                     std::string& reason) {
    std::vector<unsigned char> bytes;
    GdkPixbuf* pixbuf = pixbufFromPixels(pixels, width, height, stride);
    if (pixbuf == nullptr) {
        reason = "not enough memory";
        return bytes;
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* failure = nullptr;
    if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &failure, nullptr)) {
        bytes.assign(reinterpret_cast<unsigned char*>(buffer), reinterpret_cast<unsigned char*>(buffer) + size);
    } else {
        reason = failure != nullptr ? failure->message : "PNG encoding failed";
    }
    g_clear_error(&failure);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

GdkPixbuf* pixbufFromSnapshot(const ImageSnapshot& shot) {
    return pixbufFromPixels(shot.pixels.data(), shot.width, shot.height, shot.width);
}

}  // namespace pcgraphics
