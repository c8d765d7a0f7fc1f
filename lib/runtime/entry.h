// entry.h: the library's entry, which the system's own entry function (main
// on POSIX, WinMain on Windows, in os/<system>/) calls first thing.
#ifndef VELLO_RUNTIME_ENTRY_H
#define VELLO_RUNTIME_ENTRY_H

// Records the arguments, sets up the console, runs applicationMain inside the
// error trap, shows the exit prompt and closes the console; returns the
// process's exit status. argv as main gets it (argv[0] the program's name);
// `instance` the system's handle of the program (WinMain's), where it has one.
int runVelloProgram(int argc, char** argv, void* instance = nullptr);

#endif
