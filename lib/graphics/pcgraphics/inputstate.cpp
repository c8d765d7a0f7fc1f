// inputstate.cpp: the held keys and the pointer under one lock, written by
// the graphics thread and read by the program's thread.
#include "graphics/pcgraphics/inputstate.h"

#include <algorithm>
#include <mutex>

#include "graphics/pcgraphics/platform.h"

namespace pcgraphics {

namespace {

// Invariant: keysDown is sorted; x and y are both -1 (no position yet) or a
// pixel of the width x height area.
struct InputState {
    std::mutex lock;
    std::vector<int> keysDown;
    int width = 0;
    int height = 0;
    double x = -1;
    double y = -1;
    bool buttonsDown = false;
};

InputState& input() {
    static InputState* state = new InputState;
    return *state;
}

}  // namespace

void setKeysDown(const std::vector<int>& keyCodes) {
    std::vector<int> sorted = keyCodes;
    std::sort(sorted.begin(), sorted.end());
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keysDown.swap(sorted);
}

void setPointer(double x, double y) {
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!(x >= 0 && y >= 0 && x < s.width && y < s.height)) return;
    s.x = x;
    s.y = y;
}

void setMouseButtonsDown(bool down) {
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    s.buttonsDown = down;
}

void resetInputState(int width, int height) {
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keysDown.clear();
    s.width = width;
    s.height = height;
    s.x = -1;
    s.y = -1;
    s.buttonsDown = false;
}

void releaseHeldInput() {
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keysDown.clear();
    s.buttonsDown = false;
}

// --- platform.h: key and mouse state ---

bool isKeyDown(int keyCode) {
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    return std::binary_search(s.keysDown.begin(), s.keysDown.end(), keyCode);
}

double mouseX() {
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.x;
}

double mouseY() {
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.y;
}

bool isMouseButtonDown() {
    InputState& s = input();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.buttonsDown;
}

}  // namespace pcgraphics
