// inputsink.cpp: the installed sink, and the one used before there is any. Any thread.
#include "graphics/pcgraphics/inputsink.h"

#include <atomic>

namespace pcgraphics {

namespace {

void dropEvent(const InputEvent&) {}
void dropEnd(const std::string&, bool) {}
void dropReason(const std::string&) {}
void doNothing() {}
void dropFlag(bool) {}
void dropTimer(int) {}
bool wantsNothing() {
    return false;
}

const InputSink NO_SINK = {dropEvent, dropEnd, doNothing, dropReason, doNothing, dropFlag, dropTimer, wantsNothing};

// Constant-initialised, so an installer running in any static initialiser finds it.
std::atomic<const InputSink*> installed{nullptr};

}  // namespace

InputEvent InputEvent::mouse(MouseAction action, double x, double y) {
    return InputEvent{Kind::Mouse, static_cast<int>(action), x, y, 0, 0, 0};
}

InputEvent InputEvent::key(KeyAction action, int keyCode, int modifiers) {
    return InputEvent{Kind::Key, static_cast<int>(action), 0, 0, keyCode, modifiers, 0};
}

InputEvent InputEvent::timer(int timerId) {
    return InputEvent{Kind::Timer, 0, 0, 0, 0, 0, timerId};
}

InputEvent InputEvent::windowClosing() {
    return InputEvent{Kind::WindowClosing, 0, 0, 0, 0, 0, 0};
}

void installInputSink(const InputSink* sink) {
    installed.store(sink);
}

const InputSink& inputSink() {
    const InputSink* sink = installed.load();
    return sink != nullptr ? *sink : NO_SINK;
}

}  // namespace pcgraphics
