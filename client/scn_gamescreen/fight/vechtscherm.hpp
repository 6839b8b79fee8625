#pragma once

// The fight screen. This file holds what the game screen needs of it until it is built.

namespace sw::client {

// Opens the fight screen over the game screen for the running fight.
void showVechtScherm();

} // namespace sw::client
