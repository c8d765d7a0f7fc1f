// fuzz_picture: picture files of any content through the decoder that the
// window's pictures use. Bad bytes must give the message and nothing else;
// a decoded picture must have a size within the limit and pixels that can
// all be read. A decoder that complains through GLib's log (a CRITICAL for
// a size of 0, say) was handed bytes that should have been refused before
// it: that is a finding too.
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
    pcgraphics::PicturePixels image;
    try {
        image = pcgraphics::decodePicture(data, size, "fuzz");
    } catch (const ErrorException& e) {
        check(e.getMessage() == "The picture fuzz could not be loaded.");
        return 0;
    }
    int w = image.width;
    int h = image.height;
    check(w > 0 && h > 0 && static_cast<long long>(w) * h <= (1LL << 26));
    check(image.pixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h));
    // Every pixel is premultiplied: no colour above its alpha.
    for (int y = 0; y < h; y++) {
        const uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; x++) {
            uint32_t p = row[x], a = p >> 24;
            check(((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a);
        }
    }
    return 0;
}
