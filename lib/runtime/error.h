/// \file
/// error.h: the one way to report a fatal error, the exception that carries it,
/// and the program's command-line arguments.
/// Depends on nothing but the standard library.
#ifndef VELLO_RUNTIME_ERROR_H
#define VELLO_RUNTIME_ERROR_H

#include <exception>
#include <string>
#include <vector>

/// The exception `error` throws once the application runs. It carries only its
/// message; `what` is left as std::exception's own.
class ErrorException : public std::exception {
public:
    /// An exception carrying message.
    explicit ErrorException(std::string message);
    /// A copy with the same message.
    ErrorException(const ErrorException& other);
    /// Ends the exception; it throws nothing.
    virtual ~ErrorException() throw();

    /// A copy of the message given at construction.
    virtual std::string getMessage() const;

private:
    std::string message;
};

/// Reports a fatal error. While `applicationMain` runs it throws ErrorException;
/// before that it writes "Error: " + message to standard error and ends the
/// process with status 1. Never returns.
///
/// A program is meant to define `applicationMain` and leave `main` to VelloLib.
/// One that defines `main` itself never starts the library: its first GWindow or
/// console reader raises "KelverinVelloLib not initialized properly.", and for
/// such a program standard error first gets a line saying to define
/// applicationMain instead (`vello run` says so already when it builds it).
///
/// In a learner's debug build (`vello run`, a starter project's Debug build
/// type) standard error gets a second line saying where the learner's code
/// called error, or made the collection call that did: "at quiz.cpp:12 in
/// applicationMain". The message itself is unchanged.
///
/// The entry reports an ErrorException escaping `applicationMain`, and likewise
/// any other std::exception (std::out_of_range from string::at, std::bad_alloc,
/// std::runtime_error): "Error: " + what() on standard error and in the "Error!"
/// box, then the exit prompt. Only exceptions of other types end the program
/// by the language's rules, with one line on standard error: "Error: an
/// exception was thrown and never caught: " and what it was.
///
/// A crash ends every program with one line on standard error naming what
/// happened ("Error: segmentation fault: ...", "Error: division by zero:
/// ..."), written before the terminal is restored; in a learner's debug build
/// it comes after the sanitizer's report and names the learner's file and
/// line ("... at quiz.cpp:12 in applicationMain").
[[noreturn]] void error(std::string message);

/// True from the moment the main wrapper starts the application; never cleared.
extern bool applicationStarted;

/// The command-line arguments after the program's name, in order, each as
/// the shell passed it: the command line ./myprogram 3 "two words" gives the
/// two strings "3" and "two words".
/// VelloLib owns `main`, so this is how a program reaches argv. A fresh copy
/// on every call; empty when there are none, and also before the entry has
/// run (in a static initialiser) or in a program that defines `main` itself.
/// A std::vector, since the runtime sits below the collections.
std::vector<std::string> programArguments();

#endif
