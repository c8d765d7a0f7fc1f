/// \file
/// gcolor.h: colours as text. A colour is one of thirteen names (matched without
/// regard to case, blanks and underscores) or "#" followed by a hexadecimal
/// number; internally it is the number 0xRRGGBB, or -1 for the empty text.
/// Portable: no toolkit header.
#ifndef VELLO_GRAPHICS_GCOLOR_H
#define VELLO_GRAPHICS_GCOLOR_H

#include <string>

#include "collections/map.h"

/// The colour number of a name or "#" form; -1 for "". Raises
/// "setColor: Illegal color - " + text for a "#" form that is not exactly one
/// hexadecimal integer, and "setColor: Undefined color - " + text for an
/// unknown name.
int colorNameToRGB(const std::string& text);

/// "" for -1, otherwise "#" and six upper-case hexadecimal digits of the low
/// 24 bits ("#FFEE66").
std::string rgbToColorName(int rgb);

/// The text without white space and "_", lower-cased: the key of colorTable.
std::string canonicalColorName(std::string text);

/// Fills colorTable with the thirteen named colours; done on the first name lookup.
void initColorTable();

/// Canonical name to colour number; empty until the first name is looked up.
extern Map<std::string, int> colorTable;

#endif
