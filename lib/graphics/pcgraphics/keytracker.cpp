// keytracker.cpp: the press/release pairing.
#include "graphics/pcgraphics/keytracker.h"

namespace pcgraphics {

// Keeps one map, held, from hardware key to the code of its first press: press fills it, release
// and releaseAll empty it, so a release needs only the key number.
std::vector<InputEvent> KeyTracker::press(unsigned int hardwareKey, KeyMeaning meaning, int modifiers) {
    std::vector<InputEvent> events;
    // Code 0 leaves before the lookup, so a key already held stays held.
    if (meaning.keyCode == 0) return events;
    std::map<unsigned int, int>::iterator it = held.find(hardwareKey);
    if (it != held.end()) {
        // Auto-repeat keeps the code of the first press, whatever Shift did since.
        meaning.keyCode = it->second;
    } else {
        held[hardwareKey] = meaning.keyCode;
    }
    // If key 38 gave 97 first and now means 65, this still reports 97.
    events.push_back(InputEvent::key(KeyAction::Pressed, meaning.keyCode, modifiers));
    if (meaning.typesCharacter) events.push_back(InputEvent::key(KeyAction::Typed, meaning.keyCode, modifiers));
    return events;
}

std::vector<InputEvent> KeyTracker::release(unsigned int hardwareKey, int modifiers) {
    std::vector<InputEvent> events;
    std::map<unsigned int, int>::iterator it = held.find(hardwareKey);
    if (it == held.end()) return events;
    // Reads the code before erase makes the iterator invalid.
    events.push_back(InputEvent::key(KeyAction::Released, it->second, modifiers));
    held.erase(it);
    return events;
}

std::vector<InputEvent> KeyTracker::releaseAll(int modifiers) {
    std::vector<InputEvent> events;
    // Goes by ascending hardware key number, not by order of pressing.
    for (const auto& key : held) events.push_back(InputEvent::key(KeyAction::Released, key.second, modifiers));
    held.clear();
    return events;
}

std::vector<int> KeyTracker::heldCodes() const {
    std::vector<int> codes;
    for (const auto& key : held) codes.push_back(key.second);
    return codes;
}

}  // namespace pcgraphics
