/*
 * Converts touch phases to text names and back, matching the three spellings exactly, case
 * included.
 */
#include "input/touch_event.hpp"

namespace sw {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::began:
        return "began";
    case TouchPhase::moved:
        return "moved";
    case TouchPhase::ended:
        return "ended";
    }
    // Reached only by a value outside the three enumerators; phaseFromName() does not accept this
    // word.
    return "unknown";
}

std::optional<TouchPhase> phaseFromName(std::string_view name) {
    if (name == "began") return TouchPhase::began;
    if (name == "moved") return TouchPhase::moved;
    if (name == "ended") return TouchPhase::ended;
    return std::nullopt;
}

} // namespace sw
