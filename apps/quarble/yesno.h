// yesno.h: the yes/no question that the driver and the forced-board offer ask
// on the console. Depends on console input only, so any part of the game can
// ask it without depending on the game state.
#ifndef QUARBLE_YESNO_H
#define QUARBLE_YESNO_H

#include <string>

// Asks `prompt` until the answer's first character is Y or N in either case
// ("Please answer yes or no." otherwise); true for Y. At the end of input
// the console reader ends the program.
bool askYesNo(std::string prompt);

#endif
