// error.cpp: `error` and ErrorException.
#include "runtime/error.h"

#include <cstdlib>
#include <iostream>
#include <utility>

bool applicationStarted = false;

ErrorException::ErrorException(std::string message) : std::exception(), message(std::move(message)) {}

ErrorException::ErrorException(const ErrorException& other) : std::exception(other), message(other.message) {}

ErrorException::~ErrorException() throw() {}

std::string ErrorException::getMessage() const {
    return message;
}

void error(std::string message) {
    if (applicationStarted) throw ErrorException(std::move(message));
    std::cerr << "Error: " << message << std::endl;
    std::exit(1);
}
