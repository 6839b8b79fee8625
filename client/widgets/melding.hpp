#pragma once

// Notices: one-line messages near the bottom of the screen that tell the player what happened
// without stopping the game (a price event, what a rival or the loan shark's men took, a game
// that changed on another device). They take no touches and cover no control for long: each
// fades after meldingDuurMs, and a newer one comes in below the older ones.
//
//     toonMelding(lang().tekst("melding_beroofd", {naam, formatGetal(bedrag)}));

#include "display/group.hpp"
#include "time/timer_group.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sw::client {

struct MeldingStaat {
    // The notices shown, oldest first, each a band with its text, in the alert layer.
    std::vector<std::shared_ptr<Group>> regels;
    TimerGroup timers;

    MeldingStaat();
};

MeldingStaat& meldingStaat();

// How long a notice stays, and the fade at its end.
inline constexpr long long meldingDuurMs = 7000;
inline constexpr long long meldingVervaagMs = 400;
// At most this many at once; a new one pushes the oldest out.
inline constexpr std::size_t maxMeldingen = 3;

// Shows `tekst` (one line, shrunk to fit the band); an empty text shows nothing.
void toonMelding(const std::string& tekst);
// Removes every notice at once (the game screen goes).
void wisMeldingen();

} // namespace sw::client
