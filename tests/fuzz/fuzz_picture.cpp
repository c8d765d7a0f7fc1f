// fuzz_picture: picture files of any content through the decoder that the
// window's pictures use. Bad bytes must give the message and nothing else;
// a decoded picture must have a size within the limit and pixels that can
// all be read. A decoder that complains through GLib's log (a CRITICAL for
// a size of 0, say) was handed bytes that should have been refused before
// it: that is a finding too.
#include <cairo.h>
#include <glib.h>

#include <cstddef>
#include <cstdint>

#include "graphics/pcgraphics/pcpictures.h"
#include "runtime/error.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void trapOnDecoderComplaint(const gchar*, GLogLevelFlags, const gchar*, gpointer) {
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    applicationStarted = true;  // errors are thrown, as inside a program
    g_log_set_handler("GdkPixbuf", G_LOG_LEVEL_CRITICAL, trapOnDecoderComplaint, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cairo_surface_t* image = nullptr;
    try {
        image = pcgraphics::decodePicture(data, size, "fuzz");
    } catch (const ErrorException& e) {
        check(e.getMessage() == "The picture fuzz could not be loaded.");
        return 0;
    }
    check(image != nullptr && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS);
    int w = cairo_image_surface_get_width(image);
    int h = cairo_image_surface_get_height(image);
    check(w > 0 && h > 0 && static_cast<long long>(w) * h <= (1LL << 26));
    // Every pixel is premultiplied: no colour above its alpha.
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; x++) {
            uint32_t p = row[x], a = p >> 24;
            check(((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a);
        }
    }
    cairo_surface_destroy(image);
    return 0;
}
