// Mistakes a compiler warns about in a learner's build.
#include <iostream>

int applicationMain() {
    int n = 3;
    if (n = 5) std::cout << "n is five" << std::endl;
    return 0;
}
