// The Windows Imaging Component as the picture codec: each format the
// library reads decodes to the pixels it holds, alpha kept and
// premultiplied as on Linux; what is not a picture is refused; PNG
// encoding gives back the pixels; a half-transparent picture drawn into
// the window blends with what is there.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gtypes.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/picturecodec.h"
#include "graphics/pcgraphics/testing.h"

namespace {

// A missing file gives an empty vector rather than an error; decoded() reports that case by the
// picture's name.
std::vector<unsigned char> fixture(const std::string& name) {
    std::ifstream in(std::string(CODEC_PICTURES) + "/" + name, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The checks here do not stop the test, and a failed decode still returns a picture, so callers
// assert its dimensions or pixel count before indexing.
pcgraphics::PicturePixels decoded(const std::string& name) {
    std::vector<unsigned char> bytes = fixture(name);
    pcgraphics::PicturePixels picture;
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(pcgraphics::decodePictureFile(bytes.data(), bytes.size(), picture)) << name;
    return picture;
}

struct Lossless {
    const char* name;
    std::uint32_t transparentCorner;  // what the bottom-right pixel decodes to
};

class LosslessFormats : public ::testing::TestWithParam<Lossless> {};

// Blue, red, green and a bottom-right corner that is transparent where the
// format has alpha (white in the BMP).
TEST_P(LosslessFormats, DecodeToTheirPixels) {
    pcgraphics::PicturePixels p = decoded(GetParam().name);
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 2);
    ASSERT_EQ(p.pixels.size(), 4u);
    // Pixels are 0xAARRGGBB, row by row from the top, so index is y * width + x: 0 is the top-left
    // and 2 starts the second row.
    EXPECT_EQ(p.pixels[0], 0xFF0000FFu);
    EXPECT_EQ(p.pixels[2], 0xFF00FF00u);
    EXPECT_EQ(p.pixels[3], GetParam().transparentCorner);
}

INSTANTIATE_TEST_SUITE_P(Wic, LosslessFormats,
                         ::testing::Values(Lossless{"transparent.gif", 0x00000000u},
                                           Lossless{"opaque.bmp", 0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<Lossless>& info) {
                             // The last three characters name the test, "gif" or "bmp". GoogleTest
                             // accepts only letters, digits and underscores here, so the dot must
                             // stay out, and each ending must be unique.
                             return std::string(info.param.name).substr(std::string(info.param.name).size() - 3);
                         });

TEST(WicCodec, KeepsAlphaPremultiplied) {
    pcgraphics::PicturePixels p = decoded("alpha.png");
    ASSERT_EQ(p.pixels.size(), 4u);
    EXPECT_EQ(p.pixels[0], 0xFF0000FFu);
    // Red at alpha 128: the colour scaled by the alpha.
    EXPECT_EQ(p.pixels[1] >> 24, 128u);
    // Premultiplied, full red becomes 255 * 128 / 255 = 128; straight alpha would leave 255. The
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(static_cast<int>((p.pixels[1] >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(p.pixels[1] & 0xFFFF, 0u);
    // With alpha 0, premultiplying wipes the colour too, so the whole value is zero.
    EXPECT_EQ(p.pixels[3], 0u);
}

TEST(WicCodec, DecodesJpeg) {
    pcgraphics::PicturePixels p = decoded("red.jpg");
    ASSERT_EQ(p.width, 16);
    ASSERT_EQ(p.height, 8);
    // Index 64 is row 4, column 0 of the 16 x 8 picture. JPEG is lossy, so the colour channels get
    // a tolerance, while alpha must be exactly opaque.
    std::uint32_t c = p.pixels[8 * 16 / 2];
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 200, 4);
    EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 40, 4);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 40, 4);
}

TEST(WicCodec, RefusesWhatIsNoWholePicture) {
    std::vector<unsigned char> png = fixture("alpha.png");
    // Nothing at all, plain text, the first half of a real PNG, and SVG markup. The half file
    // still has its PNG signature, so recognising the format is not enough to accept it.
    std::vector<std::vector<unsigned char>> cases = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
        std::vector<unsigned char>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
        {'<', 's', 'v', 'g', ' ', 'w', 'i', 'd', 't', 'h', '=', '"', '2', '"', '/', '>'},
    };
    for (const auto& bytes : cases) {
        pcgraphics::PicturePixels p;
        // A leftover value, to show that a failed decode resets the result instead of leaving it
        // as it was.
        p.width = 7;
        EXPECT_FALSE(pcgraphics::decodePictureFile(bytes.data(), bytes.size(), p)) << bytes.size() << " bytes";
        EXPECT_EQ(p.width, 0);
        EXPECT_TRUE(p.pixels.empty());
    }
}

TEST(WicCodec, EncodesPngThatDecodesToTheSamePixels) {
    // Every pixel is opaque, so premultiplying changes nothing and the comparison can be exact.
    // Unequal channels such as 0x102030 expose a swapped byte order, and 3 x 2 exposes swapped
    // dimensions.
    const std::uint32_t pixels[6] = {0xFF102030u, 0xFFFFFFFFu, 0xFF000000u, 0xFFA0B0C0u, 0xFF00FF00u, 0xFF0000FFu};
    std::string reason;
    std::vector<unsigned char> png = pcgraphics::encodePng(pixels, 3, 2, 3, reason);
    ASSERT_FALSE(png.empty()) << reason;
    pcgraphics::PicturePixels back;
    ASSERT_TRUE(pcgraphics::decodePictureFile(png.data(), png.size(), back));
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    for (int i = 0; i < 6; i++) EXPECT_EQ(back.pixels[i], pixels[i]) << i;
}

// The inner block destroys the window before the graphics are reset and the headless backend is
// switched off; later tests then start without either.
TEST(WicCodec, AHalfTransparentPictureBlendsIntoTheWindow) {
    pcgraphics::useHeadlessBackend(true);
    {
        GWindow window(20, 20);
        std::string path = std::string(CODEC_PICTURES) + "/alpha.png";
        GRectangle bounds = window.getImageBounds(path);
        EXPECT_EQ(bounds.getWidth(), 2);
        EXPECT_EQ(bounds.getHeight(), 2);
        window.drawImage(path, 5, 5);
        EXPECT_EQ(pcgraphics::getPixel(5, 5), 0x0000FF);
        // Drawn at (5, 5), the picture puts its half-transparent red pixel here. Over white, red
        // is 128 + 127 = 255, while green and blue keep only the 127 that shows through.
        int blended = pcgraphics::getPixel(6, 5);
        EXPECT_EQ(blended >> 16, 0xFF);
        EXPECT_NEAR((blended >> 8) & 0xFF, 127, 1);
        EXPECT_NEAR(blended & 0xFF, 127, 1);
        // The fully transparent corner must leave the white background untouched.
        EXPECT_EQ(pcgraphics::getPixel(6, 6), 0xFFFFFF);
    }
    pcgraphics::resetGraphicsForTesting();
    pcgraphics::useHeadlessBackend(false);
}

}  // namespace
