// greet.cpp: a learner's one-file console program, built by the installed
// `vello web` as a page and by `vello run` for Linux in the page tests.
#include <iostream>
#include <string>

#include "text/consoleio.h"

int applicationMain() {
    std::string name = getLine("What is your name? ");
    int times = getInteger("How many greetings? ");
    for (int i = 0; i < times; i++) std::cout << "Hello, " << name << "!" << std::endl;
    return 0;
}
