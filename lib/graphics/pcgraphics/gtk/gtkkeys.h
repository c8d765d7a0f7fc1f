// gtkkeys.h: from GDK key values to the core's key codes and modifiers;
// the pairing of presses with releases is the core's (keytracker.h). Pure
// functions of a GDK keyval and modifier state, any thread. No toolkit
// header: keyvals and states are passed as plain numbers.
#ifndef VELLO_PCGRAPHICS_GTKKEYS_H
#define VELLO_PCGRAPHICS_GTKKEYS_H

#include "graphics/pcgraphics/keytracker.h"

namespace pcgraphics {

// The key code of a GDK keyval, which already has Shift and Caps Lock
// applied ('B' for Shift+b): the Latin-1 character it gives, or one of the
// codes of inputsink.h's keycode; {0, false} for keys we do not report.
KeyMeaning translateKey(unsigned int keyval);

// modifier::SHIFT | CONTROL | ALT of a GDK modifier state.
int translateModifiers(unsigned int state);

}  // namespace pcgraphics

#endif
