// console_probe: a small program on VelloLib's Windows entry for the
// transcripts under Wine. Its first line of input picks what it does.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "runtime/console.h"
#include "runtime/error.h"
#include "text/consoleio.h"

int applicationMain() {
    std::string mode = getLine("mode? ");
    if (mode == "mixed") {
        // Both levels of output, unbuffered, in program order.
        std::printf("printf one\n");
        std::cout << "cout two" << std::endl;
        std::printf("printf three\n");
        std::string line = getLine("line? ");
        std::cout << "bytes:" << line << ":" << std::endl;
    } else if (mode == "error") {
        error("probe: something failed");
    } else if (mode == "status") {
        return 5;
    } else if (mode == "system") {
        // What the entry recorded and what the console set-up chose.
        std::cout << "instance is module: " << (programInstance == GetModuleHandleA(nullptr) ? "yes" : "no")
                  << std::endl;
        std::cout << "windows NT: " << (isWindowsNT(false) ? "yes" : "no") << std::endl;
        std::cout << "console window: " << (GetConsoleWindow() != nullptr ? "yes" : "no") << std::endl;
    }
    std::cout << "done" << std::endl;
    return 0;
}
