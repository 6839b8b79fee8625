#pragma once

// The tour's gate. A control asks it whether it may act and tells it what it did; the guided
// tour (scn_gamescreen/tutorial/) stands behind it and alone decides what follows, so no
// control knows the tour's steps:
//
//     if (!tourLaat("numpad", toets)) return;   // the tour holds this key now
//     ...
//     tourMeld("numpad.cijfer", toets);         // the tour may move its hand, or step on
//
// `vrij` is the control's own answer, without the tour: the game screen's controls pass
// `actiesMogelijk()`, which the tour may overrule either way (it opens the one control of its
// step while the rest are held, and holds what it does not want). The tour also answers a few
// questions that are not a touch: "bediening.terug" (may a closing screen give the controls
// back), "status.verversen" (may the game screen refresh itself) and "reis.beschut" (is this
// trip the tour's, sheltered from events; asked with `vrij` false).
//
// Without a tour behind it (no start installed one) every control gets its own answer and
// nothing is told.

#include <functional>
#include <string_view>

namespace sw::client {

struct TourPoort {
    // Whether control `bediening` (with its number, e.g. a key) may act now; `vrij` is what
    // the control would answer itself.
    std::function<bool(std::string_view bediening, int nummer, bool vrij)> laat;
    // What a control did.
    std::function<void(std::string_view gebeurtenis, int nummer)> meld;
};

// Installed once at start-up, for the running app.
void zetTourPoort(TourPoort poort);

bool tourLaat(std::string_view bediening, int nummer = 0, bool vrij = true);
void tourMeld(std::string_view gebeurtenis, int nummer = 0);

} // namespace sw::client
