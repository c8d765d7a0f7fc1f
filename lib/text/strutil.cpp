// strutil.cpp: number conversions and string helpers, all on the classic locale.
#include "text/strutil.h"

#include "runtime/error.h"
#include "text/parsewhole.h"

#include <locale>
#include <sstream>

namespace {

// Compares against six fixed characters, so the global locale has no say and a negative char is
// handled like any other, which std::isspace does not promise.
bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Works by offset within ASCII: 'q' - 'a' + 'A' is 'Q'. Bytes of 128 and above pass unchanged, so
// UTF-8 sequences stay intact.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string integerToString(int n) {
    std::ostringstream stream;
    // A global locale with digit grouping would otherwise turn 1234567 into "1,234,567".
    stream.imbue(std::locale::classic());
    stream << n;
    return stream.str();
}

int stringToInteger(std::string s) {
    int value = 0;
    // Text left after the number ("12x") fails, and so does a value outside int such as
    // "2147483648".
    if (!detail::parseWhole(s, value)) error("stringToInteger: Illegal integer format (" + s + ")");
    return value;
}

std::string realToString(double d) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // The stream's default precision keeps six significant digits: 3.14159265 becomes "3.14159".
    stream << std::uppercase << d;
    return stream.str();
}

double stringToReal(std::string s) {
    double value = 0;
    if (!detail::parseWhole(s, value)) error("stringToReal: Illegal floating-point format (" + s + ")");
    return value;
}

std::string toUpperCase(std::string s) {
    for (char& c : s) c = upper(c);
    return s;
}

std::string toLowerCase(std::string s) {
    for (char& c : s) c = lower(c);
    return s;
}

bool equalsIgnoreCase(std::string s1, std::string s2) {
    // Equal lengths keep index i in range for both strings.
    if (s1.length() != s2.length()) return false;
    for (size_t i = 0; i < s1.length(); i++) {
        if (lower(s1[i]) != lower(s2[i])) return false;
    }
    return true;
}

bool startsWith(std::string str, std::string prefix) {
    return str.length() >= prefix.length() && str.compare(0, prefix.length(), prefix) == 0;
}

bool startsWith(std::string str, char prefix) {
    return !str.empty() && str.front() == prefix;
}

bool endsWith(std::string str, std::string suffix) {
    // The length test must come first: a longer suffix would wrap the unsigned subtraction, and
    // compare would throw.
    return str.length() >= suffix.length() && str.compare(str.length() - suffix.length(), suffix.length(), suffix) == 0;
}

bool endsWith(std::string str, char suffix) {
    return !str.empty() && str.back() == suffix;
}

std::string trim(std::string str) {
    // The end is trimmed first; in an all-blank string it reaches 0, start stays 0 and the result
    // is empty.
    size_t end = str.length();
    while (end > 0 && isWhiteSpace(str[end - 1])) end--;
    size_t start = 0;
    while (start < end && isWhiteSpace(str[start])) start++;
    return str.substr(start, end - start);
}
