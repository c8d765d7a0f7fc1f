// gtkkeys.h: from GDK key events to key events of gevents.h. translateKey and
// translateModifiers are pure functions of a GDK keyval and modifier state;
// KeyTracker pairs presses with releases so that all events of one press
// carry the same key code. Graphics thread (KeyTracker), any thread (the rest).
// No toolkit header: keyvals and states are passed as plain numbers.
#ifndef VELLO_PCGRAPHICS_GTKKEYS_H
#define VELLO_PCGRAPHICS_GTKKEYS_H

#include <map>
#include <vector>

#include "graphics/gevents.h"

namespace pcgraphics {

// What a key reports: its code (0: nothing at all) and whether it types a
// character (then KEY_TYPED follows KEY_PRESSED).
struct KeyMeaning {
    int keyCode;
    bool typesCharacter;
};

// The key code of a GDK keyval, which already has Shift and Caps Lock
// applied ('B' for Shift+b): the Latin-1 character it gives, or one of the
// *_KEY constants of gevents.h; {0, false} for keys we do not report.
KeyMeaning translateKey(unsigned int keyval);

// SHIFT_DOWN | CONTROL_DOWN | ALT_DOWN of a GDK modifier state.
int translateModifiers(unsigned int state);

// The keys held down, by hardware key code, with the code their press gave.
class KeyTracker {
public:
    // The events of a press: KEY_PRESSED and, for a character, KEY_TYPED. A
    // repeat of a key still held keeps the code of its first press. Empty
    // for keys translateKey does not report.
    std::vector<GKeyEvent> press(unsigned int hardwareKey, unsigned int keyval, unsigned int state, GWindow* window);

    // KEY_RELEASED with the code of the press; empty when the press was not
    // reported (a menu shortcut, or a key pressed before the window had focus).
    std::vector<GKeyEvent> release(unsigned int hardwareKey, unsigned int state, GWindow* window);

    // KEY_RELEASED for every key still held (the window lost the keyboard,
    // so their releases will not come), and forgets them.
    std::vector<GKeyEvent> releaseAll(unsigned int state, GWindow* window);

    // The codes of the keys held now, one for each key (two keys may give
    // the same code).
    std::vector<int> heldCodes() const;

private:
    std::map<unsigned int, int> held;
};

}  // namespace pcgraphics

#endif
