// win32main.cpp: the process entry on Windows. Programs are of the GUI
// subsystem (-mwindows), so WinMain is the entry; it hands over to the
// library's entry at once with the instance handle and the C runtime's
// arguments. Main thread.
#include <windows.h>

#include <cstdlib>

#include "runtime/entry.h"
#include "runtime/messagebox.h"

namespace {

UINT iconStyle(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Information: return MB_ICONINFORMATION;
    case MessageBoxIcon::Warning: return MB_ICONWARNING;
    case MessageBoxIcon::Error: return MB_ICONERROR;
    case MessageBoxIcon::None: break;
    }
    return 0;
}

// The system's own box, until the graphics layer installs the one its
// thread shows. A box that cannot be made (no desktop; Wine without a
// display answers -1) leaves the caller's fallback to standard error.
bool showSystemMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    UINT style = MB_OK | MB_TOPMOST | MB_SETFOREGROUND | iconStyle(icon);
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), style) > 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    setMessageBoxHook(showSystemMessageBox);
    return runVelloProgram(__argc, __argv, instance);
}
