// image.h: an 8-bit RGB picture, as the X session captures it, and picture
// files read through gdk-pixbuf.
#ifndef VELLO_HARNESS_IMAGE_H
#define VELLO_HARNESS_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

/// A picture, rows top to bottom, 3 bytes a pixel.
struct Image {
    int width = 0;             ///< pixels across
    int height = 0;            ///< pixels down
    std::vector<uint8_t> rgb;  ///< width * height * 3 bytes

    /// True for the same size and pixels.
    bool operator==(const Image& other) const {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
    /// False for the same size and pixels.
    bool operator!=(const Image& other) const {
        return !(*this == other);
    }
};

/// Reads a PNG (or any picture gdk-pixbuf reads); alpha is dropped. False
/// with the reason in `error` for a missing file or one of another kind.
bool loadPicture(const std::string& path, Image& out, std::string& error);

}  // namespace harness

#endif
