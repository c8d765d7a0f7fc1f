// image.h: an 8-bit RGB picture, PNG files through gdk-pixbuf, comparison.
#ifndef VELLO_CHECK_IMAGE_H
#define VELLO_CHECK_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "harness/image.h"

using harness::Image;

using harness::loadPicture;

// Writes a PNG through a temporary file in the same folder, so a failed
// write leaves an existing file as it was.
bool savePicture(const std::string& path, const Image& image, std::string& error);

/// How two pictures of one size differ.
struct Comparison {
    long differing = 0;  // pixels that count as different
    long drawn = 0;      // pixels not of the reference's background colour in one picture or both
};

/// Compares two pictures of the same size (for other sizes both counts are
/// 0). A pixel counts as different unless both pictures have the same colour
/// there or, with `within` above 0, each one's colour lies within `within`
/// pixels (across, down or diagonally) in the other picture. The background
/// is the reference `want`'s most common colour.
Comparison comparePictures(const Image& got, const Image& want, int within);

/// A picture of the differences beside `got` and `want`, titled, with a
/// legend: `got` faded, each differing pixel (as comparePictures counts
/// them, and everything outside the smaller of the two) in red where
/// something other than the background was drawn, in blue where the
/// reference's drawing is missing.
Image differencePicture(const Image& got, const Image& want, int within);

#endif
