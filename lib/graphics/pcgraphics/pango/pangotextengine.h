// pangotextengine.h: the text engine on Pango, cairo and fontconfig, for
// systems with no text engine of their own (Linux). Main thread.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_PANGO_PANGOTEXTENGINE_H
#define VELLO_GRAPHICS_PCGRAPHICS_PANGO_PANGOTEXTENGINE_H

#include <vector>

#include "graphics/pcgraphics/textengine.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;

namespace pcgraphics {

// Fonts come from Pango's cairo font map (no display needed); fontconfig
// decides whether the face found is the family asked for. A text is drawn
// from a coverage mask of all its glyphs, made by cairo on its first drawing
// and blended into the target as cairo would blend it; texts that cairo must
// draw itself (hex boxes, colour glyphs, very large texts) are drawn by cairo
// on the target's pixels.
class PangoTextEngine : public TextEngine {
public:
    PangoTextEngine();
    ~PangoTextEngine() override;
    PangoTextEngine(const PangoTextEngine&) = delete;
    PangoTextEngine& operator=(const PangoTextEngine&) = delete;

    std::string faceFor(const std::string& family) const override;
    FontMaking makeFont(const std::string& face, int style, int size, EngineFont*& font,
                        EngineFontMetrics& metrics) override;
    EngineText* layOut(EngineFont* font, const std::string& utf8, int& width, TextInk& ink) override;
    void release(EngineText* text) override;
    void draw(EngineText* text, const TextTarget& target, int x, int y, std::uint32_t rgb) override;

    // Draws as draw() does, always through cairo: the plain way the masks
    // must match (tests).
    void drawWithCairo(EngineText* text, const TextTarget& target, int x, int y, std::uint32_t rgb);

private:
    PangoFontMap* fontMap;
    PangoContext* context;
    std::vector<EngineFont*> fonts;  // every font made, freed with the engine
};

}  // namespace pcgraphics

#endif
