// gwindowtext.cpp: GWindow's text, font, graphics-state and picture calls,
// forwarded to the font and picture code of pcgraphics. Kept apart from
// gwindow.cpp so that a program using only shapes does not pull in text.
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/pcpictures.h"
#include "graphics/pcgraphics/pctext.h"

// Passes text, font and picture requests on to pcgraphics without the window's handle, so the
// calls themselves do not tell one GWindow from another. The overloads taking a GPoint or
// GRectangle unpack it and go through the coordinate versions, which alone reach pcgraphics.
void GWindow::drawString(std::string str, double x, double y) {
    // A handle of 0 makes the call a silent no-op.
    if (windowHandle == 0) return;
    pcgraphics::drawString(str, x, y);
}
// Gets the zero-handle test from the coordinate version, so it needs none here.
void GWindow::drawString(std::string str, const GPoint& pt) {
    drawString(str, pt.getX(), pt.getY());
}
// Does not look at windowHandle, unlike drawString.
double GWindow::getStringWidth(std::string str) {
    return pcgraphics::getStringWidth(str);
}
void GWindow::setFont(std::string font) {
    pcgraphics::setFont(font);
}
std::string GWindow::getFont() {
    return pcgraphics::getFont();
}
double GWindow::getFontAscent() {
    return pcgraphics::getFontAscent();
}
double GWindow::getFontDescent() {
    return pcgraphics::getFontDescent();
}
double GWindow::getFontHeight() {
    return pcgraphics::getFontHeight();
}
void GWindow::saveGraphicsState() {
    pcgraphics::saveGraphicsState();
}
void GWindow::restoreGraphicsState() {
    pcgraphics::restoreGraphicsState();
}

void GWindow::drawImage(std::string name, double x, double y) {
    pcgraphics::drawImage(name, x, y);
}
void GWindow::drawImage(std::string name, const GPoint& pt) {
    drawImage(name, pt.getX(), pt.getY());
}
void GWindow::drawImage(std::string name, double x, double y, double width, double height) {
    pcgraphics::drawImage(name, x, y, width, height);
}
// Both position and size come from b, so the five-argument version is the one chosen.
void GWindow::drawImage(std::string name, const GRectangle& b) {
    drawImage(name, b.getX(), b.getY(), b.getWidth(), b.getHeight());
}
// Only the size comes from the picture; the corner is fixed at the origin, so a 40 x 30 picture
// gives (0, 0, 40, 30) wherever it was drawn.
GRectangle GWindow::getImageBounds(std::string name) {
    pcgraphics::PictureSize size = pcgraphics::getImageSize(name);
    return GRectangle(0, 0, size.width, size.height);
}
