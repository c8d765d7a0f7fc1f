// Key translation (GDK keyval and state to key code and modifiers) and the
// core's pairing of presses with releases, fed with GDK's own keysym values
// as the GTK backend reports them.
#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include <string>
#include <vector>

#include "graphics/eventqueue.h"
#include "graphics/gevents.h"
#include "graphics/pcgraphics/gtk/gtkkeys.h"
#include "graphics/pcgraphics/keytracker.h"

namespace {

using pcgraphics::KeyMeaning;
using pcgraphics::KeyTracker;
using pcgraphics::translateKey;

struct KeyCase {
    const char* name;
    // The keysym GDK reports, which already reflects Shift: the same key gives GDK_KEY_b or
    // GDK_KEY_B.
    unsigned int keyval;
    // The code a program gets from getKey; 0 means that the key isn't reported at all.
    int keyCode;
    // Whether a press also brings a KEY_TYPED event. Enter, Tab, Escape and Delete count as typed,
    // arrows and function keys don't.
    bool typed;
};

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesTheCodeOfTheTable) {
    const KeyCase& c = GetParam();
    KeyMeaning m = translateKey(c.keyval);
    EXPECT_EQ(m.keyCode, c.keyCode);
    EXPECT_EQ(m.typesCharacter, c.typed);
}

// Latin-1 keysyms equal their character codes, so e acute gives 0xE9, up to 0xFF. Keypad keysyms
// lie elsewhere and have to be mapped to the codes of the main keys, as does the separate keysym
// for Shift+Tab.
const KeyCase KEY_CASES[] = {
    {"small_a", GDK_KEY_a, 'a', true},
    {"capital_B", GDK_KEY_B, 'B', true},
    {"digit", GDK_KEY_7, '7', true},
    {"space", GDK_KEY_space, ' ', true},
    {"tilde", GDK_KEY_asciitilde, '~', true},
    {"e_acute_latin1", GDK_KEY_eacute, 0xE9, true},
    {"nbsp", GDK_KEY_nobreakspace, 0xA0, true},
    {"y_diaeresis_last_latin1", GDK_KEY_ydiaeresis, 0xFF, true},
    {"keypad_digit", GDK_KEY_KP_5, '5', true},
    {"keypad_plus", GDK_KEY_KP_Add, '+', true},
    {"return", GDK_KEY_Return, ENTER_KEY, true},
    {"keypad_enter", GDK_KEY_KP_Enter, ENTER_KEY, true},
    {"tab", GDK_KEY_Tab, TAB_KEY, true},
    {"shift_tab", GDK_KEY_ISO_Left_Tab, TAB_KEY, true},
    {"backspace", GDK_KEY_BackSpace, BACKSPACE_KEY, true},
    {"escape", GDK_KEY_Escape, ESCAPE_KEY, true},
    {"delete", GDK_KEY_Delete, DELETE_KEY, true},
    {"keypad_delete", GDK_KEY_KP_Delete, DELETE_KEY, true},
    {"left", GDK_KEY_Left, LEFT_ARROW_KEY, false},
    {"right", GDK_KEY_Right, RIGHT_ARROW_KEY, false},
    {"up", GDK_KEY_Up, UP_ARROW_KEY, false},
    {"down", GDK_KEY_Down, DOWN_ARROW_KEY, false},
    {"keypad_left", GDK_KEY_KP_Left, LEFT_ARROW_KEY, false},
    {"home", GDK_KEY_Home, HOME_KEY, false},
    {"end", GDK_KEY_End, END_KEY, false},
    {"page_up", GDK_KEY_Page_Up, PAGE_UP_KEY, false},
    {"page_down", GDK_KEY_Page_Down, PAGE_DOWN_KEY, false},
    {"keypad_page_down", GDK_KEY_KP_Page_Down, PAGE_DOWN_KEY, false},
    {"f1", GDK_KEY_F1, F1_KEY, false},
    {"f10", GDK_KEY_F10, F10_KEY, false},
    {"f12", GDK_KEY_F12, F12_KEY, false},
    // Not reported: modifiers alone, locks, dead keys, beyond Latin-1, F13.
    {"shift_alone", GDK_KEY_Shift_L, 0, false},
    {"alt_alone", GDK_KEY_Alt_L, 0, false},
    {"caps_lock", GDK_KEY_Caps_Lock, 0, false},
    {"dead_acute", GDK_KEY_dead_acute, 0, false},
    {"euro_sign", GDK_KEY_EuroSign, 0, false},
    {"cyrillic", GDK_KEY_Cyrillic_a, 0, false},
    {"f13", GDK_KEY_F13, 0, false},
    {"void", GDK_KEY_VoidSymbol, 0, false},
};

// The row names end up in the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(KEY_CASES),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyCodes, NamedCodesOutsideLatin1GiveNoChar) {
    // Runs through every code from the first arrow to F12, so it relies on the named codes that
    // type no character lying in this one range.
    for (int code = LEFT_ARROW_KEY; code <= F12_KEY; code++) {
        EXPECT_EQ(GKeyEvent(KEY_PRESSED, nullptr, code).getChar(), '\0') << code;
    }
    // Pins the function keys to consecutive codes, so that F1_KEY + n - 1 is the code of key Fn.
    EXPECT_EQ(F1_KEY + 11, F12_KEY);
    // Enter is a named code too, but it stands for a character, and getChar gives it as a newline.
    EXPECT_EQ(GKeyEvent(KEY_TYPED, nullptr, ENTER_KEY).getChar(), '\n');
}

TEST(KeyModifiers, ShiftControlAltFromTheState) {
    EXPECT_EQ(pcgraphics::translateModifiers(0), 0);
    EXPECT_EQ(pcgraphics::translateModifiers(GDK_SHIFT_MASK), SHIFT_DOWN);
    // GDK_MOD1_MASK is the bit that counts as Alt; several bits in the state give the combined
    // flags.
    EXPECT_EQ(pcgraphics::translateModifiers(GDK_CONTROL_MASK | GDK_MOD1_MASK), CONTROL_DOWN | ALT_DOWN);
    // Caps Lock, Num Lock (Mod2) and the mouse buttons are no modifiers here.
    EXPECT_EQ(pcgraphics::translateModifiers(GDK_LOCK_MASK | GDK_MOD2_MASK | GDK_BUTTON1_MASK), 0);

    // Shift and Alt without Control, so that a mix-up between the three queries would show.
    GKeyEvent e(KEY_PRESSED, nullptr, 'B', SHIFT_DOWN | ALT_DOWN);
    EXPECT_TRUE(e.isShiftKeyDown());
    EXPECT_FALSE(e.isControlKeyDown());
    EXPECT_TRUE(e.isAltKeyDown());
    // Carried through a GEvent, as the queue hands it over.
    GEvent base = e;
    // The modifiers must survive the way through the base type and back, because getNextEvent
    // fills a plain GEvent.
    EXPECT_EQ(GKeyEvent(base).getModifiers(), SHIFT_DOWN | ALT_DOWN);
    EXPECT_EQ(GKeyEvent(KEY_PRESSED, nullptr, 'b').getModifiers(), 0);
}

// The tracker fed as the GTK backend feeds it, its events as the queue gets them.
class GdkKeys {
public:
    // The hardware key identifies the physical key and pairs a press with its release; the keyval
    // only decides which code the press gets.
    std::vector<GKeyEvent> press(unsigned int hardwareKey, unsigned int keyval, unsigned int state) {
        return events(tracker.press(hardwareKey, translateKey(keyval), pcgraphics::translateModifiers(state)));
    }
    // Takes no keyval: the code has to come from what the tracker remembered at the press.
    std::vector<GKeyEvent> release(unsigned int hardwareKey, unsigned int state) {
        return events(tracker.release(hardwareKey, pcgraphics::translateModifiers(state)));
    }
    // Ends all held keys at once, with no modifiers, as when the window loses the keyboard.
    std::vector<GKeyEvent> releaseAll() {
        return events(tracker.releaseAll(0));
    }

private:
    // Turns the tracker's input into queue events and reads them back as key events, so the tests
    // compare what a program would receive.
    static std::vector<GKeyEvent> events(const std::vector<pcgraphics::InputEvent>& input) {
        std::vector<GKeyEvent> out;
        for (const pcgraphics::InputEvent& e : input) out.push_back(GKeyEvent(eventqueue::eventFromInput(e)));
        return out;
    }
    // Keeps the held keys between calls. Each test makes its own GdkKeys and so starts with none
    // held.
    KeyTracker tracker;
};

// The text holds the event type and the key but no modifiers; where these matter, the tests ask
// for them separately.
std::vector<std::string> texts(const std::vector<GKeyEvent>& events) {
    std::vector<std::string> out;
    for (const GKeyEvent& e : events) out.push_back(e.toString());
    return out;
}

const unsigned int KEY_B = 56;  // any hardware key number
// Must differ from KEY_B, since one test holds both keys at the same time.
const unsigned int KEY_LEFT = 113;

TEST(KeyTracker, APressGivesTheSameCodeInAllItsEvents) {
    GdkKeys keys;
    // One press of a character key gives two events, pressed and then typed, both with 'B' and
    // both from the same translation.
    std::vector<GKeyEvent> down = keys.press(KEY_B, GDK_KEY_B, GDK_SHIFT_MASK);
    EXPECT_EQ(texts(down), (std::vector<std::string>{"GKeyEvent:KEY_PRESSED('B')", "GKeyEvent:KEY_TYPED('B')"}));
    EXPECT_TRUE(down[0].isShiftKeyDown());
    // Shift let go first: GDK now says 'b', the release still says 'B'.
    std::vector<GKeyEvent> up = keys.release(KEY_B, 0);
    EXPECT_EQ(texts(up), (std::vector<std::string>{"GKeyEvent:KEY_RELEASED('B')"}));
    // The code is remembered from the press, but the modifiers are those at the time of the
    // release.
    EXPECT_FALSE(up[0].isShiftKeyDown());
    // The first release made the tracker forget the key, so a second one has no press to pair
    // with.
    EXPECT_TRUE(keys.release(KEY_B, 0).empty());
}

TEST(KeyTracker, NonCharacterKeysHaveNoTypedEvent) {
    GdkKeys keys;
    std::vector<GKeyEvent> down = keys.press(KEY_LEFT, GDK_KEY_Left, 0);
    // Asserted before down[0] is read, and it also shows that no KEY_TYPED follows the press.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].getKey(), LEFT_ARROW_KEY);
    EXPECT_EQ(down[0].getEventType(), KEY_PRESSED);
    EXPECT_EQ(keys.release(KEY_LEFT, 0)[0].getKey(), LEFT_ARROW_KEY);
}

TEST(KeyTracker, AutoRepeatKeepsTheFirstCode) {
    GdkKeys keys;
    keys.press(KEY_B, GDK_KEY_b, 0);
    // A second press of a key not yet released is an auto-repeat. Shift now turns the keyval into
    // 'B', yet the repeat gives both events again with the first code 'b', so that the one release
    // matches them all.
    std::vector<GKeyEvent> again = keys.press(KEY_B, GDK_KEY_B, GDK_SHIFT_MASK);
    EXPECT_EQ(texts(again), (std::vector<std::string>{"GKeyEvent:KEY_PRESSED('b')", "GKeyEvent:KEY_TYPED('b')"}));
    EXPECT_EQ(texts(keys.release(KEY_B, GDK_SHIFT_MASK)), (std::vector<std::string>{"GKeyEvent:KEY_RELEASED('b')"}));
}

TEST(KeyTracker, UnreportedPressesAndStrayReleasesGiveNothing) {
    GdkKeys keys;
    // Shift alone translates to code 0, so the press gives no event and isn't remembered, and its
    // release gives none either.
    EXPECT_TRUE(keys.press(50, GDK_KEY_Shift_L, 0).empty());
    EXPECT_TRUE(keys.release(50, GDK_SHIFT_MASK).empty());
    // The release of a press the menu took (Alt+F) or made before focus came.
    EXPECT_TRUE(keys.release(41, GDK_MOD1_MASK).empty());
}

TEST(KeyTracker, LosingTheKeyboardReleasesTheHeldKeys) {
    GdkKeys keys;
    keys.press(KEY_B, GDK_KEY_b, 0);
    keys.press(KEY_LEFT, GDK_KEY_Left, 0);
    std::vector<std::string> up = texts(keys.releaseAll());
    // One release for each held key. Only the number is checked, as the order of the two isn't
    // part of the contract here.
    EXPECT_EQ(up.size(), 2u);
    EXPECT_TRUE(keys.releaseAll().empty());
    // When the user really lets go of the key later, the program must not see a second release.
    EXPECT_TRUE(keys.release(KEY_B, 0).empty());
}

}  // namespace
