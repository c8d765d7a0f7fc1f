/// \file
/// strutil.h: conversions between numbers and text, case mapping, comparisons
/// and trimming. Characters are bytes classified by the classic locale: only
/// ASCII letters change case, only blank, tab, line feed, vertical tab, form
/// feed and carriage return are white space.
#ifndef VELLO_TEXT_STRUTIL_H
#define VELLO_TEXT_STRUTIL_H

#include <string>

/// Decimal text of n ("-12", "0").
std::string integerToString(int n);

/// The int that the whole of s spells, white space around it allowed ("012" is
/// 12). Otherwise calls error with "stringToInteger: Illegal integer format (" + s + ")".
int stringToInteger(std::string s);

/// Default stream formatting with upper-case exponents ("0.1", "3.14159", "1E+20").
std::string realToString(double d);

/// The double that the whole of s spells. Otherwise calls error with
/// "stringToReal: Illegal floating-point format (" + s + ")".
double stringToReal(std::string s);

/// A copy of s with ASCII letters in upper case.
std::string toUpperCase(std::string s);
/// A copy of s with ASCII letters in lower case.
std::string toLowerCase(std::string s);

/// Same length and equal after lower-casing every character.
bool equalsIgnoreCase(std::string s1, std::string s2);

/// Whether str begins with prefix, case-sensitive; an empty prefix always matches.
bool startsWith(std::string str, std::string prefix);
/// Whether str begins with the character prefix.
bool startsWith(std::string str, char prefix);
/// Whether str ends with suffix, case-sensitive; an empty suffix always matches.
bool endsWith(std::string str, std::string suffix);
/// Whether str ends with the character suffix.
bool endsWith(std::string str, char suffix);

/// s without leading and trailing white space.
std::string trim(std::string str);

#endif
