#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace sw {

class Object;

enum class TouchPhase { began, moved, ended };

// "began", "moved", "ended".
const char* phaseName(TouchPhase phase);
// The phase of a name as above; nothing for an unknown name.
std::optional<TouchPhase> phaseFromName(std::string_view name);

// One phase of a touch, as a listener receives it.
struct TouchEvent {
    TouchPhase phase = TouchPhase::began;
    // Screen pixels.
    float x = 0.0f;
    float y = 0.0f;
    // The object whose listener is being called.
    std::shared_ptr<Object> target;
};

} // namespace sw
