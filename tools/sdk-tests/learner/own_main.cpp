// The most common first mistake: main instead of applicationMain.
#include <iostream>

int main() {
    std::cout << "hello" << std::endl;
    return 0;
}
