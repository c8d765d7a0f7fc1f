// gcolor.cpp: colour names and "#" forms. Depends on Map and error.
#include "graphics/gcolor.h"

#include <cctype>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "runtime/error.h"

Map<std::string, int> colorTable;

namespace {

// Value of each byte as a hexadecimal digit, -1 for the others.
// int entries: invalid digits are -1, and a loop ORs the values together to
// see whether any was.
struct HexDigits {
    int value[256];
    HexDigits() {
        for (int c = 0; c < 256; c++) value[c] = -1;
        for (int d = 0; d < 10; d++) value['0' + d] = d;
        for (int d = 0; d < 6; d++) {
            value['a' + d] = 10 + d;
            value['A' + d] = 10 + d;
        }
    }
};

const HexDigits hexDigits;

// The common "#" form (one to seven hex digits and nothing else) read without
// a stream: the trees draw thousands of segments with a colour change each.
// Returns false when the text needs the general reading below.
bool readPlainHex(const std::string& text, int& rgb) {
    std::size_t n = text.size() - 1;
    if (n < 1 || n > 7) return false;
    const char* digits = text.data();
    int value = 0;
    int invalid = 0;
    for (std::size_t i = 1; i <= n; i++) {
        int d = hexDigits.value[static_cast<unsigned char>(digits[i])];
        invalid |= d;
        value = value * 16 + (d & 0xF);
    }
    if (invalid < 0) return false;
    rgb = value;
    return true;
}

// One hexadecimal integer read by the standard stream, then a terminator
// that must be the marker appended after the text.
int readHexByStream(const std::string& text) {
    std::istringstream in(text.substr(1) + "@");
    int value = 0;
    char terminator = '\0';
    in >> std::hex >> value;
    in.get(terminator);
    if (terminator != '@') error("setColor: Illegal color - " + text);
    return value;
}

}  // namespace

std::string canonicalColorName(std::string text) {
    std::string key;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isspace(u) || c == '_') continue;
        key += static_cast<char>(std::tolower(u));
    }
    return key;
}

void initColorTable() {
    colorTable.put("black", 0x000000);
    colorTable.put("darkgray", 0x595959);
    colorTable.put("gray", 0x999999);
    colorTable.put("lightgray", 0xBFBFBF);
    colorTable.put("white", 0xFFFFFF);
    colorTable.put("red", 0xFF0000);
    colorTable.put("yellow", 0xFFFF00);
    colorTable.put("green", 0x00FF00);
    colorTable.put("cyan", 0x00FFFF);
    colorTable.put("blue", 0x0000FF);
    colorTable.put("magenta", 0xFF00FF);
    colorTable.put("orange", 0xFFC800);
    colorTable.put("pink", 0xFFAFAF);
}

namespace {

// The short texts read lately ("#RRGGBB", "Black") and their numbers, so
// that an animation giving its colours as texts reads each one once.
// Direct-mapped by the text's bytes packed into one word with its length
// (never 0, the empty slot); only texts that read without error are kept.
// One per thread, so it needs no lock; plain words, so it needs no set-up.
struct ColorCache {
    static const unsigned SLOT_BITS = 10;
    std::uint64_t key[1u << SLOT_BITS];
    int rgb[1u << SLOT_BITS];

    // 0 for texts longer than 7 bytes, which are read each time.
    static std::uint64_t keyOf(const std::string& t) {
        std::size_t n = t.size();
        if (n > 7) return 0;
        std::uint64_t k = n;
        for (std::size_t i = 0; i < n; i++)
            k |= static_cast<std::uint64_t>(static_cast<unsigned char>(t[i])) << (8 * (i + 1));
        return k;
    }
    static unsigned slotOf(std::uint64_t k) {
        return static_cast<unsigned>((k * 0x9E3779B97F4A7C15ull) >> (64 - SLOT_BITS));
    }
};

thread_local ColorCache colorCache;

int readColor(const std::string& text) {
    if (text[0] == '#') {
        int rgb;
        if (readPlainHex(text, rgb)) return rgb;
        return readHexByStream(text);
    }
    std::string key = canonicalColorName(text);
    if (colorTable.size() == 0) initColorTable();
    if (!colorTable.containsKey(key)) error("setColor: Undefined color - " + text);
    return colorTable[key];
}

}  // namespace

int colorNameToRGB(const std::string& text) {
    if (text.empty()) return -1;
    std::uint64_t key = ColorCache::keyOf(text);
    if (key == 0) return readColor(text);
    ColorCache& cache = colorCache;
    // Two ways: texts used in turn that meet in one slot do not evict each other.
    unsigned slot = ColorCache::slotOf(key), other = slot ^ 1;
    if (cache.key[slot] == key) return cache.rgb[slot];
    if (cache.key[other] == key) return cache.rgb[other];
    int rgb = readColor(text);
    if (cache.key[slot] != 0) {
        cache.key[other] = cache.key[slot];
        cache.rgb[other] = cache.rgb[slot];
    }
    cache.key[slot] = key;
    cache.rgb[slot] = rgb;
    return rgb;
}

std::string rgbToColorName(int rgb) {
    if (rgb == -1) return "";
    std::ostringstream out;
    out << "#" << std::uppercase << std::hex << std::setfill('0');
    out << std::setw(2) << ((rgb >> 16) & 0xFF);
    out << std::setw(2) << ((rgb >> 8) & 0xFF);
    out << std::setw(2) << (rgb & 0xFF);
    return out.str();
}
