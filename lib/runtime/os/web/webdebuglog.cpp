// webdebuglog.cpp: the debugger's output in the browser: the developer
// tools' console at its debug level, never the page's console panel. Any thread.
#include "runtime/os/systemprocess.h"

// The browser's side (webconsole.js).
extern "C" void velloWebDebugLog(const char* text);

namespace os {

void writeDebugLog(const std::string& text) {
    velloWebDebugLog(text.c_str());
}

}  // namespace os
