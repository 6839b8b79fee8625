#pragma once

// The game screen scene. This file stands in for the scene until the game screen is built.

namespace sw::client {

// The scene's body, run once when the app first goes to "scn_gamescreen".
void scnGamescreen();
// Fetches the game's status and shows the game screen from it.
void laatsteStatusUpdate();
// Tears the game screen down; it is gone 1300 ms after the call.
void killGameScreen();

} // namespace sw::client
