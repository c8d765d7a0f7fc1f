// win32input.cpp: the graphics window's mouse, key and focus messages,
// reported to the core in the order they arrive; what they mean is the
// core's. Graphics thread.
#include <cstring>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/win32/win32backend.h"

namespace pcgraphics {

namespace {

struct NamedKey {
    WPARAM virtualKey;
    int keyCode;
    bool typesCharacter;
};

// Keys that are no printable character.
const NamedKey NAMED_KEYS[] = {
    {VK_BACK, keycode::BACKSPACE, true},     {VK_TAB, keycode::TAB, true},
    {VK_RETURN, keycode::ENTER, true},       {VK_ESCAPE, keycode::ESCAPE, true},
    {VK_DELETE, keycode::DELETE_CHAR, true}, {VK_LEFT, keycode::LEFT_ARROW, false},
    {VK_RIGHT, keycode::RIGHT_ARROW, false}, {VK_UP, keycode::UP_ARROW, false},
    {VK_DOWN, keycode::DOWN_ARROW, false},   {VK_HOME, keycode::HOME, false},
    {VK_END, keycode::END, false},           {VK_PRIOR, keycode::PAGE_UP, false},
    {VK_NEXT, keycode::PAGE_DOWN, false},
};

int currentModifiers() {
    int modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= modifier::SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= modifier::CONTROL;
    if (GetKeyState(VK_MENU) < 0) modifiers |= modifier::ALT;
    return modifiers;
}

// The key's code: the character it types with Shift and Caps Lock applied
// but not Control ('a' for Ctrl+A, as on the other systems), when that is
// printable Latin-1; else one of the named keys; else nothing.
KeyMeaning translateKey(WPARAM virtualKey, UINT scanCode) {
    for (const NamedKey& k : NAMED_KEYS) {
        if (k.virtualKey == virtualKey) return KeyMeaning{k.keyCode, k.typesCharacter};
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) {
        return KeyMeaning{keycode::F1 + static_cast<int>(virtualKey - VK_F1), false};
    }
    BYTE state[256];
    if (!GetKeyboardState(state)) return KeyMeaning{0, false};
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
    state[VK_MENU] = state[VK_LMENU] = state[VK_RMENU] = 0;
    wchar_t typed[4] = {0};
    // Flag 4: leave the keyboard's dead-key state alone.
    int n = ToUnicode(static_cast<UINT>(virtualKey), scanCode, state, typed, 4, 4);
    if (n != 1) return KeyMeaning{0, false};
    unsigned c = typed[0];
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return KeyMeaning{static_cast<int>(c), true};
    return KeyMeaning{0, false};
}

// The scan code with its extended bit tells the keys apart (the two Enter keys).
unsigned int hardwareKey(LPARAM lParam) {
    return static_cast<unsigned int>((lParam >> 16) & 0x1FF);
}

void reportMouse(MouseMessage message, LPARAM lParam) {
    // The position's two halves, as unsigned numbers.
    double x = static_cast<double>(lParam & 0xFFFF);
    double y = static_cast<double>((lParam >> 16) & 0xFFFF);
    reportPointer(message, x, y);
}

}  // namespace

bool handleInputMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE: reportMouse(MouseMessage::Move, lParam); return true;
    case WM_LBUTTONDOWN: reportMouse(MouseMessage::LeftDown, lParam); return true;
    case WM_LBUTTONUP: reportMouse(MouseMessage::LeftUp, lParam); return true;
    case WM_MBUTTONDOWN: reportMouse(MouseMessage::MiddleDown, lParam); return true;
    case WM_MBUTTONUP: reportMouse(MouseMessage::MiddleUp, lParam); return true;
    case WM_RBUTTONDOWN: reportMouse(MouseMessage::RightDown, lParam); return true;
    case WM_RBUTTONUP: reportMouse(MouseMessage::RightUp, lParam); return true;
    case WM_KEYDOWN:
        return reportKeyPress(hardwareKey(lParam), translateKey(wParam, hardwareKey(lParam)), currentModifiers());
    case WM_KEYUP: return reportKeyRelease(hardwareKey(lParam), currentModifiers());
    case WM_SYSKEYDOWN:
        // F10 alone is a key of the program's; with Alt the keys are the
        // window's (Alt+F opens File, Alt+F4 asks to close).
        if (wParam == VK_F10 && GetKeyState(VK_MENU) >= 0) {
            return reportKeyPress(hardwareKey(lParam), translateKey(wParam, hardwareKey(lParam)), currentModifiers());
        }
        return false;
    case WM_SYSKEYUP:
        if (wParam == VK_F10) return reportKeyRelease(hardwareKey(lParam), currentModifiers());
        return false;
    case WM_KILLFOCUS: reportKeyboardLost(); return false;
    case WM_CHAR: return true;  // typed characters came with their key
    default: return false;
    }
}

}  // namespace pcgraphics
