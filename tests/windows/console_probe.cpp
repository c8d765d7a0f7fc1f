// console_probe: a small program on VelloLib's Windows entry for the
// transcripts under Wine. Its first line of input picks what it does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    } else if (mode == "report") {
        // The console as the set-up left it, into the file the test names.
        const char* file = std::getenv("VELLO_PROBE_REPORT");
        std::ofstream report(file != nullptr ? file : "probe-report.txt");
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
            report << "buffer " << info.dwSize.X << " x " << info.dwSize.Y << "\n";
            report << "window " << info.srWindow.Right - info.srWindow.Left + 1 << " x "
                   << info.srWindow.Bottom - info.srWindow.Top + 1 << "\n";
            report << "attributes " << info.wAttributes << "\n";
        }
        char title[256] = "";
        GetConsoleTitleA(title, sizeof title);
        report << "title " << title << "\n";
        report << "visible " << (IsWindowVisible(GetConsoleWindow()) ? "yes" : "no") << "\n";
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
