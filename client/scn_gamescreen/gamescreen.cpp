/*
 * Gives the scene's three entry points empty bodies, so calling them does nothing.
 */
#include "scn_gamescreen/gamescreen.hpp"

namespace sw::client {

void scnGamescreen() {}

void laatsteStatusUpdate() {}

void killGameScreen() {}

} // namespace sw::client
