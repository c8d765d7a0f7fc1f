// error.cpp: `error` and ErrorException.
#include "runtime/error.h"

#include "runtime/console.h"
#include "runtime/learner.h"

#include <cstdlib>
#include <iostream>
#include <utility>

// Defined by the library's entry (main.cpp); a weak reference does not pull
// the entry in, so it stays null in a program that brings its own main.
extern "C" void velloEntryLinked() __attribute__((weak));

bool applicationStarted = false;

ErrorException::ErrorException(std::string message) : std::exception(), message(std::move(message)) {}

ErrorException::ErrorException(const ErrorException& other) : std::exception(other), message(other.message) {}

ErrorException::~ErrorException() throw() {}

std::string ErrorException::getMessage() const {
    return message;
}

void error(std::string message) {
    if (applicationStarted) {
        if (isLearnerDebugBuild()) rememberErrorLocation();
        throw ErrorException(std::move(message));
    }
    // The cause first: what follows it is only how the cause shows.
    if (programInstance == nullptr && velloEntryLinked == nullptr) {
        std::cerr << "This program defines main: define applicationMain instead; VelloLib's own main sets "
                     "the library up and calls it."
                  << std::endl;
    }
    std::cerr << "Error: " << message << std::endl;
    std::exit(1);
}
