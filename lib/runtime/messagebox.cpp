// messagebox.cpp: message boxes through the graphics layer's hook, or standard error.
#include "runtime/messagebox.h"

#include <atomic>
#include <iostream>

namespace {
// Null until a hook is installed, so an early tryMessageBox returns false.
std::atomic<MessageBoxHook> installedHook{nullptr};
}

void setMessageBoxHook(MessageBoxHook hook) {
    installedHook.store(hook);
}

bool tryMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // removes the hook in between.
    MessageBoxHook hook = installedHook.load();
    return hook != nullptr && hook(caption, text, icon);
}

void showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    if (tryMessageBox(caption, text, icon)) return;
    std::cerr << caption << ": " << text << std::endl;
}
