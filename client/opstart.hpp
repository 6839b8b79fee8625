#pragma once

// The start of the game, the one file above every scene: it makes the App (app.hpp: the
// assets, the language, the settings and every shared value), then installs what only a
// whole game has: the hardware key and life-cycle handlers and the four scenes, and goes to
// config.eersteScene ("" goes nowhere, for tests of single widgets).
//
//     auto spel = startSpel(engine, standaardConfig());
//
// Throws AssetError for a missing or unreadable asset. A start that fails leaves the engine
// holding nothing of the half-built game. The engine must outlive the App, and must not run
// another frame once it is gone.

#include "app.hpp"

#include <memory>

namespace sw::client {

std::unique_ptr<App> startSpel(Engine& engine, AppConfig config);

} // namespace sw::client
