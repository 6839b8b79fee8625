#pragma once

// The visit button's place screens. This file holds what the status panel needs of them
// until they are built.

#include "input/touch_event.hpp"

namespace sw::client {

// The visit button's touch handler: opens the place of the district the player is in.
bool ontouchKnopBezoek(const TouchEvent& event);

} // namespace sw::client
