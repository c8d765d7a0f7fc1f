// error.cpp: `error` and ErrorException.
#include "runtime/error.h"

#include <cstdlib>
#include <iostream>
#include <utility>

#include "runtime/console.h"
#include "runtime/learner.h"
#include "runtime/os/systemprocess.h"

// Selects how error ends: a throw when true, a printed line and exit when false.
bool applicationStarted = false;

ErrorException::ErrorException(std::string message) : std::exception(), message(std::move(message)) {}

// Names the base explicitly, since a handwritten copy constructor would otherwise
// default-construct it.
ErrorException::ErrorException(const ErrorException& other) : std::exception(other), message(other.message) {}

ErrorException::~ErrorException() throw() {}

std::string ErrorException::getMessage() const {
    return message;
}

void error(std::string message) {
    if (applicationStarted) {
        // Must come before the throw: unwinding removes the stack frames the location is read
        // from.
        if (isLearnerDebugBuild()) rememberErrorLocation();
        throw ErrorException(std::move(message));
    }
    // The cause first: what follows it is only how the cause shows.
    if (programInstance == nullptr && !os::libraryEntryLinked()) {
        std::cerr << "This program defines main: define applicationMain instead; VelloLib's own main sets "
                     "the library up and calls it."
                  << std::endl;
    }
    std::cerr << "Error: " << message << std::endl;
    // Runs atexit handlers and static destructors, but does not unwind: the callers' local objects
    // are never destroyed.
    std::exit(1);
}
