// pictures.cpp: the picture cache and drawing pictures into the offscreen
// image. Files are read whole through the system's files (systemfiles.h),
// then decoded by the picture codec (picturecodec.h) into premultiplied
// ARGB pixels kept for the life of the process. Main thread; draws through
// ImageGuard.

#include <cstdint>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "graphics/pcgraphics/blit.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/pcpictures.h"
#include "graphics/pcgraphics/picturecodec.h"
#include "graphics/pcgraphics/platform.h"
#include "runtime/error.h"
#include "runtime/os/systemfiles.h"

namespace pcgraphics {

namespace {

struct PictureCache {
    std::map<std::string, int> pictureIndex;
    std::vector<PicturePixels> pictures;
};

PictureCache& cache() {
    static PictureCache* c = new PictureCache;
    return *c;
}

// Opens `path` for reading unless it is missing or a folder.
bool openIfFile(os::InputFile& file, const std::string& path) {
    return file.open(path) && file.kind() != os::FileKind::Folder;
}

// The name as given, then under "images/" (a folder is no picture file, so
// it does not hide one of the same name there).
bool openPictureFile(os::InputFile& file, const std::string& name) {
    return openIfFile(file, name) || openIfFile(file, "images/" + name);
}

std::vector<unsigned char> readPictureFile(const std::string& name) {
    os::InputFile file;
    if (!openPictureFile(file, name)) error("The picture " + name + " could not be loaded.");
    // Only a regular file has a size to go by (a pipe or a device has none).
    long long size = file.size();
    if (size <= 0) error("The picture " + name + " is empty.");
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        error("Not enough memory to load image file " + name + ".");
    }
    // A file that yields fewer bytes than its size (it shrank, or it is a
    // kernel file) has not been read.
    size_t done = 0;
    while (done < bytes.size()) {
        long long n = file.read(bytes.data() + done, bytes.size() - done);
        if (n <= 0) error("The picture " + name + " could not be read.");
        done += static_cast<size_t>(n);
    }
    return bytes;
}

int getPictureIndex(const std::string& name) {
    PictureCache& c = cache();
    auto found = c.pictureIndex.find(name);
    if (found != c.pictureIndex.end()) return found->second;
    std::vector<unsigned char> bytes = readPictureFile(name);
    PicturePixels picture = decodePicture(bytes.data(), bytes.size(), name);
    int index = static_cast<int>(c.pictures.size());
    c.pictures.push_back(std::move(picture));
    c.pictureIndex[name] = index;
    return index;
}

// Paints picture `index` into the rectangle at (X, Y) of size w x h.
void paintPicture(int index, int X, int Y, int w, int h) {
    const PicturePixels& pic = cache().pictures[static_cast<size_t>(index)];
    PixelRect changed = makeRect(X, Y, w + 1, h + 1);
    ImageGuard image;
    if (!image.ready()) return;
    if (w != 0 && h != 0) {
        // Premultiplied, as the codec decodes them.
        PictureView view{pic.pixels.data(), pic.width, pic.height, pic.width};
        blitPicture(image, view, X, Y, w, h);
    }
    image.markChanged(changed);
}

}  // namespace

PicturePixels decodePicture(const unsigned char* data, size_t size, const std::string& name) {
    PicturePixels picture;
    if (!decodePictureFile(data, size, picture)) error("The picture " + name + " could not be loaded.");
    return picture;
}

int pictureCount() {
    return static_cast<int>(cache().pictures.size());
}

void drawImage(const std::string& name, double x, double y) {
    int index = getPictureIndex(name);
    const PicturePixels& pic = cache().pictures[static_cast<size_t>(index)];
    paintPicture(index, roundPixel(x), roundPixel(y), pic.width, pic.height);
}

void drawImage(const std::string& name, double x, double y, double width, double height) {
    int index = getPictureIndex(name);
    paintPicture(index, roundPixel(x), roundPixel(y), roundPixel(width), roundPixel(height));
}

PictureSize getImageSize(const std::string& name) {
    int index = getPictureIndex(name);
    const PicturePixels& pic = cache().pictures[static_cast<size_t>(index)];
    return PictureSize{pic.width, pic.height};
}

}  // namespace pcgraphics
