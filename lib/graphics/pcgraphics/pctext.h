// pctext.h: the platform side of fonts and text: font texts such as
// "Arial-12" or "Times-Bold-18", the table of created fonts, metrics, drawing
// text on a baseline into the offscreen image, and the saved-state stack.
// Runs on the application's main thread, except initFonts, which the graphics
// thread calls once as it opens the window, before it reports the start
// (without it, the first text call makes the first font).
#ifndef VELLO_PCGRAPHICS_PCTEXT_H
#define VELLO_PCGRAPHICS_PCTEXT_H

#include <string>

namespace pcgraphics {

// Makes "Arial-12" the current font (idempotent; the first font operation
// calls it too when it has not run).
void initFonts();

// Parses and selects a font text; errors "Illegal style: ...",
// stringToInteger's message, "setFont: No font named <key>". A failed call
// leaves the current font as it was. Missing style or size parts are taken
// from the current font.
void setFont(const std::string& font);

// The current font's key, e.g. "Arial-12" or "Times New Roman-Bold-18".
std::string getFont();

// Metrics of the current font in pixels.
double getFontAscent();
double getFontDescent();
double getFontHeight();

// Draws the text (UTF-8 when valid, else Latin-1: windowTextToUtf8) with the
// left end of its baseline at (x, y), in the current colour, and marks the
// area changed.
void drawString(const std::string& text, double x, double y);

// The width of the text in the current font, in pixels, read as drawString
// reads it; 0 for "".
double getStringWidth(const std::string& text);

// Pushes the current font and colour; restore pops them and makes them
// current again ("pop: Attempting to pop an empty stack" on an empty stack).
void saveGraphicsState();
void restoreGraphicsState();

}  // namespace pcgraphics

#endif
