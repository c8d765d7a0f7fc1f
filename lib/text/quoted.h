/// \file
/// quoted.h: the text form of string values on streams, which survives being
/// embedded in lists and maps, and the generic value reader and writer built on it.
///
/// Written form: always double quotes; bell, backspace, tab, line feed, vertical
/// tab, form feed, carriage return, double quote and backslash as backslash
/// escapes (\\a \\b \\t \\n \\v \\f \\r \\\" \\\\); other non-printable bytes as a backslash
/// and the byte in octal without leading zeros ("\1", "\310"). Because an octal
/// escape takes every digit that follows, a digit 0-7 directly after an octal
/// escape is written as an octal escape too, so every string reads back unchanged.
#ifndef VELLO_TEXT_QUOTED_H
#define VELLO_TEXT_QUOTED_H

#include <istream>
#include <ostream>
#include <string>

/// The delimiters that end a bare token: ",:)}]" and line feed.
extern const std::string TOKEN_DELIMITERS;

/// Writes s in double quotes with the escapes above; returns os.
std::ostream& writeQuotedString(std::ostream& os, const std::string& s);

/// Reads a string quoted with double or single quotes (escapes decoded, also
/// octal "\101" and hexadecimal "\x41"), or else a bare token up to the next
/// delimiter, which stays in the stream; trailing white space of a bare token is
/// dropped. Leaves s empty and the stream failed when only white space is left.
/// Input ending inside quotes calls error with "Unterminated string".
std::istream& readQuotedString(std::istream& is, std::string& s);

/// Writes a value of any type through its own stream operator; returns os.
template <typename T>
std::ostream& writeGenericValue(std::ostream& os, const T& value) {
    return os << value;
}
/// Writes a string in the quoted form of writeQuotedString; returns os.
inline std::ostream& writeGenericValue(std::ostream& os, const std::string& value) {
    return writeQuotedString(os, value);
}

/// Reads a value of any type through its own stream operator; returns is.
template <typename T>
std::istream& readGenericValue(std::istream& is, T& value) {
    return is >> value;
}
/// Reads a string as readQuotedString does; returns is.
inline std::istream& readGenericValue(std::istream& is, std::string& value) {
    return readQuotedString(is, value);
}

#endif
