// headless.cpp: the headless backend: the image without a window. Tests
// that need no screen use it, and the platform falls back to it when no
// window can be opened; drawing, sizes and colours behave as with a window.
// Main thread; it links no toolkit, and starts no thread but the one of its
// timers (headlesstimers.h).
#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/headless/headlesstimers.h"

namespace pcgraphics {

namespace {

StartResult start(int, int, const std::string&) {
    return StartResult::Started;
}
void stop() {}
void setVisible(bool) {}
void setTitle(const std::string&) {}
bool flush() {
    return false;
}
bool showMessageBox(const std::string&, const std::string&, MessageBoxIcon) {
    return false;
}
void copyToClipboard(const ImageSnapshot&) {}
std::string askSaveFile() {
    return "";
}
ThreadState threadState() {
    return ThreadState::NotStarted;
}

const Backend HEADLESS = {
    start,       stop,        setVisible,         setTitle,         flush, showMessageBox, copyToClipboard,
    askSaveFile, threadState, startHeadlessTimer, stopHeadlessTimer};

}  // namespace

const Backend& headlessBackend() {
    return HEADLESS;
}

}  // namespace pcgraphics
