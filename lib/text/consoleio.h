// consoleio.h: prompted readers of whole lines from standard input.
//
// End of input: when standard input ends before a line could be read, each
// reader ends the program the way a finished program ends, without waiting at
// the exit prompt (there is nothing left to read): the shutdown hooks run (the
// graphics thread stops), the console is closed and the status is 0.
#ifndef VELLO_TEXT_CONSOLEIO_H
#define VELLO_TEXT_CONSOLEIO_H

#include <string>

// Writes the prompt and reads lines until one is a whole integer. A bad line
// gets "Illegal integer format. Try again."; an empty prompt then becomes
// "Enter an integer: ".
int getInteger(std::string prompt = "");

// As getInteger for doubles: "Illegal numeric format. Try again." and
// "Enter a number: ".
double getReal(std::string prompt = "");

// Writes the prompt and returns the next line without its line break, untrimmed.
std::string getLine(std::string prompt = "");

#endif
