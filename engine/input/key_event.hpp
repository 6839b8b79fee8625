#pragma once

#include <functional>
#include <string>

namespace sw {

enum class KeyPhase { down, up };

// "down", "up".
const char* keyPhaseName(KeyPhase phase);

// A hardware key. Names: "back" (Escape, and Android's back key), "volumeUp", "volumeDown";
// any other key by SDL's key name ("Return", "A", "F1", ...).
struct KeyEvent {
    std::string name;
    KeyPhase phase = KeyPhase::down;
};

// Returns true to consume the key; an unconsumed key is left to the system (volume keys).
using KeyHandler = std::function<bool(const KeyEvent&)>;

} // namespace sw
