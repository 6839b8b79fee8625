#include "input/key_event.hpp"

namespace sw {

const char* keyPhaseName(KeyPhase phase) {
    return phase == KeyPhase::down ? "down" : "up";
}

} // namespace sw
