// imagefile.cpp: copying the image and writing it as BMP or PNG.
// The PNG comes from the picture codec (picturecodec.h).
#include "graphics/pcgraphics/imagefile.h"

#include "graphics/pcgraphics/bmp.h"
#include "graphics/pcgraphics/picturecodec.h"
#include "graphics/pcgraphics/platform.h"

namespace pcgraphics {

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
    std::vector<unsigned char> png = encodePng(shot.pixels.data(), shot.width, shot.height, shot.width, result.reason);
    if (png.empty()) return result;
    return replaceFile(path, {FilePart{png.data(), png.size()}});
}

}  // namespace pcgraphics
