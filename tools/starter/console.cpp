// A VelloLib console program: it asks for numbers until you type 0 and
// adds them up. VelloLib supplies main; the program starts in applicationMain.
#include <iostream>
#include <string>

#include "text/consoleio.h"

int applicationMain() {
    std::string name = getLine("What is your name? ");
    std::cout << "Hello, " << name << "! Type numbers to add up, 0 to stop." << std::endl;
    int total = 0;
    while (true) {
        int n = getInteger("Number: ");
        if (n == 0) break;
        total += n;
    }
    std::cout << "The total is " << total << "." << std::endl;
    return 0;
}
