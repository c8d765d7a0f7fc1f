// fonts.cpp: font texts, the alias tables, the font table and the cache of
// laid-out texts; the text engine (textengine.h) makes the fonts, lays the
// texts out and draws them.
// Thread: main (the initial font may be made on the graphics thread before
// the main thread's first font call; the start hand-over orders the two).
#include "graphics/pcgraphics/fonts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "graphics/pcgraphics/textengine.h"
#include "runtime/error.h"
#include "text/strutil.h"

namespace pcgraphics {

namespace {

// Larger glyphs would make the rasteriser allocate masks of gigabytes.
const int MAX_FONT_SIZE = 2000;

struct Alias {
    const char* from;
    const char* to;
};

// Applied by parseFont.
const Alias FIRST_ALIASES[] = {
    {"System", "Arial"},           {"Serif", "Times New Roman"}, {"SansSerif", "Helvetica Neue"},
    {"Monospaced", "Courier New"}, {"Dialog", "Arial"},          {"DialogInput", "Arial"}};

// Applied by selectFont.
const Alias SECOND_ALIASES[] = {{"Serif", "Times New Roman"},  {"Times", "Times New Roman"},
                                {"SansSerif", "Arial"},        {"Helvetica Neue", "Arial"},
                                {"Monospaced", "Courier New"}, {"Courier", "Courier New"}};

template <size_t N>
const char* lookupAlias(const Alias (&table)[N], const std::string& family) {
    for (const Alias& a : table) {
        if (equalsIgnoreCase(family, a.from)) return a.to;
    }
    return nullptr;
}

struct FontState {
    std::unordered_map<std::string, FontEntry*> fontTable;
    FontEntry* currentFont = nullptr;
};

FontState& state() {
    static FontState* s = new FontState;
    return *s;
}

// Creates the font for a key not yet in the table; nullptr when the
// platform cannot make it. Raises the no-font error on a wrong face.
FontEntry* createFont(const std::string& family, int style, int size, const std::string& key) {
    if (size <= 0 || size > MAX_FONT_SIZE) return nullptr;
    EngineFont* made = nullptr;
    EngineFontMetrics metrics{0, 0, 0};
    FontMaking result = textEngine().makeFont(platformFace(family), style, size, made, metrics);
    if (result == FontMaking::NOT_MADE) return nullptr;
    if (result == FontMaking::OTHER_FACE) error("setFont: No font named " + key);
    auto* entry = new FontEntry;
    entry->fontName = key;
    entry->ascent = metrics.ascent;
    entry->descent = metrics.descent;
    entry->lineHeight = metrics.lineHeight;
    entry->style = style;
    entry->size = size;
    entry->font = made;
    return entry;
}

// --- Shaped texts -----------------------------------------------------------
//
// Laying out and shaping cost far more than drawing the glyphs, and programs
// draw and measure the same few texts again and again: each text is laid out
// once per font and kept here with what the engine made of it.

// A text longer than this is compared byte by byte; up to it, the two words
// a text hashes as are the whole text.
const size_t SHORT_TEXT = 16;
const std::uint8_t LONG_TEXT = 0xFF;

// What drawing a laid-out text needs beyond its width, and what only
// making room and checking the cache read.
struct ShapedDetail {
    std::uint64_t hash = 0;
    std::string text;  // the bytes as given
    TextInk ink{0, 0, 0, 0};
    EngineText* engineText = nullptr;
};

}  // namespace

// One text in one font, as a lookup compares it: a short text as its two
// words, so a hit reads half a cache line and nothing else. `font` null
// marks a free slot.
struct alignas(32) ShapedText {
    std::uint64_t a = 0, b = 0;  // the words of a short text
    FontEntry* font = nullptr;
    int width = 0;            // logical width, pixels
    std::uint8_t length = 0;  // bytes of a short text, or LONG_TEXT
    bool recentlyUsed = false;
    std::uint16_t place = 0;  // in the order of first shaping
};
static_assert(sizeof(ShapedText) == 32, "two texts take one cache line");

namespace {

// Open addressing with linear probing, the texts in the table itself, two
// to a cache line, so a lookup reads one line after hashing; at most
// MAX_SHAPED_TEXTS of its slots are used. What only drawing, making room and
// checking read is kept apart by place (the order of first shaping), and
// `order` gives each place's slot. `follower` remembers, for each slot, the
// slot of the text asked for next the last time: a frame that shows or
// measures its texts in the order of an earlier one, whatever that order,
// finds each one where the last one points without hashing, and a text
// measured and then drawn is found again as the last one. When full, texts
// are replaced in the order of their places as a clock: a hit marks one
// recently used, and the hand passes over it once.
//
// Invariants: exactly order.size() slots hold a text; order[p] is the slot
// of the text whose place is p, and details[p] its detail; every text is
// reached from its home slot without passing a free slot. `last` and the
// followers are only guesses (NO_SLOT, or a slot whose text has since moved
// or gone): a guessed text is taken only when it holds the very bytes asked
// for.
struct ShapedTextCache {
    static constexpr int SLOT_BITS = 12;
    static constexpr int SLOTS = 1 << SLOT_BITS;
    static constexpr std::uint16_t NO_SLOT = 0xFFFF;
    std::vector<ShapedText> table = std::vector<ShapedText>(SLOTS);
    std::vector<ShapedDetail> details = std::vector<ShapedDetail>(MAX_SHAPED_TEXTS);
    std::vector<std::uint16_t> order;  // slot of each place, up to MAX_SHAPED_TEXTS
    std::vector<std::uint16_t> follower = std::vector<std::uint16_t>(SLOTS, NO_SLOT);
    size_t last = 0;  // the slot of the latest lookup
    size_t hand = 0;
    bool inOrder = true;  // whether lookups follow an earlier order, so a guess pays
    ShapedTextCounts counts{0, 0, 0};

    ShapedTextCache() {
        order.reserve(MAX_SHAPED_TEXTS);
    }
};
static_assert(ShapedTextCache::SLOTS < ShapedTextCache::NO_SLOT, "slots and places fit in 16 bits");
static_assert(ShapedTextCache::SLOTS >= 2 * MAX_SHAPED_TEXTS, "the table stays at most half full");

// Made with the first text (main thread), never freed.
ShapedTextCache* shapedTexts = nullptr;

std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

std::uint64_t load32(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The first and the last bytes of a short text (at most 16) as two words,
// read with whole loads only: a tail copied byte by byte stalls the load
// that reads it back. With the length they are the whole text.
void shortWords(const char* p, size_t n, std::uint64_t& a, std::uint64_t& b) {
    if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else {
        auto byte = [p](size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
        a = n > 0 ? (byte(0) << 16) | (byte(n / 2) << 8) | byte(n - 1) : 0;
        b = 0;
    }
}

// Both words multiplied, folded, multiplied again and folded, for the
// words of a long text.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xBF58476D1CE4E5B9ull);
    h = (h ^ (h >> 32)) * 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

const std::uint64_t K0 = 0xA0761D6478BD642Full, K1 = 0xE7037ED1A0B428DBull, K2 = 0x8EBC6AF09C88C6E3ull;

// What a text longer than 16 bytes adds to the seed before its last words.
std::uint64_t longSeed(std::uint64_t seed, const char*& p, size_t& n) {
    seed = mix(seed, n ^ K1);
    for (; n > SHORT_TEXT; p += 16, n -= 16) seed = mix(load64(p) ^ K1, load64(p + 8) ^ seed);
    return seed;
}

// A text as a lookup reads it: its length and, when short, its words.
struct TextKey {
    std::uint64_t a = 0, b = 0;
    size_t length = 0;
    bool isShort() const {
        return length <= SHORT_TEXT;
    }
};

inline TextKey keyOf(const std::string& text) {
    TextKey key;
    key.length = text.size();
    if (key.isShort()) shortWords(text.data(), key.length, key.a, key.b);
    return key;
}

inline std::uint64_t wordsHash(std::uint64_t seed, std::uint64_t a, std::uint64_t b, size_t n) {
    return (a ^ seed) * K1 + (b ^ (static_cast<std::uint64_t>(n) << 56)) * K2;
}

inline std::uint64_t fontSeed(const FontEntry* font) {
    return reinterpret_cast<std::uintptr_t>(font) ^ K0;
}

// Short texts, the usual ones, take two multiplications side by side on the
// words already read; the slot is taken from the top bits, which every
// input bit reaches.
inline std::uint64_t hashOf(const FontEntry* font, const std::string& text, const TextKey& key) {
    if (key.isShort()) return wordsHash(fontSeed(font), key.a, key.b, key.length);
    const char* p = text.data();
    size_t n = text.size();
    std::uint64_t seed = longSeed(fontSeed(font), p, n);
    std::uint64_t a, b;
    shortWords(p, n, a, b);
    return wordsHash(seed, a, b, n);
}

inline bool holds(const ShapedTextCache& c, const ShapedText& t, const FontEntry* font, const std::string& text,
                  const TextKey& key) {
    if (t.font != font) return false;
    if (key.isShort()) return t.a == key.a && t.b == key.b && t.length == key.length;
    return t.length == LONG_TEXT && c.details[t.place].text == text;
}

inline int homeSlot(std::uint64_t hash) {
    return static_cast<int>(hash >> (64 - ShapedTextCache::SLOT_BITS));
}

// The slot holding the text, or the free slot where it belongs.
inline int findSlot(const ShapedTextCache& c, const FontEntry* font, const std::string& text, const TextKey& key,
                    std::uint64_t hash) {
    const int mask = ShapedTextCache::SLOTS - 1;
    for (int i = homeSlot(hash);; i = (i + 1) & mask) {
        const ShapedText& t = c.table[i];
        if (t.font == nullptr || holds(c, t, font, text, key)) return i;
    }
}

// Empties slot i (its text already released) and moves later texts of its
// cluster back, so every text stays reachable from its home slot.
void closeGap(ShapedTextCache& c, int i) {
    const int mask = ShapedTextCache::SLOTS - 1;
    c.table[i] = ShapedText();
    for (int j = i;;) {
        j = (j + 1) & mask;
        if (c.table[j].font == nullptr) return;
        int home = homeSlot(c.details[c.table[j].place].hash);
        bool staysPut = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (staysPut) continue;
        c.table[i] = c.table[j];
        c.table[j] = ShapedText();
        c.order[c.table[i].place] = static_cast<std::uint16_t>(i);
        i = j;
    }
}

// The place for a new text: the next one while there is room, then the next
// one the clock hand finds not recently used, its text taken out.
size_t freePlace(ShapedTextCache& c) {
    if (c.order.size() < MAX_SHAPED_TEXTS) {
        c.order.push_back(0);
        return c.order.size() - 1;
    }
    for (;; c.hand = (c.hand + 1) % MAX_SHAPED_TEXTS) {
        ShapedText& t = c.table[c.order[c.hand]];
        if (!t.recentlyUsed) break;
        t.recentlyUsed = false;
    }
    size_t place = c.hand;
    c.hand = (c.hand + 1) % MAX_SHAPED_TEXTS;
    ShapedDetail& gone = c.details[place];
    textEngine().release(gone.engineText);
    gone = ShapedDetail();
    closeGap(c, c.order[place]);
    c.counts.evictions++;
    return place;
}

// A text not in the cache, shaped now.
const ShapedText& shapeNew(FontEntry& font, const std::string& text, const TextKey& key, std::uint64_t hash) {
    if (shapedTexts == nullptr) shapedTexts = new ShapedTextCache;
    ShapedTextCache& c = *shapedTexts;
    c.counts.misses++;
    // Shaped before anything in the cache changes, so that a failure leaves it whole.
    ShapedDetail detail;
    ShapedText fresh;
    detail.engineText = textEngine().layOut(font.font, windowTextToUtf8(text), fresh.width, detail.ink);
    detail.text = text;
    detail.hash = hash;
    fresh.font = &font;
    fresh.a = key.a;
    fresh.b = key.b;
    fresh.length = key.isShort() ? static_cast<std::uint8_t>(key.length) : LONG_TEXT;
    size_t place = freePlace(c);
    // Found after making room: the free slot may have moved with its cluster.
    int slot = findSlot(c, &font, text, key, hash);
    fresh.place = static_cast<std::uint16_t>(place);
    c.table[slot] = fresh;
    c.details[place] = std::move(detail);
    c.order[place] = static_cast<std::uint16_t>(slot);
    c.follower[slot] = ShapedTextCache::NO_SLOT;
    if (c.last != static_cast<size_t>(slot)) c.follower[c.last] = static_cast<std::uint16_t>(slot);
    c.last = static_cast<size_t>(slot);
    c.inOrder = true;
    return c.table[slot];
}

// The slot is where the text was looked for, known before its line is
// read: the next lookup's guess need not wait for this one's load.
inline const ShapedText& hit(ShapedTextCache& c, size_t slot) {
    ShapedText& t = c.table[slot];
    // Written only when it changes, so hits leave their lines clean.
    if (!t.recentlyUsed) t.recentlyUsed = true;
    c.last = slot;
    c.counts.hits++;
    return t;
}

// The shaped text, from the cache or shaped now; valid until the next call.
// `text` is not empty.
inline const ShapedText& shaped(FontEntry& font, const std::string& text) {
    TextKey key = keyOf(text);
    if (shapedTexts == nullptr) return shapeNew(font, text, key, hashOf(&font, text, key));
    ShapedTextCache& c = *shapedTexts;
    if (c.inOrder) {
        size_t next = c.follower[c.last];
        if (next < ShapedTextCache::SLOTS && holds(c, c.table[next], &font, text, key)) return hit(c, next);
        if (holds(c, c.table[c.last], &font, text, key)) return hit(c, c.last);
    }
    std::uint64_t hash = hashOf(&font, text, key);
    size_t slot = static_cast<size_t>(findSlot(c, &font, text, key, hash));
    if (c.table[slot].font == nullptr) return shapeNew(font, text, key, hash);
    // Texts asked for in no earlier order are found by hashing alone, until
    // one comes again where a guess would have found it.
    c.inOrder = slot == c.follower[c.last] || slot == c.last;
    if (slot != c.last) c.follower[c.last] = static_cast<std::uint16_t>(slot);
    return hit(c, slot);
}

const ShapedDetail& detailOf(const ShapedText* text) {
    return shapedTexts->details[text->place];
}

}  // namespace

void parseFont(const std::string& text, std::string& family, int& style, int& size) {
    std::string familyStr = "*", styleStr = "*", sizeStr = "*";
    size_t d1 = text.find('-');
    if (d1 == std::string::npos) {
        familyStr = text;
    } else {
        familyStr = text.substr(0, d1);
        size_t d2 = text.find('-', d1 + 1);
        if (d2 == std::string::npos) {
            if (d1 + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[d1 + 1]))) {
                styleStr = "Plain";
                sizeStr = text.substr(d1 + 1);
            } else {
                styleStr = text.substr(d1 + 1);
            }
        } else {
            styleStr = text.substr(d1 + 1, d2 - d1 - 1);
            sizeStr = text.substr(d2 + 1);
        }
    }
    if (const char* alias = lookupAlias(FIRST_ALIASES, familyStr)) familyStr = alias;
    if (familyStr != "*") family = familyStr;

    static const char* const STYLE_NAMES[] = {"Plain", "Bold", "Italic", "BoldItalic"};
    bool known = false;
    for (int i = 0; i < 4; i++) {
        if (equalsIgnoreCase(styleStr, STYLE_NAMES[i])) {
            style = i;
            known = true;
        }
    }
    if (!known && styleStr != "*") error("Illegal style: " + styleStr);
    if (sizeStr != "*") size = stringToInteger(sizeStr);
}

std::string resolveFamilyAlias(const std::string& family) {
    const char* alias = lookupAlias(SECOND_ALIASES, family);
    return alias ? alias : family;
}

std::string fontKey(const std::string& family, int style, int size) {
    static const char* const STYLE_PARTS[] = {"", "Bold-", "Italic-", "BoldItalic-"};
    std::string stylePart = (style >= 0 && style <= 3) ? STYLE_PARTS[style] : "";
    return family + "-" + stylePart + integerToString(size);
}

std::string platformFace(const std::string& family) {
    return textEngine().faceFor(family);
}

void selectFont(const std::string& requestedFamily, int style, int size) {
    FontState& s = state();
    std::string family = resolveFamilyAlias(requestedFamily);
    std::string key = fontKey(family, style, size);
    auto found = s.fontTable.find(key);
    if (found != s.fontTable.end()) {
        s.currentFont = found->second;
        return;
    }
    FontEntry* entry = createFont(family, style, size, key);
    if (entry == nullptr) return;
    s.fontTable.emplace(key, entry);
    s.currentFont = entry;
}

FontEntry& currentFontEntry() {
    FontState& s = state();
    if (s.currentFont == nullptr) selectFont("Arial", PLAIN, 12);
    if (s.currentFont == nullptr) error("setFont: No font named Arial-12");
    return *s.currentFont;
}

void makeFontCurrent(FontEntry& entry) {
    state().currentFont = &entry;
}

ShapedTextCounts shapedTextCounts() {
    return shapedTexts != nullptr ? shapedTexts->counts : ShapedTextCounts{0, 0, 0};
}

bool shapedTextCacheIsWhole() {
    if (shapedTexts == nullptr) return true;
    const ShapedTextCache& c = *shapedTexts;
    size_t held = 0;
    for (int slot = 0; slot < ShapedTextCache::SLOTS; slot++) {
        const ShapedText& t = c.table[slot];
        if (t.font == nullptr) continue;
        held++;
        if (t.place >= c.order.size() || c.order[t.place] != slot) return false;
        const ShapedDetail& d = c.details[t.place];
        TextKey key = keyOf(d.text);
        std::uint64_t hash = hashOf(t.font, d.text, key);
        if (d.hash != hash || findSlot(c, t.font, d.text, key, hash) != slot) return false;
    }
    return held == c.order.size() && c.order.size() <= MAX_SHAPED_TEXTS;
}

int textWidth(FontEntry& font, const std::string& text) {
    if (text.empty()) return 0;
    return shaped(font, text).width;
}

const ShapedText* shapeText(FontEntry& font, const std::string& text) {
    return text.empty() ? nullptr : &shaped(font, text);
}

TextBox textInkBounds(FontEntry& font, const ShapedText* text, int X, int Y) {
    int h = font.ascent + font.descent;
    TextBox box{X, Y + font.descent - h, X + (text != nullptr ? text->width : 0), Y + font.descent};
    if (text == nullptr) return box;
    const TextInk& ink = detailOf(text).ink;
    if (ink.right > ink.left && ink.bottom > ink.top) {
        box.left = std::min(box.left, X + ink.left);
        box.top = std::min(box.top, Y + ink.top);
        box.right = std::max(box.right, X + ink.right);
        box.bottom = std::max(box.bottom, Y + ink.bottom);
    }
    return box;
}

void drawShapedText(const ShapedText* text, const TextTarget& target, int X, int Y, std::uint32_t rgb) {
    if (text == nullptr) return;
    textEngine().draw(detailOf(text).engineText, target, X, Y, rgb);
}

namespace {

// Whether the bytes are UTF-8 as RFC 3629 has it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool isValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        unsigned c = *p++;
        if (c < 0x80) continue;
        int more;
        unsigned low = 0x80, high = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p < more) return false;
        if (*p < low || *p > high) return false;
        for (int i = 1; i < more; i++) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += more;
    }
    return true;
}

}  // namespace

std::string windowTextToUtf8(const std::string& text) {
    // NUL would end the text for the system's text calls; it shows as nothing.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\0') out += c;
    }
    if (isValidUtf8(out)) return out;
    std::string latin1;
    latin1.reserve(2 * out.size());
    for (unsigned char c : out) {
        if (c < 0x80) {
            latin1 += static_cast<char>(c);
        } else {
            latin1 += static_cast<char>(0xC0 | (c >> 6));
            latin1 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return latin1;
}

}  // namespace pcgraphics
