#include "scn_gamescreen/places/bezoek.hpp"

namespace sw::client {

bool ontouchKnopBezoek(const TouchEvent&) {
    return true;
}

} // namespace sw::client
