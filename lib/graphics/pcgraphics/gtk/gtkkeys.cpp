// gtkkeys.cpp: key translation. Uses only GDK's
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
    {GDK_KEY_BackSpace, keycode::BACKSPACE, true},
    {GDK_KEY_Tab, keycode::TAB, true},
    {GDK_KEY_ISO_Left_Tab, keycode::TAB, true},
    {GDK_KEY_KP_Tab, keycode::TAB, true},
    {GDK_KEY_Return, keycode::ENTER, true},
    {GDK_KEY_KP_Enter, keycode::ENTER, true},
    {GDK_KEY_ISO_Enter, keycode::ENTER, true},
    {GDK_KEY_Escape, keycode::ESCAPE, true},
    {GDK_KEY_Delete, keycode::DELETE_CHAR, true},
    {GDK_KEY_KP_Delete, keycode::DELETE_CHAR, true},
    {GDK_KEY_Left, keycode::LEFT_ARROW, false},
    {GDK_KEY_KP_Left, keycode::LEFT_ARROW, false},
    {GDK_KEY_Right, keycode::RIGHT_ARROW, false},
    {GDK_KEY_KP_Right, keycode::RIGHT_ARROW, false},
    {GDK_KEY_Up, keycode::UP_ARROW, false},
    {GDK_KEY_KP_Up, keycode::UP_ARROW, false},
    {GDK_KEY_Down, keycode::DOWN_ARROW, false},
    {GDK_KEY_KP_Down, keycode::DOWN_ARROW, false},
    {GDK_KEY_Home, keycode::HOME, false},
    {GDK_KEY_KP_Home, keycode::HOME, false},
    {GDK_KEY_End, keycode::END, false},
    {GDK_KEY_KP_End, keycode::END, false},
    {GDK_KEY_Page_Up, keycode::PAGE_UP, false},
    {GDK_KEY_KP_Page_Up, keycode::PAGE_UP, false},
    {GDK_KEY_Page_Down, keycode::PAGE_DOWN, false},
    {GDK_KEY_KP_Page_Down, keycode::PAGE_DOWN, false},
};

}  // namespace

KeyMeaning translateKey(unsigned int keyval) {
    for (const NamedKey& k : NAMED_KEYS) {
        if (k.keyval == keyval) return KeyMeaning{k.keyCode, k.typesCharacter};
    }
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
        return KeyMeaning{keycode::F1 + static_cast<int>(keyval - GDK_KEY_F1), false};
    }
    // Printable Latin-1 only: the C1 controls and everything above 255 have
    // no char a program could compare with.
    guint32 c = gdk_keyval_to_unicode(keyval);
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return KeyMeaning{static_cast<int>(c), true};
    return KeyMeaning{0, false};
}

int translateModifiers(unsigned int state) {
    int modifiers = 0;
    if (state & GDK_SHIFT_MASK) modifiers |= modifier::SHIFT;
    if (state & GDK_CONTROL_MASK) modifiers |= modifier::CONTROL;
    if (state & GDK_MOD1_MASK) modifiers |= modifier::ALT;
    return modifiers;
}

}  // namespace pcgraphics
