#pragma once

// Whether the game's controls may act: the shared gate that every control of the game screen
// asks, and the tour's step.

namespace sw::client {

// Whether the game controls act now (actiesMogelijk).
bool actiesMogelijk();
// Whether the tutorial is at this step.
bool opIntroStap(int stap);

} // namespace sw::client
