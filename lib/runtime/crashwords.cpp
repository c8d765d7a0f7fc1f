// crashwords.cpp: the words a crash line uses for what was thrown, the same
// on every system.
#include <string>

#include "runtime/crashreport.h"

std::string describeCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& text) {
        return "the string \"" + text + "\"";
    } catch (const char* text) {
        return std::string("the string \"") + (text != nullptr ? text : "") + "\"";
    } catch (int value) {
        return "the int " + std::to_string(value);
    } catch (...) {
        return "a value that is not a std::exception";
    }
}
