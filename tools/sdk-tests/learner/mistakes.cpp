// A learner's mistakes, one per argument; each line that goes wrong carries a
// comment naming its mistake, so the checks can find its line number.
#include <cassert>
#include <iostream>
#include <string>

#include "collections/vector.h"
#include "runtime/error.h"

int applicationMain() {
    std::vector<std::string> arguments = programArguments();
    std::string mistake = arguments.empty() ? "" : arguments[0];
    int zero = static_cast<int>(arguments.size()) - 1;
    int numbers[4] = {1, 2, 3, 4};
    int* nowhere = nullptr;
    Vector<int> vector;
    vector.add(1);
    if (mistake == "overrun") std::cout << numbers[zero + 4] << std::endl;  // overrun
    if (mistake == "divide") std::cout << 10 / zero << std::endl;           // divide
    if (mistake == "null") std::cout << *nowhere << std::endl;              // null
    if (mistake == "assert") assert(zero > 3);                              // assert
    if (mistake == "throw") throw 7;                                        // throw
    if (mistake == "index") std::cout << vector[zero + 5] << std::endl;     // index
    if (mistake == "error") error("my own message");                        // error
    std::cout << "the end" << std::endl;
    return 0;
}
