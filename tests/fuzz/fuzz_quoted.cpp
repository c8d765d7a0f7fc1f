// fuzz_quoted: readQuotedString over any text, token after token, and the
// written form of any string, which must read back unchanged.
#include <cstdint>
#include <sstream>
#include <string>

#include "runtime/error.h"
#include "text/quoted.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    applicationStarted = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    std::istringstream in(text);
    try {
        std::string token;
        // Each read consumes at least one character, so this ends.
        for (std::size_t reads = 0; reads <= size && in; ++reads) readQuotedString(in, token);
    } catch (const ErrorException&) {
        // Unterminated strings are reported, which is all we ask.
    }

    std::ostringstream written;
    writeQuotedString(written, text);
    std::istringstream back(written.str());
    std::string read;
    readQuotedString(back, read);
    if (read != text) __builtin_trap();
    return 0;
}
