// image.cpp: picture files and comparison.
#include "image.h"

#include "files.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

// Encodes RGB pictures as PNG files and compares a program's picture with a reference, both as two
// counts and as a picture a person can read. For pictures of one size the counts and the coloured
// panel rest on the same test, differs, so a pixel is coloured exactly when it is counted. The
// difference picture is made in stages: differenceOnly computes the third panel, paste copies the
// panels onto a light canvas, and label adds the text through Cairo. An Image's rows follow each
// other without padding, three bytes a pixel, and the offsets here depend on that.
bool savePicture(const std::string& path, const Image& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "there is no picture to write";
        return false;
    }
    // The pixbuf borrows image.rgb instead of copying it, and the null destroy function leaves
    // ownership with the image. The row length is width * 3, without padding.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(image.rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, image.width,
                                                 image.height, image.width * 3, nullptr, nullptr);
    GError* failure = nullptr;
    gchar* png = nullptr;
    gsize size = 0;
    // Encoding into memory first means that a failure here has not touched the file at `path`.
    bool made = gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", &failure, nullptr);
    g_object_unref(pixbuf);
    if (!made) {
        error = "cannot write " + path + (failure ? std::string(": ") + failure->message : "");
        if (failure) g_error_free(failure);
        return false;
    }
    std::string data(png, size);
    g_free(png);
    return writeFileReplacing(path, data, error);
}

namespace {

// There is no bounds check, so callers must keep x and y inside the picture. In a picture 10 wide,
// (2, 1) is at 3 * (10 + 2) = 36.
const uint8_t* pixelAt(const Image& image, int x, int y) {
    return &image.rgb[3 * (size_t(y) * image.width + x)];
}

bool sameColour(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

uint32_t packed(const uint8_t* p) {
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The colour of the most pixels.
uint32_t backgroundOf(const Image& image) {
    std::unordered_map<uint32_t, long> counts;
    uint32_t best = 0;
    long most = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        long n = ++counts[packed(&image.rgb[i])];
        // Only a strictly higher count replaces the best, so in a tie the colour that reached the
        // count first wins, whatever the map's order. For pixels A B B A that is B. A picture
        // without pixels gives 0, black.
        if (n > most) {
            most = n;
            best = packed(&image.rgb[i]);
        }
    }
    return best;
}

// The window is clipped at the picture's edges: with `within` 1 the corner (0, 0) looks at 4
// pixels, an inner pixel at 9.
bool colourNear(const Image& image, int x, int y, const uint8_t* colour, int within) {
    for (int yy = std::max(0, y - within); yy <= std::min(image.height - 1, y + within); yy++) {
        for (int xx = std::max(0, x - within); xx <= std::min(image.width - 1, x + within); xx++) {
            if (sameColour(pixelAt(image, xx, yy), colour)) return true;
        }
    }
    return false;
}

// Both pictures of one size: whether the pixel at (x, y) counts as different.
bool differs(const Image& got, const Image& want, int x, int y, int within) {
    const uint8_t *g = pixelAt(got, x, y), *w = pixelAt(want, x, y);
    if (sameColour(g, w)) return false;
    // Both directions are needed. Where a thin line of the reference is missing, `got` shows
    // background, which is easily found nearby in `want`; only the search for the line's colour in
    // `got` notices the loss. The other search finds extra drawing in the same way.
    return within == 0 || !colourNear(want, x, y, g, within) || !colourNear(got, x, y, w, within);
}

}  // namespace

Comparison comparePictures(const Image& got, const Image& want, int within) {
    Comparison c;
    // The zero counts returned here look like those of two equal blank pictures, so a caller has
    // to compare the sizes itself.
    if (got.width != want.width || got.height != want.height) return c;
    uint32_t background = backgroundOf(want);
    for (int y = 0; y < got.height; y++) {
        for (int x = 0; x < got.width; x++) {
            // A differing pixel has two unequal colours, so at least one is not background:
            // `differing` never exceeds `drawn`.
            if (packed(pixelAt(got, x, y)) != background || packed(pixelAt(want, x, y)) != background) c.drawn++;
            if (differs(got, want, x, y, within)) c.differing++;
        }
    }
    return c;
}

namespace {

const uint8_t EXTRA[3] = {220, 0, 0};     // drawn where the reference has other colours
const uint8_t MISSING[3] = {0, 70, 230};  // the reference's drawing, not drawn
const int GAP = 12, TITLE = 22, LEGEND = 30;

// The differences alone: `got` faded, each differing pixel in EXTRA where
// something was drawn and in MISSING where `got` shows only background.
Image differenceOnly(const Image& got, const Image& want, int within) {
    Image diff;
    diff.width = std::max(got.width, want.width);
    diff.height = std::max(got.height, want.height);
    diff.rgb.assign(size_t(diff.width) * diff.height * 3, 0);
    bool sameSize = got.width == want.width && got.height == want.height;
    uint32_t background = backgroundOf(want);
    for (int y = 0; y < diff.height; y++) {
        for (int x = 0; x < diff.width; x++) {
            uint8_t* d = &diff.rgb[3 * (size_t(y) * diff.width + x)];
            bool inGot = x < got.width && y < got.height, inWant = x < want.width && y < want.height;
            const uint8_t* colour = nullptr;
            // The search in the neighbourhood needs pictures of one size; for others the shared
            // area is compared colour by colour, and `within` has no effect.
            if (inGot && inWant &&
                (sameSize ? !differs(got, want, x, y, within) : sameColour(pixelAt(got, x, y), pixelAt(want, x, y)))) {
                const uint8_t* g = pixelAt(got, x, y);
                // Fading maps 0 to 191 and 255 to 191 + 63 = 254, so the sum fits a byte.
                for (int c = 0; c < 3; c++) d[c] = uint8_t(191 + g[c] / 4);
                continue;
            }
            // Drawing in `got` takes precedence: a wrong colour on top of the reference's drawing
            // is EXTRA, not MISSING. The last EXTRA covers places outside `want`, even where `got`
            // has its background colour.
            colour = inGot && packed(pixelAt(got, x, y)) != background ? EXTRA : inWant ? MISSING : EXTRA;
            std::copy(colour, colour + 3, d);
        }
    }
    return diff;
}

// Nothing is clipped: `onto` must have room for the whole picture at (left, top). Rows are copied
// singly because the two widths differ.
void paste(Image& onto, const Image& picture, int left, int top) {
    for (int y = 0; y < picture.height; y++) {
        std::copy(&picture.rgb[3 * size_t(y) * picture.width], &picture.rgb[3 * size_t(y + 1) * picture.width],
                  &onto.rgb[3 * (size_t(top + y) * onto.width + left)]);
    }
}

// Titles and the legend, drawn with Pango onto the composed picture.
void label(Image& image, const std::vector<std::pair<int, std::string>>& titles, int legendTop) {
    // Cairo's RGB24 holds each pixel in a 32-bit word with a row stride of its own, so the picture
    // is converted on the way in and back again at the end.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const uint8_t* p = &image.rgb[3 * (size_t(y) * image.width + x)];
            uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            std::memcpy(data + size_t(y) * stride + 4 * size_t(x), &v, 4);
        }
    }
    // Cairo must be told that its pixels were written directly before it draws on them.
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans 10");
    pango_layout_set_font_description(layout, font);
    // Black is set anew for each text because the legend's boxes change the colour. The layout
    // keeps the last text, which the legend loop then measures.
    auto text = [&](double x, double y, const std::string& words) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x, y);
        pango_layout_set_text(layout, words.c_str(), -1);
        pango_cairo_show_layout(cr, layout);
    };
    for (const auto& t : titles) text(t.first, 3, t.second);
    double x = GAP;
    using Key = std::pair<const uint8_t*, const char*>;
    for (const Key& key : {Key(EXTRA, "drawn here, not in the reference (a wrong colour or place)"),
                           Key(MISSING, "in the reference, not drawn")}) {
        cairo_set_source_rgb(cr, key.first[0] / 255.0, key.first[1] / 255.0, key.first[2] / 255.0);
        cairo_rectangle(cr, x, legendTop + 8, 14, 14);
        cairo_fill(cr);
        text(x + 20, legendTop + 6, key.second);
        int w, h;
        pango_layout_get_pixel_size(layout, &w, &h);
        // The next entry starts after the box, the text and two gaps: a text 300 wide moves x from
        // 12 to 12 + 20 + 300 + 24 = 356.
        x += 20 + w + 2 * GAP;
    }
    g_object_unref(layout);
    pango_font_description_free(font);
    cairo_destroy(cr);
    // Drawing that is still pending has to reach the pixel data before it is read back.
    cairo_surface_flush(surface);
    for (int y = 0; y < image.height; y++) {
        for (int x2 = 0; x2 < image.width; x2++) {
            uint32_t v;
            std::memcpy(&v, data + size_t(y) * stride + 4 * size_t(x2), 4);
            uint8_t* p = &image.rgb[3 * (size_t(y) * image.width + x2)];
            p[0] = uint8_t(v >> 16);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v);
        }
    }
    cairo_surface_destroy(surface);
}

}  // namespace

Image differencePicture(const Image& got, const Image& want, int within) {
    Image diff = differenceOnly(got, want, within);
    Image all;
    // Three panels have four gaps around them: pictures 100 wide need 300 + 48 = 348, which the
    // next line raises to 640.
    all.width = got.width + want.width + diff.width + 4 * GAP;
    all.width = std::max(all.width, 640);
    all.height = TITLE + std::max(got.height, want.height) + LEGEND;
    all.height = std::max(all.height, TITLE + diff.height + LEGEND);
    all.rgb.assign(size_t(all.width) * all.height * 3, 236);
    int x = GAP;
    std::vector<std::pair<int, std::string>> titles;
    using Panel = std::pair<const Image*, const char*>;
    for (const Panel& panel : {Panel(&got, "got"), Panel(&want, "expected"), Panel(&diff, "differences")}) {
        paste(all, *panel.first, x, TITLE);
        titles.push_back({x, panel.second});
        x += panel.first->width + GAP;
    }
    label(all, titles, all.height - LEGEND);
    return all;
}
