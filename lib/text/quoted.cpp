// quoted.cpp: the quoted text form of strings on streams.
#include "text/quoted.h"

#include "runtime/error.h"


const std::string TOKEN_DELIMITERS = ",:)}]\n";

namespace {

// The escapes written for the first nine rows; single quote is written plain.
const char* escapeFor(unsigned char c) {
    switch (c) {
    case 7: return "\\a";
    case 8: return "\\b";
    case 9: return "\\t";
    case 10: return "\\n";
    case 11: return "\\v";
    case 12: return "\\f";
    case 13: return "\\r";
    case '"': return "\\\"";
    case '\\': return "\\\\";
    default: return nullptr;
    }
}

bool isPrintable(unsigned char c) {
    return c >= 0x20 && c <= 0x7E;
}

bool isWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void writeOctal(std::ostream& os, unsigned char c) {
    char digits[4];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + c % 8);
        c = static_cast<unsigned char>(c / 8);
    } while (c != 0);
    os.put('\\');
    while (count > 0) os.put(digits[--count]);
}

// The character a backslash and c stand for, outside numeric escapes.
char unescape(char c) {
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 't': return '\t';
    case 'n': return '\n';
    case 'v': return '\v';
    case 'f': return '\f';
    case 'r': return '\r';
    default: return c;  // double quote, single quote, backslash, anything else
    }
}

int digitValue(int c, int base) {
    int value;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else {
        return -1;
    }
    return value < base ? value : -1;
}

char readChar(std::istream& is) {
    char c;
    if (!is.get(c)) error("Unterminated string");
    return c;
}

// The digits of a numeric escape, starting with `first` (already read for
// octal, the character after the "x" for hexadecimal, which is read here).
char readNumericEscape(std::istream& is, int base, char quote, int first) {
    unsigned value = 0;
    int c = first;
    while (true) {
        if (c == EOF) c = static_cast<unsigned char>(readChar(is));
        int digit = c == static_cast<unsigned char>(quote) ? -1 : digitValue(c, base);
        if (digit < 0) {
            is.putback(static_cast<char>(c));
            break;
        }
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        c = EOF;
    }
    return static_cast<char>(value & 0xFF);
}

}  // namespace

std::ostream& writeQuotedString(std::ostream& os, const std::string& s) {
    os.put('"');
    bool afterOctal = false;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (const char* escape = escapeFor(c)) {
            os << escape;
            afterOctal = false;
        } else if (isPrintable(c) && !(afterOctal && c >= '0' && c <= '7')) {
            os.put(ch);
            afterOctal = false;
        } else {
            // A digit right after an octal escape would be read as part of it.
            writeOctal(os, c);
            afterOctal = true;
        }
    }
    os.put('"');
    return os;
}

std::istream& readQuotedString(std::istream& is, std::string& s) {
    s.clear();
    char c;
    do {
        if (!is.get(c)) return is;
    } while (isWhiteSpace(static_cast<unsigned char>(c)));

    if (c != '"' && c != '\'') {
        s += c;
        size_t trimmedLength = 1;
        // peek rather than get, so that a token ending with the input leaves
        // the stream at its end but not failed.
        while (true) {
            int next = is.peek();
            if (next == EOF) break;
            if (TOKEN_DELIMITERS.find(static_cast<char>(next)) != std::string::npos) break;
            is.get();
            s += static_cast<char>(next);
            if (!isWhiteSpace(next)) trimmedLength = s.length();
        }
        s.resize(trimmedLength);
        return is;
    }

    const char quote = c;
    std::string value;
    while (true) {
        char ch = readChar(is);
        if (ch == quote) break;
        if (ch == '\\') {
            char escaped = readChar(is);
            if (escaped >= '0' && escaped <= '9') {
                ch = readNumericEscape(is, 8, quote, static_cast<unsigned char>(escaped));
            } else if (escaped == 'x') {
                ch = readNumericEscape(is, 16, quote, EOF);
            } else {
                ch = unescape(escaped);
            }
        }
        value += ch;
    }
    s = value;
    return is;
}
