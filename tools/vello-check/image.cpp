// image.cpp: picture files and comparison.
#include "image.h"

#include "files.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

bool savePicture(const std::string& path, const Image& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "there is no picture to write";
        return false;
    }
    // The pixbuf uses the image's own bytes without copying them, with rows packed at width * 3,
    // so `image` must outlive it. The missing destroy function leaves the bytes with `image`.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(image.rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, image.width,
                                                 image.height, image.width * 3, nullptr, nullptr);
    GError* failure = nullptr;
    gchar* png = nullptr;
    gsize size = 0;
    bool made = gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", &failure, nullptr);
    g_object_unref(pixbuf);
    if (!made) {
        error = "cannot write " + path + (failure ? std::string(": ") + failure->message : "");
        if (failure) g_error_free(failure);
        return false;
    }
    // PNG data contains zero bytes, so the length has to be passed.
    std::string data(png, size);
    g_free(png);
    return writeFileReplacing(path, data, error);
}

namespace {

// Rows lie end to end: in a picture 10 wide, (2, 1) starts at byte 3 * (10 + 2) = 36. The cast
// does the sum in size_t, and callers keep x and y inside the picture.
const uint8_t* pixelAt(const Image& image, int x, int y) {
    return &image.rgb[3 * (size_t(y) * image.width + x)];
}

bool sameColour(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

uint32_t packed(const uint8_t* p) {
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The colour of the most pixels.
uint32_t backgroundOf(const Image& image) {
    std::unordered_map<uint32_t, long> counts;
    uint32_t best = 0;
    long most = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        long n = ++counts[packed(&image.rgb[i])];
        // With a strict comparison, the colour that reaches the highest count first wins a tie.
        if (n > most) {
            most = n;
            best = packed(&image.rgb[i]);
        }
    }
    return best;
}

bool colourNear(const Image& image, int x, int y, const uint8_t* colour, int within) {
    // The square around the pixel is clipped to the picture; `within` 1 looks at up to 9 pixels.
    for (int yy = std::max(0, y - within); yy <= std::min(image.height - 1, y + within); yy++) {
        for (int xx = std::max(0, x - within); xx <= std::min(image.width - 1, x + within); xx++) {
            if (sameColour(pixelAt(image, xx, yy), colour)) return true;
        }
    }
    return false;
}

// Both pictures of one size: whether the pixel at (x, y) counts as different.
bool differs(const Image& got, const Image& want, int x, int y, int within) {
    const uint8_t *g = pixelAt(got, x, y), *w = pixelAt(want, x, y);
    if (sameColour(g, w)) return false;
    // Both directions are needed. Where a black line on white is missing from `got`, white is
    // easily found nearby in `want`, but black is not found in `got`, so the pixel differs.
    return within == 0 || !colourNear(want, x, y, g, within) || !colourNear(got, x, y, w, within);
}

}  // namespace

Comparison comparePictures(const Image& got, const Image& want, int within) {
    Comparison c;
    // Zero differences here does not mean equal pictures, so a caller has to compare the sizes
    // itself.
    if (got.width != want.width || got.height != want.height) return c;
    uint32_t background = backgroundOf(want);
    for (int y = 0; y < got.height; y++) {
        for (int x = 0; x < got.width; x++) {
            if (packed(pixelAt(got, x, y)) != background || packed(pixelAt(want, x, y)) != background) c.drawn++;
            if (differs(got, want, x, y, within)) c.differing++;
        }
    }
    return c;
}

Image differencePicture(const Image& got, const Image& want, int within) {
    Image diff;
    diff.width = std::max(got.width, want.width);
    diff.height = std::max(got.height, want.height);
    diff.rgb.assign(size_t(diff.width) * diff.height * 3, 0);
    // `differs` needs pictures of one size; for unequal sizes the shared area is compared pixel by
    // pixel, without `within`.
    bool sameSize = got.width == want.width && got.height == want.height;
    for (int y = 0; y < diff.height; y++) {
        for (int x = 0; x < diff.width; x++) {
            uint8_t* d = &diff.rgb[3 * (size_t(y) * diff.width + x)];
            bool inBoth = x < got.width && y < got.height && x < want.width && y < want.height;
            if (inBoth &&
                (sameSize ? !differs(got, want, x, y, within) : sameColour(pixelAt(got, x, y), pixelAt(want, x, y)))) {
                const uint8_t* g = pixelAt(got, x, y);
                // Fading maps 0 to 191 and 255 to 254, so what matches stays pale beside the red.
                for (int c = 0; c < 3; c++) d[c] = uint8_t(191 + g[c] / 4);
            } else {
                d[0] = 255;
                d[1] = 0;
                d[2] = 0;
            }
        }
    }
    return diff;
}
