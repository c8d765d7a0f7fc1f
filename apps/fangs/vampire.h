// vampire.h: the vampire-number test of fangs-demo. A number qualifies when its
// decimal digits can be arranged into an even-length string whose two halves,
// read as decimal numbers, multiply to it.
#ifndef VELLO_FANGS_VAMPIRE_H
#define VELLO_FANGS_VAMPIRE_H

#include <string>

// True when n (zero or positive) is a vampire number; fang1 and fang2 then hold
// the two halves of the first arrangement that works, taking the digits in
// index order. With an odd number of digits the fangs are left untouched;
// after any other failure they hold the halves of the last arrangement tried.
bool isVampire(int n, int& fang1, int& fang2);

// Searches the arrangements `chosen` + (every ordering of `remaining`) in index
// order for the first whose halves multiply to n, with the results described
// at isVampire. Both strings hold decimal digits only, two to ten in all.
bool findFangs(int n, std::string chosen, std::string remaining, int& fang1, int& fang2);

#endif
