#pragma once

// The visit button of the status panel: it opens the place of the district the player is in
// (plaatsen.hpp), while the controls act, or at the tour's step at the bank.

#include "input/touch_event.hpp"

namespace sw::client {

// The visit button's touch handler: acts while actiesMogelijk, or at tutorial step 14.
bool ontouchKnopBezoek(const TouchEvent& event);
// Opens the place of district `wijk` (nothing in a district without one).
void bezoekPlaats(int wijk);

} // namespace sw::client
