// runtime_probe: a tiny program on VelloLib's entry for the runtime tests. The
// environment variable RUNTIME_PROBE picks what applicationMain does.
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/shutdown.h"
#include "text/consoleio.h"
#include "text/strutil.h"

#include <sys/mman.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string mode() {
    const char* value = std::getenv("RUNTIME_PROBE");
    return value ? value : "";
}

// `error` from a static initialiser, before the application has started.
struct EarlyError {
    EarlyError() {
        if (mode() == "early") error("raised before start");
    }
} earlyError;

// Deep enough to overflow any stack; the volatiles keep each frame and the
// compiler from seeing that it never ends.
volatile int recursionLimit = 1 << 30;
int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == recursionLimit) return 0;
    return recurse(depth + 1) + frame[0];
}

void firstHook() {
    std::cout << "first registered hook" << std::endl;
}
void secondHook() {
    std::cout << "second registered hook" << std::endl;
}

}  // namespace

int applicationMain() {
    std::string m = mode();
    if (m == "error") {
        std::cout << "working" << std::endl;
        error("x");
        std::cout << "not reached" << std::endl;
    } else if (m == "conversion") {
        stringToInteger("4 2");
    } else if (m == "return5") {
        return 5;
    } else if (m == "order") {
        std::printf("a");
        std::cout << "b";
        std::printf("c");
        std::cout << "d" << std::endl;
    } else if (m == "closetwice") {
        std::cout << "before";
        closeConsole();
        closeConsole();
        std::cout << "after" << std::endl;
    } else if (m == "hooks") {
        registerShutdownHook(firstHook);
        registerShutdownHook(secondHook);
        std::cout << "ending" << std::endl;
        endProgram(3);
    } else if (m == "hooks-at-normal-end") {
        registerShutdownHook(firstHook);
        registerShutdownHook(secondHook);
        std::cout << "returning" << std::endl;
    } else if (m == "readers") {
        int n = getInteger("");
        std::cout << "integer " << n << std::endl;
        double d = getReal("real? ");
        std::cout << "real " << realToString(d) << std::endl;
        std::string line = getLine("line? ");
        std::cout << "line [" << line << "]" << std::endl;
    } else if (m == "wait") {
        std::printf("ready> ");
        std::string line = getLine("");
        std::cout << "got [" << line << "]" << std::endl;
    } else if (m == "uncaught") {
        throw std::runtime_error("not an ErrorException");
    } else if (m == "at") {
        std::cout << "before" << std::endl;
        std::string("abc").at(5);
        std::cout << "not reached" << std::endl;
    } else if (m == "badalloc") {
        throw std::bad_alloc();
    } else if (m == "foreign") {
        throw 42;
    } else if (m == "segv" || m == "abort" || m == "overflow") {
        std::printf("ready> ");
        getLine("");
        if (m == "segv") {
            // A page the program may not touch: a fault no sanitizer check
            // catches before the hardware does.
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
        }
        if (m == "abort") std::abort();
        return recurse(0);
    } else if (m == "flood" || m == "spin") {
        // Output that never ends (for a terminal whose output is stopped), or
        // work that never ends (for a CPU-time limit).
        std::printf("ready> ");
        getLine("");
        volatile long count = 0;
        while (m == "spin") count = count + 1;
        for (long i = 0;; i++) std::printf("line %ld\n", i);
    } else if (m == "arguments") {
        std::vector<std::string> arguments = programArguments();
        std::cout << arguments.size() << " arguments" << std::endl;
        for (const std::string& a : arguments) std::cout << "[" << a << "]" << std::endl;
        // Each call gives a fresh copy, whatever became of the last one.
        arguments.clear();
        std::cout << "again " << programArguments().size() << std::endl;
    } else if (m == "title") {
        setConsoleTitle("Another title");
        std::cout << (isWindowsNT(false) ? "NT" : "not NT") << std::endl;
    }
    return 0;
}
