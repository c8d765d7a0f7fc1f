// keytracker.h: pairs key presses with their releases, so that every event
// of one press carries the code the press gave, and knows the keys held.
// Toolkit-free: a backend translates its own key values into a KeyMeaning
// and hands presses and releases in with its hardware key number.
// Graphics thread (one tracker per window).
#ifndef VELLO_GRAPHICS_PCGRAPHICS_KEYTRACKER_H
#define VELLO_GRAPHICS_PCGRAPHICS_KEYTRACKER_H

#include <map>
#include <vector>

#include "graphics/pcgraphics/inputsink.h"

namespace pcgraphics {

// What a key reports: its code (0: nothing at all) and whether it types a
// character (then KEY_TYPED follows KEY_PRESSED).
struct KeyMeaning {
    int keyCode;
    bool typesCharacter;
};

class KeyTracker {
public:
    // The events of a press: KEY_PRESSED and, for a character, KEY_TYPED. A
    // repeat of a key still held keeps the code of its first press. Empty
    // for a key of code 0.
    std::vector<InputEvent> press(unsigned int hardwareKey, KeyMeaning meaning, int modifiers);

    // KEY_RELEASED with the code of the press; empty when the press was not
    // reported (a menu shortcut, or a key pressed before the window had focus).
    std::vector<InputEvent> release(unsigned int hardwareKey, int modifiers);

    // KEY_RELEASED for every key still held (the window lost the keyboard,
    // so their releases will not come), and forgets them.
    std::vector<InputEvent> releaseAll(int modifiers);

    // The codes of the keys held now, one for each key (two keys may give
    // the same code).
    std::vector<int> heldCodes() const;

private:
    std::map<unsigned int, int> held;
};

}  // namespace pcgraphics

#endif
