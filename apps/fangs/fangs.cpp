// fangs.cpp: fangs-demo, which tells whether typed numbers are vampire numbers.
#include "vampire.h"

#include "text/consoleio.h"

#include <iostream>

namespace {

// Asks until the answer is zero or positive.
int readNonNegative() {
    // Zero has to pass this loop because the caller reads it as the request to quit. An answer of
    // -5 gets the apology and a new prompt.
    while (true) {
        int n = getInteger("Enter a positive integer [or 0 to quit]: ");
        if (n >= 0) return n;
        std::cout << "Ah, sorry.  I need a nonnegative response.  Try again... " << std::endl;
    }
}

}  // namespace

int applicationMain() {
    std::cout << "Here's a program that tells you whether or not a "
              << "number you enter is Vampire." << std::endl
              << std::endl;
    while (true) {
        int n = readNonNegative();
        if (n == 0) break;
        // isVampire leaves both untouched for an odd digit count such as 123, so they are printed
        // only after it returns true. For 1260 the halves 12, 16 and 10 fail, then 21 leaves the
        // digits 6 and 0 for 60, giving fangs 21 and 60.
        int fang1 = 0;
        int fang2 = 0;
        if (isVampire(n, fang1, fang2)) {
            std::cout << "Woo! " << n << " is a Vampire number, and " << fang1 << " and " << fang2 << " are its fangs."
                      << std::endl
                      << std::endl;
        } else {
            std::cout << "Nope! The number " << n << " isn't Vampire." << std::endl << std::endl;
        }
    }
    std::cout << std::endl << "All done!" << std::endl;
    return 0;
}
