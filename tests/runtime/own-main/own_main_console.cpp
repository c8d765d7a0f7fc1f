// A learner's program that defines main instead of applicationMain and asks a
// question on the console.
#include "text/consoleio.h"

#include <iostream>

int main() {
    int n = getInteger("How many? ");
    std::cout << "got " << n << std::endl;
    return 0;
}
