// Fonts and text through GWindow, on the headless image (no display needed).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/fonts.h"
#include "graphics/pcgraphics/testing.h"
#include "graphics/pcgraphics/textengine.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/errorof.h"

namespace {

// One window for the whole program, as in an application.
class FontTest : public ::testing::Test {
protected:
    static GWindow* window;
    static void SetUpTestSuite() {
        pcgraphics::useHeadlessBackend(true);
        window = new GWindow(300, 120);
    }
    void SetUp() override {
        window->clear();
        window->setFont("Arial-12");
        window->setColor("Black");
    }
    GWindow& gw() {
        return *window;
    }

    // Rows and columns of pixels that are not white inside the box.
    struct Ink {
        int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    };
    Ink inkIn(int x0, int y0, int x1, int y1) {
        Ink ink;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (pcgraphics::getPixel(x, y) != 0xFFFFFF) {
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                }
        return ink;
    }

    // The whole image, after drawing text at (10, 60) on a clear window.
    std::vector<int> drawn(const std::string& text) {
        gw().clear();
        gw().drawString(text, 10, 60);
        std::vector<int> pixels;
        for (int y = 0; y < 120; y++)
            for (int x = 0; x < 300; x++) pixels.push_back(pcgraphics::getPixel(x, y));
        return pixels;
    }
};
GWindow* FontTest::window = nullptr;

TEST_F(FontTest, StartsAsArial12WithWindowsMetrics) {
    EXPECT_EQ(gw().getFont(), "Arial-12");
    EXPECT_EQ(gw().getFontAscent(), 11);
    EXPECT_EQ(gw().getFontDescent(), 3);
    EXPECT_EQ(gw().getFontHeight(), 14);
}

TEST_F(FontTest, KeysFollowBothAliasTables) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"Arial-12", "Arial-12"},
        {"Serif-Bold-20", "Times New Roman-Bold-20"},
        {"Times-20", "Times New Roman-20"},
        {"SansSerif-10", "Arial-10"},
        {"Monospaced-Italic-9", "Courier New-Italic-9"},
        {"Arial-bolditalic-14", "Arial-BoldItalic-14"},
        {"Helvetica-18", "Helvetica-18"},
        {"Arial-Bold-12", "Arial-Bold-12"},
        {"Arial-PLAIN-16", "Arial-16"},
        {"System-13", "Arial-13"},
        {"dialog-11", "Arial-11"},
        {"DialogInput-Italic-11", "Arial-Italic-11"},
        {"Courier-16", "Courier New-16"},
        {"Helvetica Neue-15", "Arial-15"},
        {"Times New Roman-Bold-18", "Times New Roman-Bold-18"},
        {"times-8", "Times New Roman-8"},
        {"arial-12", "arial-12"},
        {"Liberation Sans-12", "Liberation Sans-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        gw().setFont(c.text);
        EXPECT_EQ(gw().getFont(), c.key);
    }
}

TEST_F(FontTest, BadTextsRaiseTheirMessageAndKeepTheFont) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"Arial-Heavy-14", "Illegal style: Heavy"},
        {"Arial-", "Illegal style: "},
        {"Arial-12x", "stringToInteger: Illegal integer format (12x)"},
        {"Arial-Bold-", "stringToInteger: Illegal integer format ()"},
        {"Arial-Bold-12-3", "stringToInteger: Illegal integer format (12-3)"},
        {"NoSuchFace-12", "setFont: No font named NoSuchFace-12"},
        {"sans-serif-12", "Illegal style: serif"},
        {"Helvetica Neue Ultra-12", "setFont: No font named Helvetica Neue Ultra-12"},
        {"-12", "setFont: No font named -12"},
        {"monospace-12", "setFont: No font named monospace-12"},
    };
    gw().setFont("Times-Bold-17");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf([&] { gw().setFont(c.text); }), c.message);
        EXPECT_EQ(gw().getFont(), "Times New Roman-Bold-17");
    }
}

TEST_F(FontTest, FontsThatCannotBeMadeChangeNothing) {
    gw().setFont("Courier-10");
    for (const char* text : {"Arial-0", "Arial-Bold-0", "Arial-Bold--4", "Arial-99999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf([&] { gw().setFont(text); }), "(no error)");
        EXPECT_EQ(gw().getFont(), "Courier New-10");
    }
}

TEST_F(FontTest, MissingStyleAndSizeComeFromTheCurrentFont) {
    gw().setFont("Arial-Bold-20");
    gw().setFont("Times");
    EXPECT_EQ(gw().getFont(), "Times New Roman-Bold-20");
    gw().setFont("Courier-Italic");
    EXPECT_EQ(gw().getFont(), "Courier New-Italic-20");
    gw().setFont("Helvetica-9");
    EXPECT_EQ(gw().getFont(), "Helvetica-9");
}

TEST_F(FontTest, MetricsArePositiveAndGrowWithSize) {
    for (const char* family : {"Arial", "Helvetica", "Times", "Courier"}) {
        int lastHeight = 0;
        for (int size : {8, 12, 18, 30}) {
            std::string text = std::string(family) + "-" + std::to_string(size);
            SCOPED_TRACE(text);
            gw().setFont(text);
            double ascent = gw().getFontAscent(), descent = gw().getFontDescent(), height = gw().getFontHeight();
            EXPECT_GT(ascent, 0);
            EXPECT_GT(descent, 0);
            EXPECT_GE(height, ascent + descent);
            EXPECT_LE(height, 1.5 * size);
            EXPECT_GT(height, lastHeight);
            lastHeight = static_cast<int>(height);
        }
    }
}

TEST_F(FontTest, WidthsAddUpAndFollowTheFont) {
    EXPECT_EQ(gw().getStringWidth(""), 0);
    double i = gw().getStringWidth("i"), w = gw().getStringWidth("W");
    EXPECT_GT(i, 0);
    EXPECT_LT(i, w);
    EXPECT_NEAR(gw().getStringWidth("iW"), i + w, 1);
    EXPECT_NEAR(gw().getStringWidth("WWWWWWWWWW"), 10 * w, 3);
    // Latin-1 bytes are letters, not dropped or broken.
    EXPECT_NEAR(gw().getStringWidth("\xE9"), gw().getStringWidth("e"), 1);
    gw().setFont("Arial-24");
    EXPECT_NEAR(gw().getStringWidth("W"), 2 * w, 2);
    gw().setFont("Courier-12");
    EXPECT_EQ(gw().getStringWidth("i"), gw().getStringWidth("W"));
    gw().setFont("Arial-Bold-12");
    EXPECT_GE(gw().getStringWidth("WWWW"), 4 * w);
}

TEST_F(FontTest, DrawStringStandsOnItsBaselineInTheCurrentColour) {
    gw().setColor("Red");
    gw().drawString("Hi", 10, 50);
    Ink ink = inkIn(0, 0, 300, 120);
    // The baseline is the top edge of row 50: the letters end on row 49.
    EXPECT_EQ(ink.bottom, 49);
    EXPECT_GE(ink.top, 50 - 11);  // no higher than the ascent
    EXPECT_LE(ink.top, 50 - 8);   // capitals are most of it
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 11);
    EXPECT_LE(ink.right, 10 + gw().getStringWidth("Hi"));
    bool solid = false;
    for (int y = ink.top; y <= ink.bottom; y++)
        for (int x = ink.left; x <= ink.right; x++) {
            int p = pcgraphics::getPixel(x, y);
            if (p == 0xFFFFFF) continue;
            // Red laid over white at some coverage: full red, equal green and blue.
            EXPECT_EQ(p >> 16, 0xFF) << x << "," << y;
            EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF) << x << "," << y;
            if ((p & 0xFF) < 0x40) solid = true;
        }
    EXPECT_TRUE(solid);
}

// What a text looks like: every pixel of the image after drawing it alone.
std::vector<int> picture(GWindow& gw, const std::string& text) {
    gw.clear();
    gw.drawString(text, 10, 50);
    std::vector<int> pixels;
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 300; x++) pixels.push_back(pcgraphics::getPixel(x, y));
    return pixels;
}

// A text that is valid UTF-8 (this source file is) is read as UTF-8, any
// other as Latin-1 bytes: both spellings of each pair show the same letters.
TEST_F(FontTest, Utf8TextShowsItsLettersAndOtherBytesAreLatin1) {
    EXPECT_EQ(gw().getStringWidth("ü"), gw().getStringWidth("u"));
    EXPECT_EQ(gw().getStringWidth("Größe"), gw().getStringWidth("Gr\xF6\xDF"
                                                                "e"));
    const struct {
        const char* name;
        std::string text;
        std::string same;
    } cases[] = {
        {"utf8_word", "Größe",
         "Gr\xF6\xDF"
         "e"},
        {"utf8_letter", "ü", "\xFC"},  // getKey() gives 252 for ü
        {"latin1_before_ascii", "B\xE4ume", "Bäume"},
        {"latin1_at_end", "Fehler \xE4", "Fehler ä"},
        {"latin1_truncated_sequence", "a\xC3", "aÃ"},
        {"latin1_overlong_slash", "\xC0\xAF", "À¯"},
        {"latin1_surrogate", "\xED\xA0\x80", "í\xC2\xA0\xC2\x80"},
        {"nul_dropped_from_utf8", std::string("a\0ü", 4), "aü"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gw().getStringWidth(c.text), gw().getStringWidth(c.same));
        EXPECT_TRUE(picture(gw(), c.text) == picture(gw(), c.same));
    }
    // A letter beyond Latin-1 is one letter, not its three bytes' letters.
    EXPECT_FALSE(picture(gw(), "€") == picture(gw(), "\xC3\xA2\xC2\x82\xC2\xAC"));
}

TEST_F(FontTest, DescendersGoBelowTheBaselineAndRoundingIsHalfUp) {
    gw().drawString("gy", 20.5, 60.4);  // drawn at (21, 60)
    Ink ink = inkIn(0, 0, 300, 120);
    EXPECT_GT(ink.bottom, 60);
    EXPECT_LE(ink.bottom, 60 + 3);
    EXPECT_GE(ink.left, 21);
}

TEST_F(FontTest, EmptyAndControlTextsStayOnOneLine) {
    gw().drawString("", 10, 50);
    EXPECT_EQ(inkIn(0, 0, 300, 120).bottom, -1);
    gw().drawString("A\nB", 10, 50);
    Ink ink = inkIn(0, 0, 300, 120);
    EXPECT_LE(ink.bottom, 52);
}

TEST_F(FontTest, SavedStatesComeBackInOrder) {
    gw().setFont("Times-Bold-20");
    gw().setColor("Blue");
    gw().saveGraphicsState();
    gw().setFont("Courier-9");
    gw().setColor("Green");
    gw().saveGraphicsState();
    gw().setFont("Arial-30");
    gw().setColor("#123456");

    gw().restoreGraphicsState();
    EXPECT_EQ(gw().getFont(), "Courier New-9");
    gw().restoreGraphicsState();
    EXPECT_EQ(gw().getFont(), "Times New Roman-Bold-20");
    EXPECT_EQ(gw().getColor(), "#0000FF");
    double width = gw().getStringWidth("Wide");
    gw().setFont("Times-Bold-20");
    EXPECT_EQ(gw().getStringWidth("Wide"), width);

    // Text is drawn in the restored colour.
    gw().clear();
    gw().setColor("Blue");
    gw().saveGraphicsState();
    gw().setColor("Red");
    gw().restoreGraphicsState();
    gw().drawString("I", 10, 50);
    Ink ink = inkIn(0, 0, 300, 120);
    ASSERT_GE(ink.bottom, 0);
    bool blue = false;
    for (int x = ink.left; x <= ink.right; x++) blue = blue || pcgraphics::getPixel(x, 45) == 0x0000FF;
    EXPECT_TRUE(blue);

    EXPECT_EQ(errorOf([&] { gw().restoreGraphicsState(); }), "pop: Attempting to pop an empty stack");
}

}  // namespace

// Texts are shaped once and kept per font and text: each one drawn or
// measured is laid out at most once, and whatever the cache holds, a text is
// drawn as in its own font the first time.
TEST_F(FontTest, EachTextIsShapedOnceForMeasuringAndDrawing) {
    long before = pcgraphics::shapedTextCounts().misses;
    gw().drawString("Shaped once", 10, 60);
    EXPECT_EQ(pcgraphics::shapedTextCounts().misses, before + 1);
    gw().drawString("Shaped once", 10, 90);
    EXPECT_EQ(gw().getStringWidth("Shaped once"), gw().getStringWidth("Shaped once"));
    EXPECT_EQ(pcgraphics::shapedTextCounts().misses, before + 1);
    gw().getStringWidth("Measured first");
    gw().drawString("Measured first", 10, 30);
    EXPECT_EQ(pcgraphics::shapedTextCounts().misses, before + 2);
}

TEST_F(FontTest, ACachedTextAfterAFontChangeIsInTheNewFont) {
    std::vector<int> arial = drawn("Quarble");
    double arialWidth = gw().getStringWidth("Quarble");
    gw().setFont("Times-Bold-20");
    EXPECT_NE(drawn("Quarble"), arial);
    EXPECT_NE(gw().getStringWidth("Quarble"), arialWidth);
    gw().setFont("Courier-12");
    EXPECT_NE(drawn("Quarble"), arial);
    gw().setFont("Arial-12");
    EXPECT_EQ(drawn("Quarble"), arial);
    EXPECT_EQ(gw().getStringWidth("Quarble"), arialWidth);
}

TEST_F(FontTest, TextsOfTheSameWidthKeepTheirOwnPixels) {
    gw().setFont("Courier-14");
    ASSERT_EQ(gw().getStringWidth("ab"), gw().getStringWidth("cd"));
    std::vector<int> ab = drawn("ab"), cd = drawn("cd");
    EXPECT_NE(ab, cd);
    EXPECT_EQ(drawn("ab"), ab);
    EXPECT_EQ(drawn("cd"), cd);
    // Bytes that differ only past the first few, and texts one byte apart in length.
    std::vector<int> long1 = drawn("abcdefghijklmnopqrstu1"), long2 = drawn("abcdefghijklmnopqrstu2");
    EXPECT_NE(long1, long2);
    EXPECT_EQ(drawn("abcdefghijklmnopqrstu1"), long1);
    EXPECT_NE(drawn("abc"), drawn("abcd"));
}

TEST_F(FontTest, AFullTextCacheMakesRoomAndStillDrawsRight) {
    const std::string texts[] = {"First of all", "A\nB", "\xE9t\xE9"};
    std::vector<std::vector<int>> first;
    std::vector<double> widths;
    for (const std::string& t : texts) {
        first.push_back(drawn(t));
        widths.push_back(gw().getStringWidth(t));
    }
    long evictions = pcgraphics::shapedTextCounts().evictions;
    // Enough for the room-making hand to pass every entry twice.
    const int fillers = 3 * pcgraphics::MAX_SHAPED_TEXTS;
    for (int i = 0; i < fillers; i++) gw().drawString("filler " + std::to_string(i), 10, 100);
    EXPECT_GT(pcgraphics::shapedTextCounts().evictions, evictions);
    long misses = pcgraphics::shapedTextCounts().misses;
    for (size_t i = 0; i < first.size(); i++) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(drawn(texts[i]), first[i]);
        EXPECT_EQ(gw().getStringWidth(texts[i]), widths[i]);
    }
    // They had made room for the fillers, and came back shaped anew.
    EXPECT_EQ(pcgraphics::shapedTextCounts().misses, misses + 3);
    // The latest fillers are still there, each still its own.
    misses = pcgraphics::shapedTextCounts().misses;
    std::vector<int> last = drawn("filler " + std::to_string(fillers - 1));
    EXPECT_NE(last, drawn("filler " + std::to_string(fillers - 2)));
    EXPECT_EQ(pcgraphics::shapedTextCounts().misses, misses);
}

// Frames that ask for their texts in the order of an earlier frame, out of
// it, in two fonts by turns, and past the cache's size: every text measures
// and draws as itself, a frame that fits is found whole again, and the
// cache's bookkeeping stays whole through every reuse of its room.
TEST_F(FontTest, TextsAreFoundAsThemselvesInAnyOrderAndThroughReuse) {
    const int pool = 3 * pcgraphics::MAX_SHAPED_TEXTS / 2;
    std::vector<std::string> texts;
    // Lengths and widths differ from one text to the next.
    for (int i = 0; i < pool; i++) texts.push_back(std::string(1 + i % 7, "iWm"[i % 3]) + std::to_string(i));
    std::vector<double> arial, times;
    for (const std::string& t : texts) arial.push_back(gw().getStringWidth(t));
    gw().setFont("Times-Bold-20");
    for (const std::string& t : texts) times.push_back(gw().getStringWidth(t));
    gw().setFont("Arial-12");
    ASSERT_TRUE(pcgraphics::shapedTextCacheIsWhole());

    struct Frame {
        const char* name;
        std::function<int(int)> text;  // the k-th text asked for, by number
        int length;
    };
    const int frame = 500;
    const Frame frames[] = {
        {"in order", [](int k) { return k; }, frame},
        {"in order again", [](int k) { return k; }, frame},
        {"backwards", [](int k) { return frame - 1 - k; }, frame},
        {"shuffled", [](int k) { return (k * 379 + 11) % frame; }, frame},
        {"shuffled again", [](int k) { return (k * 379 + 11) % frame; }, frame},
        {"shuffled otherwise", [](int k) { return (k * 211 + 5) % frame; }, frame},
        {"each twice", [](int k) { return k / 2; }, 2 * frame},
        {"every other", [](int k) { return 2 * k; }, frame / 2},
        {"past the cache's size", [pool](int k) { return k % pool; }, 3 * pool},
        {"in order after reuse", [](int k) { return k; }, frame},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        for (int k = 0; k < f.length; k++) {
            int i = f.text(k);
            ASSERT_EQ(gw().getStringWidth(texts[i]), arial[i]) << texts[i];
        }
        ASSERT_TRUE(pcgraphics::shapedTextCacheIsWhole());
    }
    {
        SCOPED_TRACE("two fonts by turns");
        for (int i = 0; i < frame; i++) {
            gw().setFont("Arial-12");
            ASSERT_EQ(gw().getStringWidth(texts[i]), arial[i]) << texts[i];
            gw().setFont("Times-Bold-20");
            ASSERT_EQ(gw().getStringWidth(texts[i]), times[i]) << texts[i];
        }
        gw().setFont("Arial-12");
        ASSERT_TRUE(pcgraphics::shapedTextCacheIsWhole());
    }

    // A frame that fits is shaped at most once, however often it is drawn.
    for (int i = 0; i < frame; i++) gw().getStringWidth(texts[i]);
    long misses = pcgraphics::shapedTextCounts().misses;
    for (int pass = 0; pass < 3; pass++)
        for (int i = 0; i < frame; i++) gw().getStringWidth(texts[i]);
    EXPECT_EQ(pcgraphics::shapedTextCounts().misses, misses);

    // Drawn in order right after its neighbours, a text has its own pixels.
    std::vector<int> alone = drawn(texts[7]);
    for (int i = 0; i < 7; i++) gw().drawString(texts[i], 10, 20);
    EXPECT_EQ(drawn(texts[7]), alone);
    EXPECT_NE(drawn(texts[8]), alone);
    EXPECT_TRUE(pcgraphics::shapedTextCacheIsWhole());
}

// Against the engine itself: in two fonts, in a random order, past the
// cache's size, every width equals the one a fresh layout gives. Among the
// texts are runs of one pattern, whose first and last bytes agree whatever
// their length, asked for right after one another as well, and texts of
// every length up to 16 bytes and beyond.
TEST_F(FontTest, EveryCachedWidthIsTheEnginesOwn) {
    std::vector<std::string> texts = {"A",
                                      "AA",
                                      "AAA",
                                      "abab",
                                      "ababab",
                                      "abababab",
                                      "ababababab",
                                      "abababababababab",
                                      "abababababababababab",
                                      std::string("A\0", 2),
                                      "abcdXefgh",
                                      "abcdefghijklmnopq",
                                      "abcdefghijkXmnopq"};
    const size_t lookAlikes = 9;
    for (int i = 0; texts.size() < 3u * pcgraphics::MAX_SHAPED_TEXTS / 2; i++) {
        std::string word(1 + i % 40, "mWi."[i % 4]);
        word.replace(word.size() / 2, 0, std::to_string(i));
        texts.push_back(word);
    }
    const char* fonts[] = {"Arial-12", "Times-Bold-20"};
    std::vector<std::vector<int>> fresh(2);
    for (int f = 0; f < 2; f++) {
        gw().setFont(fonts[f]);
        pcgraphics::FontEntry& font = pcgraphics::currentFontEntry();
        for (const std::string& t : texts) {
            int width = 0;
            pcgraphics::TextInk ink{0, 0, 0, 0};
            pcgraphics::EngineText* laidOut =
                pcgraphics::textEngine().layOut(font.font, pcgraphics::windowTextToUtf8(t), width, ink);
            pcgraphics::textEngine().release(laidOut);
            fresh[f].push_back(width);
        }
    }
    for (int f = 0; f < 2; f++) {
        gw().setFont(fonts[f]);
        for (size_t i = 0; i < lookAlikes; i++) {
            for (size_t j = 0; j < lookAlikes; j++) {
                ASSERT_EQ(gw().getStringWidth(texts[i]), fresh[f][i]) << fonts[f] << " '" << texts[i] << "'";
                ASSERT_EQ(gw().getStringWidth(texts[j]), fresh[f][j])
                    << fonts[f] << " '" << texts[j] << "' after '" << texts[i] << "'";
            }
        }
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, texts.size() - 1);
    for (int k = 0; k < 4 * static_cast<int>(texts.size()); k++) {
        int f = k / 64 % 2;  // runs in each font, so the same texts meet in both
        if (k % 64 == 0) gw().setFont(fonts[f]);
        size_t i = pick(random);
        ASSERT_EQ(gw().getStringWidth(texts[i]), fresh[f][i]) << fonts[f] << " '" << texts[i] << "' at " << k;
        if (k % 512 == 0) {
            ASSERT_TRUE(pcgraphics::shapedTextCacheIsWhole()) << k;
        }
    }
    EXPECT_GT(pcgraphics::shapedTextCounts().evictions, 0);
    EXPECT_TRUE(pcgraphics::shapedTextCacheIsWhole());
}
