// Console dialogue: prompted input that asks again until the answer fits.
#include <iostream>
#include <string>

#include "text/consoleio.h"
#include "text/strutil.h"

int applicationMain() {
    std::string name = getLine("Your name? ");
    int age = getInteger("Your age? ");         // "Illegal integer format. Try again." on "ten"
    double height = getReal("Your height in metres? ");
    std::cout << "Hello, " << toUpperCase(name) << "." << std::endl;
    std::cout << "In ten years you will be " << integerToString(age + 10)
              << ", and " << realToString(height * 100) << " cm tall still." << std::endl;
    return 0;
}
