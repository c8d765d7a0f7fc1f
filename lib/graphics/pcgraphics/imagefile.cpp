// imagefile.cpp: copying the image and writing it as BMP or PNG.
// The PNG goes through gdk-pixbuf, which needs no display and no GTK thread.
#include "graphics/pcgraphics/imagefile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "graphics/pcgraphics/bmp.h"
#include "graphics/pcgraphics/platform.h"

namespace pcgraphics {

namespace {

// The PNG bytes of the snapshot; empty with `reason` set on failure.
std::vector<unsigned char> encodePng(const ImageSnapshot& shot, std::string& reason) {
    std::vector<unsigned char> bytes;
    GdkPixbuf* pixbuf = pixbufFromSnapshot(shot);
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

}  // namespace

GdkPixbuf* pixbufFromSnapshot(const ImageSnapshot& shot) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, shot.width, shot.height);
    if (pixbuf == nullptr) return nullptr;
    guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < shot.height; y++) {
        guchar* row = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < shot.width; x++) {
            std::uint32_t p = shot.pixels[static_cast<size_t>(y) * shot.width + x];
            row[3 * x] = static_cast<guchar>((p >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<guchar>((p >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<guchar>(p & 0xFF);
        }
    }
    return pixbuf;
}

FileWriteResult saveImageFile(const std::string& path, ImageFileFormat format) {
    ImageSnapshot shot = snapshotImage();
    FileWriteResult result;
    // A file of headers alone would pass for a picture of no size.
    if (shot.isEmpty()) {
        result.reason = "the window has no image";
        return result;
    }
    if (format == ImageFileFormat::Bmp) {
        return writeBmpFile(path, encodeBmp(shot.pixels.data(), shot.width * 4, shot.width, shot.height));
    }
    std::vector<unsigned char> png = encodePng(shot, result.reason);
    if (png.empty()) return result;
    return replaceFile(path, {FilePart{png.data(), png.size()}});
}

}  // namespace pcgraphics
