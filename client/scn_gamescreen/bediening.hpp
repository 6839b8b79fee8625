#pragma once

// Whether the game's controls may act: the shared gate that every control of the game screen
// asks (passing it to the tour's gate, tourpoort.hpp, where the tour may open one of them).

namespace sw::client {

// Whether the game controls act now (actiesMogelijk).
bool actiesMogelijk();

} // namespace sw::client
