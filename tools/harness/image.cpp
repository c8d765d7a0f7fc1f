// image.cpp: picture files through gdk-pixbuf.
#include "image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace harness {

// Every check comes before the first write to `out`, so a failed load leaves the caller's picture
// as it was.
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
            // Rows in the pixbuf may be padded, so the source steps by stride while `out` is
            // packed. At width 5 with 3 channels and a stride of 16, pixel (2,1) is read at 16 + 6
            // = 22 and stored at 3 * (5 + 2) = 21. A fourth channel is stepped over.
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

}  // namespace harness
