// windowpolicy.cpp: the window's policy, toolkit-free: what the backend's
// reports mean and what the menu commands do. Runs on the graphics thread
// (the backend reports from there), so the commands' dialogs are the
// backend's own, run inside its loop.
#include "graphics/pcgraphics/windowpolicy.h"

#include <mutex>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/imagefile.h"
#include "graphics/pcgraphics/inputsink.h"
#include "graphics/pcgraphics/inputstate.h"
#include "graphics/pcgraphics/platform.h"
#include "runtime/messagebox.h"
#include "runtime/shutdown.h"

namespace pcgraphics {

namespace {

// The keys of the open window; under `lock`, as a new window resets them
// from the main thread.
struct Keys {
    std::mutex lock;
    KeyTracker tracker;
};

Keys& keys() {
    static Keys* k = new Keys;
    return *k;
}

// Publishes the keys now held (for isKeyDown) and queues the events;
// whether there were any.
bool enqueueKeys(const std::vector<InputEvent>& events, const KeyTracker& tracker) {
    if (events.empty()) return false;
    setKeysDown(tracker.heldCodes());
    for (const InputEvent& e : events) inputSink().enqueue(e);
    return true;
}

}  // namespace

const MenuItem MENU_ITEMS[] = {
    {true, "&File", MenuCommand::SavePicture},
    {false, "&Save picture...", MenuCommand::SavePicture},
    {false, nullptr, MenuCommand::SavePicture},
    {false, "E&xit", MenuCommand::Exit},
    {true, "&Edit", MenuCommand::CopyToClipboard},
    {false, "&Copy image to clipboard", MenuCommand::CopyToClipboard},
    {true, "&Help", MenuCommand::About},
    {false, "&About Tamsel Libraries...", MenuCommand::About},
    {false, "&System and environment info...", MenuCommand::SystemInfo},
};
const int MENU_ITEM_COUNT = sizeof MENU_ITEMS / sizeof MENU_ITEMS[0];

void resetWindowPolicy() {
    Keys& k = keys();
    std::lock_guard<std::mutex> guard(k.lock);
    k.tracker = KeyTracker();
}

void savePictureFromMenu() {
    std::string path = activeBackend().askSaveFile();
    if (path.empty()) return;
    // Written beside the target and renamed over it, so a failure keeps the
    // old file, and a pipe of that name is refused instead of opened.
    if (!saveImageFile(path, ImageFileFormat::Bmp).written) {
        showMessageBox("VelloLib application", "Error writing to file.", MessageBoxIcon::Error);
    }
}

void copyImageFromMenu() {
    ImageSnapshot shot = snapshotImage();
    if (shot.isEmpty()) return;
    activeBackend().copyToClipboard(shot);
}

void exitFromMenu() {
    // The window's last picture first, as its repaint would show it.
    if (currentWindow() != nullptr) flushDirtyRegion();
    shutdownGraphics();
    exitProgram(0);
}

// --- backend.h: the reports -------------------------------------------------------

void reportPointer(MouseMessage message, double x, double y) {
    handleMouseMessage(message, x, y);
}

bool reportKeyPress(unsigned int hardwareKey, KeyMeaning meaning, int modifiers) {
    Keys& k = keys();
    std::lock_guard<std::mutex> guard(k.lock);
    return enqueueKeys(k.tracker.press(hardwareKey, meaning, modifiers), k.tracker);
}

bool reportKeyRelease(unsigned int hardwareKey, int modifiers) {
    Keys& k = keys();
    std::lock_guard<std::mutex> guard(k.lock);
    return enqueueKeys(k.tracker.release(hardwareKey, modifiers), k.tracker);
}

void reportKeyboardLost() {
    Keys& k = keys();
    std::lock_guard<std::mutex> guard(k.lock);
    enqueueKeys(k.tracker.releaseAll(0), k.tracker);
}

// A program that never looks at window events would never notice, so it
// ends as with File > Exit; one that does is told, the window stays, and the
// program decides.
void reportCloseRequest() {
    if (!inputSink().windowEventsWanted()) exitFromMenu();
    inputSink().enqueue(InputEvent::windowClosing());
}

void reportMenuCommand(MenuCommand command) {
    switch (command) {
    case MenuCommand::SavePicture: savePictureFromMenu(); break;
    case MenuCommand::Exit: exitFromMenu();
    case MenuCommand::CopyToClipboard: copyImageFromMenu(); break;
    case MenuCommand::About:
    case MenuCommand::SystemInfo: break;  // these two do nothing
    }
}

void reportTimerTick(int timerId) {
    inputSink().enqueue(InputEvent::timer(timerId));
}

void reportWindowGone() {
    inputSink().endInput(WINDOW_CLOSED, false);
}

}  // namespace pcgraphics
