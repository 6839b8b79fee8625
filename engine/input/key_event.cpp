#include "input/key_event.hpp"

namespace sw {

const char* keyPhaseName(KeyPhase phase) {
    return phase == KeyPhase::down ? "down" : "up";
}

KeyEvent keyEventNamed(const std::string& name, KeyPhase phase) {
    if (name == "back" || name == "volumeUp" || name == "volumeDown") return {name, phase, ""};
    if (name == "Escape" || name == "AC Back") return {"back", phase, name};
    if (name == "VolumeUp") return {"volumeUp", phase, name};
    if (name == "VolumeDown") return {"volumeDown", phase, name};
    return {name, phase, name};
}

} // namespace sw
