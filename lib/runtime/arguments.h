// arguments.h: how the entry hands the command line to the runtime, which
// keeps it for programArguments (declared in error.h). For the entry only.
#ifndef VELLO_RUNTIME_ARGUMENTS_H
#define VELLO_RUNTIME_ARGUMENTS_H

// Keeps argv[1] .. argv[argc - 1] for programArguments; argv[0], the
// program's name, is left out. Called once by the entry before the
// application starts; a null argv or an argc below 2 keeps none.
void recordProgramArguments(int argc, char** argv);

#endif
