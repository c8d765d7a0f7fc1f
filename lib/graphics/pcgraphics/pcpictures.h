// pcpictures.h: pictures read from raster image files (PNG, JPEG, GIF, BMP,
// ICO, TIFF, PNM, told by their content, not their name), kept in a cache for the life of the process and drawn into
// the offscreen image. A name is tried as given, then under "images/". Runs on the application's main thread.
#ifndef VELLO_PCGRAPHICS_PCPICTURES_H
#define VELLO_PCGRAPHICS_PCPICTURES_H

#include <cstddef>
#include <string>

#include "graphics/pcgraphics/picturecodec.h"

namespace pcgraphics {

// Size of a picture in pixels.
struct PictureSize {
    int width;
    int height;
};

// Draws the picture at its natural size with its top-left corner at (x, y).
// Errors: "The picture <name> could not be loaded." (missing or not a
// picture), "... is empty.", "... could not be read.",
// "Not enough memory to load image file <name>.".
void drawImage(const std::string& name, double x, double y);

// Draws the picture scaled into the rectangle (x, y, width, height).
void drawImage(const std::string& name, double x, double y, double width, double height);

// The picture's natural size, loading it into the cache if needed (same errors).
PictureSize getImageSize(const std::string& name);

// Decodes the bytes of a picture file into its pixels at its natural size
// (decodePictureFile, picturecodec.h). Raises "The picture " + name + " could not be
// loaded." when the bytes are not a whole picture of one of those formats
// (vector and other formats gdk-pixbuf knows, such as SVG, are refused
// before any decoder sees them).
PicturePixels decodePicture(const unsigned char* data, size_t size, const std::string& name);

// The number of pictures in the cache (each name is loaded once).
int pictureCount();

}  // namespace pcgraphics

#endif
