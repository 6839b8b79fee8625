#pragma once

// The visit button of the status panel: it opens the place of the district the player is in
// (plaatsen.hpp), while the controls act, or at the tour's step at the bank.

#include "display/sprite.hpp"

#include <memory>

namespace sw::client {

// Makes `knop` the visit button: it acts while the controls do, or when the tour opens it.
void maakBezoekKnop(const std::shared_ptr<Sprite>& knop);
// Opens the place of district `wijk` (nothing in a district without one).
void bezoekPlaats(int wijk);

} // namespace sw::client
