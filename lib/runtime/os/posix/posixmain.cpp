// posixmain.cpp: the process entry on POSIX systems, handing over to the
// library's entry at once. Main thread.
#include "runtime/entry.h"

int main(int argc, char** argv) {
    return runVelloProgram(argc, argv);
}
