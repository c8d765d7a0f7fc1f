// image.cpp: picture files and comparison.
#include "image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

bool loadPicture(const std::string& path, Image& out, std::string& error) {
    GError* failure = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &failure);
    if (pixbuf == nullptr) {
        error = failure ? failure->message : "cannot read it";
        if (failure) g_error_free(failure);
        return false;
    }
    int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) {
        g_object_unref(pixbuf);
        error = "not an 8-bit RGB picture";
        return false;
    }
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    out.width = w;
    out.height = h;
    out.rgb.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const guint8* p = pixels + size_t(y) * stride + size_t(x) * channels;
            uint8_t* q = &out.rgb[3 * (size_t(y) * w + x)];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
        }
    }
    g_object_unref(pixbuf);
    return true;
}

bool savePicture(const std::string& path, const Image& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "there is no picture to write";
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = "cannot write " + path;
        return false;
    }
    close(fd);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(image.rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, image.width,
                                                 image.height, image.width * 3, nullptr, nullptr);
    GError* failure = nullptr;
    bool saved = gdk_pixbuf_save(pixbuf, temporary.c_str(), "png", &failure, nullptr);
    g_object_unref(pixbuf);
    if (!saved || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + (failure ? std::string(": ") + failure->message : "");
        if (failure) g_error_free(failure);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

long countDifferences(const Image& a, const Image& b) {
    long count = 0;
    size_t n = std::min(a.rgb.size(), b.rgb.size());
    for (size_t i = 0; i + 2 < n; i += 3) {
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) count++;
    }
    return count;
}

Image differencePicture(const Image& got, const Image& want) {
    Image diff;
    diff.width = std::max(got.width, want.width);
    diff.height = std::max(got.height, want.height);
    diff.rgb.assign(size_t(diff.width) * diff.height * 3, 0);
    for (int y = 0; y < diff.height; y++) {
        for (int x = 0; x < diff.width; x++) {
            uint8_t* d = &diff.rgb[3 * (size_t(y) * diff.width + x)];
            bool inGot = x < got.width && y < got.height, inWant = x < want.width && y < want.height;
            const uint8_t* g = inGot ? &got.rgb[3 * (size_t(y) * got.width + x)] : nullptr;
            const uint8_t* w = inWant ? &want.rgb[3 * (size_t(y) * want.width + x)] : nullptr;
            if (g && w && g[0] == w[0] && g[1] == w[1] && g[2] == w[2]) {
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
