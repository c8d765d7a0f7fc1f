// imagefile.h: the window's image as a file: a copy of its pixels, and
// writing a copy of it as a 24-bit BMP (the menu's Save picture...) or as a PNG
// (GWindow::saveImage) without ever destroying a file on failure.
// Any thread: the copy is taken under the image lock, which is held for the
// copy alone; no toolkit types appear here.
#ifndef VELLO_PCGRAPHICS_IMAGEFILE_H
#define VELLO_PCGRAPHICS_IMAGEFILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/safefile.h"

namespace pcgraphics {

enum class ImageFileFormat { Bmp, Png };

// Writes the image as it is now to `path` through replaceFile (safefile.h).
// Not written: reason "the window has no image" when there is none, the
// encoder's message when PNG encoding fails, else replaceFile's reason.
FileWriteResult saveImageFile(const std::string& path, ImageFileFormat format);

}  // namespace pcgraphics

#endif
