/// \file
/// consoleio.h: prompted readers of whole lines from standard input.
///
/// A line ends at a line feed; a carriage return just before it (a CR LF line
/// break) is dropped too.
///
/// End of input: when standard input ends before a line could be read, each
/// reader ends the program the way a finished program ends, without waiting at
/// the exit prompt (there is nothing left to read): the shutdown hooks run (the
/// graphics thread stops), the console is closed and the status is 0.
///
/// Failures are never taken for the end of input. When standard input cannot
/// be read (a read error, or a line too long for the memory available), the
/// program ends with status 1 after "Error: console input could not be read ("
/// + the reason + ")" on standard error. When console output has been lost
/// (see checkConsoleOutput in runtime/shutdown.h), the next reader ends the
/// program with status 1 and says so, instead of asking questions nobody sees.
///
/// The readers need the library's entry: in a program that defines its own
/// main they raise "KelverinVelloLib not initialized properly.".
#ifndef VELLO_TEXT_CONSOLEIO_H
#define VELLO_TEXT_CONSOLEIO_H

#include <string>

/// Writes the prompt and reads lines until one is a whole integer. A bad line
/// gets "Illegal integer format. Try again."; an empty prompt then becomes
/// "Enter an integer: ".
int getInteger(std::string prompt = "");

/// As getInteger for doubles: "Illegal numeric format. Try again." and
/// "Enter a number: ".
double getReal(std::string prompt = "");

/// Writes the prompt and returns the next line without its line break, untrimmed.
std::string getLine(std::string prompt = "");

#endif
