// messagebox.h: modal message boxes, shown by whatever the graphics layer installs.
// Without a hook (console-only programs, no display) the caption and text go to
// standard error and nothing blocks.
#ifndef VELLO_RUNTIME_MESSAGEBOX_H
#define VELLO_RUNTIME_MESSAGEBOX_H

#include <string>

enum class MessageBoxIcon { None, Information, Warning, Error };

// Shows a modal box and returns when it is dismissed; returns false when it
// could not be shown (no display), in which case the caller's fallback runs.
using MessageBoxHook = bool (*)(const std::string& caption, const std::string& text, MessageBoxIcon icon);

// Installs the box the graphics layer provides; nullptr removes it.
void setMessageBoxHook(MessageBoxHook hook);

// Shows a box through the hook, or writes "caption: text" to standard error.
// The box reads caption and text as UTF-8 when they are valid UTF-8, else as
// Latin-1 bytes; standard error gets the bytes as they are.
void showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon);

// Shows a box through the hook; false, with nothing written, when there is no
// hook or it could not show one. For a caller that wrote the text already.
bool tryMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon);

#endif
