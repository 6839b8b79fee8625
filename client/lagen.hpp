#pragma once

// The stage's fixed layers, lowest first. What lies above what is decided here once, not by
// the order in which screens happen to be built: an alert opened before the fight screen
// still covers it, and the wait clock is always on top.
//
//     auto groep = newGroup(laag(Laag::overlays));

#include "display/group.hpp"

#include <array>
#include <cstddef>
#include <memory>

namespace sw {
class Engine;
}

namespace sw::client {

enum class Laag : std::size_t {
    // The front scenes and the game screen (map, panels).
    scherm,
    // Keyboard, keypad, places and the fight.
    overlays,
    tutorial,
    alerts,
    wachtklok,
};
inline constexpr std::size_t aantalLagen = 5;

using Lagen = std::array<std::shared_ptr<Group>, aantalLagen>;

// Creates the layers on the engine's stage, lowest first.
Lagen maakLagen(Engine& engine);
// A layer of the running app.
Group& laag(Laag welke);

} // namespace sw::client
