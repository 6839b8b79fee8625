#pragma once

// The guided tour's driver: its overlay, its lines and the hand pointer that shows where to
// touch. This file holds what the game screen's controls need of it until the tour is built.

#include "display/image.hpp"

#include <memory>

namespace sw::client {

struct TutorialStaat {
    // The hand pointer while one is shown; the controls move it at their steps.
    std::shared_ptr<Image> handPointer;
};

TutorialStaat& tutorialStaat();

// Opens the tour's overlay (the game screen calls it 1000 ms after a new game is shown).
void showIntroduction();
// Ends a running tutorial at once: its overlay, pointers and timers go.
void stopIntro();
// Removes the hand pointer if one is shown.
void verwijderHandPointer();

} // namespace sw::client
