// gtkkeys.cpp: key translation and the press/release pairing. Uses only GDK's
// keysym constants and its keyval-to-Unicode table, which need no display.
#include "graphics/pcgraphics/gtk/gtkkeys.h"

#include <gdk/gdk.h>

namespace pcgraphics {

namespace {

// Turns GDK key events into key events in two stages: a keyval is looked up as a named key, then
// as a function key, then as a Latin-1 character, and the result goes through a map of held keys
// indexed by hardware key. That map is the only state. A press must come before its release, since
// the release takes its code from the map and not from a keyval.
struct NamedKey {
    unsigned int keyval;
    int keyCode;
    // True also for Backspace, Tab, Enter, Escape and Delete, so these produce KEY_TYPED as
    // printable characters do; arrows and paging keys produce only KEY_PRESSED.
    bool typesCharacter;
};

// Keys that are no printable character, with their keypad twins.
const NamedKey NAMED_KEYS[] = {
    {GDK_KEY_BackSpace, BACKSPACE_KEY, true},
    {GDK_KEY_Tab, TAB_KEY, true},
    {GDK_KEY_ISO_Left_Tab, TAB_KEY, true},
    {GDK_KEY_KP_Tab, TAB_KEY, true},
    {GDK_KEY_Return, ENTER_KEY, true},
    {GDK_KEY_KP_Enter, ENTER_KEY, true},
    {GDK_KEY_ISO_Enter, ENTER_KEY, true},
    {GDK_KEY_Escape, ESCAPE_KEY, true},
    {GDK_KEY_Delete, DELETE_KEY, true},
    {GDK_KEY_KP_Delete, DELETE_KEY, true},
    {GDK_KEY_Left, LEFT_ARROW_KEY, false},
    {GDK_KEY_KP_Left, LEFT_ARROW_KEY, false},
    {GDK_KEY_Right, RIGHT_ARROW_KEY, false},
    {GDK_KEY_KP_Right, RIGHT_ARROW_KEY, false},
    {GDK_KEY_Up, UP_ARROW_KEY, false},
    {GDK_KEY_KP_Up, UP_ARROW_KEY, false},
    {GDK_KEY_Down, DOWN_ARROW_KEY, false},
    {GDK_KEY_KP_Down, DOWN_ARROW_KEY, false},
    {GDK_KEY_Home, HOME_KEY, false},
    {GDK_KEY_KP_Home, HOME_KEY, false},
    {GDK_KEY_End, END_KEY, false},
    {GDK_KEY_KP_End, END_KEY, false},
    {GDK_KEY_Page_Up, PAGE_UP_KEY, false},
    {GDK_KEY_KP_Page_Up, PAGE_UP_KEY, false},
    {GDK_KEY_Page_Down, PAGE_DOWN_KEY, false},
    {GDK_KEY_KP_Page_Down, PAGE_DOWN_KEY, false},
};

}  // namespace

KeyMeaning translateKey(unsigned int keyval) {
    for (const NamedKey& k : NAMED_KEYS) {
        if (k.keyval == keyval) return KeyMeaning{k.keyCode, k.typesCharacter};
    }
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
        // Relies on the function key codes being consecutive from F1_KEY: GDK_KEY_F5 gives F1_KEY
        // + 4.
        return KeyMeaning{F1_KEY + static_cast<int>(keyval - GDK_KEY_F1), false};
    }
    // Printable Latin-1 only: the C1 controls and everything above 255 have
    // no char a program could compare with.
    guint32 c = gdk_keyval_to_unicode(keyval);
    // A keyval without a character converts to 0, which fails both ranges and so ends as
    // unreported.
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return KeyMeaning{static_cast<int>(c), true};
    return KeyMeaning{0, false};
}

// Other state bits, such as Caps Lock or a held mouse button, are dropped.
int translateModifiers(unsigned int state) {
    int modifiers = 0;
    if (state & GDK_SHIFT_MASK) modifiers |= SHIFT_DOWN;
    if (state & GDK_CONTROL_MASK) modifiers |= CONTROL_DOWN;
    if (state & GDK_MOD1_MASK) modifiers |= ALT_DOWN;
    return modifiers;
}

std::vector<GKeyEvent> KeyTracker::press(unsigned int hardwareKey, unsigned int keyval, unsigned int state,
                                         GWindow* window) {
    std::vector<GKeyEvent> events;
    KeyMeaning meaning = translateKey(keyval);
    // Returns before the map is touched, so the later release of this key is silent too.
    if (meaning.keyCode == 0) return events;
    std::map<unsigned int, int>::iterator it = held.find(hardwareKey);
    if (it != held.end()) {
        // Auto-repeat keeps the code of the first press, whatever Shift did since.
        meaning.keyCode = it->second;
    } else {
        // Shift+b stores 66; if Shift is let go first, repeats and the release still report 66,
        // not 98.
        held[hardwareKey] = meaning.keyCode;
    }
    int modifiers = translateModifiers(state);
    events.emplace_back(KEY_PRESSED, window, meaning.keyCode, modifiers);
    if (meaning.typesCharacter) events.emplace_back(KEY_TYPED, window, meaning.keyCode, modifiers);
    return events;
}

std::vector<GKeyEvent> KeyTracker::release(unsigned int hardwareKey, unsigned int state, GWindow* window) {
    std::vector<GKeyEvent> events;
    std::map<unsigned int, int>::iterator it = held.find(hardwareKey);
    if (it == held.end()) return events;
    // The code is read before the erase, which invalidates the iterator.
    events.emplace_back(KEY_RELEASED, window, it->second, translateModifiers(state));
    held.erase(it);
    return events;
}

std::vector<GKeyEvent> KeyTracker::releaseAll(unsigned int state, GWindow* window) {
    std::vector<GKeyEvent> events;
    // Releases come in order of hardware key, not in the order of pressing.
    for (const auto& key : held) events.emplace_back(KEY_RELEASED, window, key.second, translateModifiers(state));
    // A release that still arrives later finds no entry and is not reported twice.
    held.clear();
    return events;
}

std::vector<int> KeyTracker::heldCodes() const {
    std::vector<int> codes;
    // Duplicates stay: with both Enter keys down ENTER_KEY appears twice, and releasing one leaves
    // the other listed.
    for (const auto& key : held) codes.push_back(key.second);
    return codes;
}

}  // namespace pcgraphics
