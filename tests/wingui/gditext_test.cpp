// Text through GDI: the faces the programs name are found (Helvetica,
// Times and Courier by their Windows names), a face Windows answers with
// another is refused, Arial-12 has Arial's metrics, and drawString paints
// in the colour with the baseline on its row; UTF-8 reaches GDI as wide text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "support/errorof.h"

namespace {

class GdiText : public ::testing::Test {
protected:
    void SetUp() override {
        pcgraphics::useHeadlessBackend(true);
        window.reset(new GWindow(200, 100));
    }
    void TearDown() override {
        window.reset();
        pcgraphics::resetGraphicsForTesting();
        pcgraphics::useHeadlessBackend(false);
    }
    // Pixels in rows top..bottom (exclusive) that are not white.
    int inkedIn(int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; y++) {
            for (int x = 0; x < 200; x++) n += pcgraphics::getPixel(x, y) != 0xFFFFFF;
        }
        return n;
    }
    std::unique_ptr<GWindow> window;
};

TEST_F(GdiText, TheProgramsFamiliesAreFound) {
    for (const char* font : {"Arial-12", "Helvetica-18", "Times-20", "Times New Roman-Bold-14", "Courier-Italic-9",
                             "SansSerif-10", "Monospaced-12"}) {
        EXPECT_EQ(errorOf([&] { window->setFont(font); }), "(no error)") << font;
        EXPECT_GT(window->getStringWidth("Quarble"), 0) << font;
    }
}

TEST_F(GdiText, AFaceWindowsAnswersWithAnotherIsRefused) {
    window->setFont("Arial-12");
    EXPECT_EQ(errorOf([&] { window->setFont("NoSuchFace-12"); }), "setFont: No font named NoSuchFace-12");
    EXPECT_EQ(window->getFont(), "Arial-12");
}

// At 12 pixels Arial (Liberation Sans under Wine) has ascent 11, descent 3
// and a cell of 14.
TEST_F(GdiText, ArialTwelveHasArialsMetrics) {
    window->setFont("Arial-12");
    EXPECT_EQ(window->getFontAscent(), 11);
    EXPECT_EQ(window->getFontDescent(), 3);
    EXPECT_EQ(window->getFontHeight(), 14);
    EXPECT_EQ(window->getStringWidth(""), 0);
    EXPECT_GT(window->getStringWidth("WWW"), window->getStringWidth("iii"));
}

TEST_F(GdiText, DrawStringPaintsOnItsBaselineInTheColour) {
    window->setFont("Arial-Bold-20");
    window->setColor("Red");
    window->drawString("Hi", 10, 50);
    EXPECT_GT(inkedIn(30, 50), 40);
    // H and i stand on the baseline: nothing below it (no descenders).
    EXPECT_EQ(inkedIn(51, 100), 0);
    EXPECT_EQ(inkedIn(0, 25), 0);
    bool red = false;
    for (int x = 0; x < 200; x++) red = red || pcgraphics::getPixel(x, 45) == 0xFF0000;
    EXPECT_TRUE(red);
}

// "é" as UTF-8 is one letter, as wide as the Latin-1 byte's.
TEST_F(GdiText, Utf8TextIsDrawnAsItsLetters) {
    window->setFont("Arial-16");
    EXPECT_EQ(window->getStringWidth("caf\xC3\xA9"), window->getStringWidth("caf\xE9"));
    EXPECT_GT(window->getStringWidth("caf\xC3\xA9"), window->getStringWidth("caf"));
}

}  // namespace
