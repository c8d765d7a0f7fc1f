// pictures.cpp: the picture cache and drawing pictures into the offscreen
// image. Files are read whole, then decoded by gdk-pixbuf into ARGB32 images
// kept for the life of the process. Main thread; draws through ImageGuard.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "graphics/pcgraphics/blit.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/pcpictures.h"
#include "graphics/pcgraphics/platform.h"
#include "runtime/error.h"

namespace pcgraphics {

namespace {

// Larger pictures are refused before their pixels are allocated.
const long long MAX_PICTURE_PIXELS = 1LL << 26;

struct Picture {
    cairo_surface_t* image;
    int width;
    int height;
};

struct PictureCache {
    std::map<std::string, int> pictureIndex;
    std::vector<Picture> pictures;
};

PictureCache& cache() {
    static PictureCache* c = new PictureCache;
    return *c;
}

// Closes a descriptor when the reading ends, whichever way.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens `path` for reading unless it is missing or a folder (-1 then).
int openIfFile(const std::string& path) {
    // Non-blocking, so a named pipe cannot hang the program; reads of
    // regular files are not affected.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// The name as given, then under "images/" (a folder is no picture file, so
// it does not hide one of the same name there).
int openPictureFile(const std::string& name) {
    int fd = openIfFile(name);
    return fd >= 0 ? fd : openIfFile("images/" + name);
}

std::vector<unsigned char> readPictureFile(const std::string& name) {
    FileCloser file{openPictureFile(name)};
    if (file.fd < 0) error("The picture " + name + " could not be loaded.");
    // Only a regular file has a size to go by (a pipe or a device has none).
    struct stat info;
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        error("The picture " + name + " is empty.");
    }
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        error("Not enough memory to load image file " + name + ".");
    }
    // A file that yields fewer bytes than its size (it shrank, or it is a
    // kernel file) has not been read.
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error("The picture " + name + " could not be read.");
        done += static_cast<size_t>(n);
    }
    return bytes;
}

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

// Premultiplied ARGB32 copy of a pixbuf, as cairo draws it.
cairo_surface_t* imageFromPixbuf(GdkPixbuf* pixbuf) {
    int w = gdk_pixbuf_get_width(pixbuf);
    int h = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_surface_flush(image);
    unsigned char* dst = cairo_image_surface_get_data(image);
    int dstStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; y++) {
        const guchar* s = src + static_cast<size_t>(y) * srcStride;
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
        for (int x = 0; x < w; x++, s += channels) {
            uint32_t a = alpha ? s[3] : 255;
            uint32_t r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[2] * a + 127) / 255;
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}

int getPictureIndex(const std::string& name) {
    PictureCache& c = cache();
    auto found = c.pictureIndex.find(name);
    if (found != c.pictureIndex.end()) return found->second;
    std::vector<unsigned char> bytes = readPictureFile(name);
    cairo_surface_t* image = decodePicture(bytes.data(), bytes.size(), name);
    int index = static_cast<int>(c.pictures.size());
    c.pictures.push_back(Picture{image, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)});
    c.pictureIndex[name] = index;
    return index;
}

// Paints picture `index` into the rectangle at (X, Y) of size w x h (either
// may be negative: the picture is then mirrored, as the rectangle is).
void paintPicture(int index, int X, int Y, int w, int h) {
    const Picture& pic = cache().pictures[static_cast<size_t>(index)];
    PixelRect changed = makeRect(X, Y, w + 1, h + 1);
    ImageGuard image;
    if (!image.ready()) return;
    if (w != 0 && h != 0) {
        PictureView view{reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(pic.image)), pic.width,
                         pic.height, cairo_image_surface_get_stride(pic.image) / 4};
        blitPicture(image, view, X, Y, w, h);
    }
    image.markChanged(changed);
}

}  // namespace

cairo_surface_t* decodePicture(const unsigned char* data, size_t size, const std::string& name) {
    const char* type = data == nullptr ? nullptr : rasterLoaderFor(data, size);
    if (type == nullptr || bmpHeadersPastTheEnd(data, size) ||
        (std::strcmp(type, "gif") == 0 && gifHasEmptyArea(data, size))) {
        error("The picture " + name + " could not be loaded.");
    }
    GError* failure = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &failure);
    g_clear_error(&failure);
    if (loader == nullptr) error("The picture " + name + " could not be loaded.");
    DecodeWatch watch;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(refuseHugePicture), &watch);
    g_signal_connect(loader, "area-updated", G_CALLBACK(noteRowsFilled), &watch);
    bool written = gdk_pixbuf_loader_write(loader, data, size, &failure);
    g_clear_error(&failure);
    bool closed = gdk_pixbuf_loader_close(loader, &failure);
    g_clear_error(&failure);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    cairo_surface_t* image = nullptr;
    if (written && closed && !watch.tooLarge && pixbuf != nullptr && gdk_pixbuf_get_width(pixbuf) > 0 &&
        gdk_pixbuf_get_height(pixbuf) > 0 &&
        static_cast<long long>(gdk_pixbuf_get_width(pixbuf)) * gdk_pixbuf_get_height(pixbuf) <= MAX_PICTURE_PIXELS &&
        (isAnimation(loader) || everyRowFilled(watch.rows, gdk_pixbuf_get_height(pixbuf)))) {
        image = imageFromPixbuf(pixbuf);
    }
    g_object_unref(loader);
    if (image == nullptr) error("The picture " + name + " could not be loaded.");
    return image;
}

int pictureCount() {
    return static_cast<int>(cache().pictures.size());
}

void drawImage(const std::string& name, double x, double y) {
    int index = getPictureIndex(name);
    const Picture& pic = cache().pictures[static_cast<size_t>(index)];
    paintPicture(index, roundPixel(x), roundPixel(y), pic.width, pic.height);
}

void drawImage(const std::string& name, double x, double y, double width, double height) {
    int index = getPictureIndex(name);
    paintPicture(index, roundPixel(x), roundPixel(y), roundPixel(width), roundPixel(height));
}

PictureSize getImageSize(const std::string& name) {
    int index = getPictureIndex(name);
    const Picture& pic = cache().pictures[static_cast<size_t>(index)];
    return PictureSize{pic.width, pic.height};
}

}  // namespace pcgraphics
