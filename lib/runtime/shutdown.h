// shutdown.h: ending the process at once from anywhere (end of input, the
// window menu's Exit) with the graphics thread stopped and the terminal restored.
#ifndef VELLO_RUNTIME_SHUTDOWN_H
#define VELLO_RUNTIME_SHUTDOWN_H

// Registers a function run by endProgram before the console closes (the
// graphics layer stops its thread here). Hooks run once, last registered first.
void registerShutdownHook(void (*hook)());

// Runs the shutdown hooks, flushes the standard streams, closes the console
// (terminal restored, final line break) and ends the process with `status`;
// no exit prompt. Safe to call from the main thread or the graphics thread.
[[noreturn]] void endProgram(int status);

// Runs the shutdown hooks now unless they already ran; the entry point calls it
// after the exit prompt, so a normal end leaves no thread behind either.
void runShutdownHooks();

#endif
