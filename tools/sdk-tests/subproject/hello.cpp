/*
 * Prints the squares of 1 to n on one line; zero or a negative n leaves the list empty.
 */
#include <iostream>

#include "collections/vector.h"
#include "text/consoleio.h"

int applicationMain() {
    int n = getInteger("How many? ");
    Vector<int> squares;
    for (int i = 1; i <= n; i++) squares.add(i * i);
    std::cout << "squares:";
    for (int i = 0; i < squares.size(); i++) std::cout << " " << squares[i];
    std::cout << std::endl;
    return 0;
}
