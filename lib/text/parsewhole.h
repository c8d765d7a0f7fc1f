// parsewhole.h: reading one whole value from a text, shared by the number
// conversions and the console readers so both accept exactly the same texts.
// Internal to the text library.
#ifndef VELLO_TEXT_PARSEWHOLE_H
#define VELLO_TEXT_PARSEWHOLE_H

#include <locale>
#include <sstream>
#include <string>

namespace detail {

// The whole of text must be one value of T, white space around it allowed;
// read on the classic locale.
template <typename T>
bool parseWhole(const std::string& text, T& value) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream >> value;
    if (stream.fail()) return false;
    stream >> std::ws;
    return stream.eof();
}

}  // namespace detail

#endif
