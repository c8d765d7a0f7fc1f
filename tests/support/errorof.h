// errorof.h: the message of the ErrorException an action raises, for tests
// that compare messages. Header only (target vello_test_errors).
#ifndef VELLO_TESTS_ERROROF_H
#define VELLO_TESTS_ERROROF_H

#include <functional>
#include <string>

#include "runtime/error.h"

// The message of the ErrorException `action` raises; "(no error)" when it
// raises none.
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ErrorException& e) {
        return e.getMessage();
    }
    return "(no error)";
}

#endif
