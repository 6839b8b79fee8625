#pragma once

// The tour's gate. A control asks it whether it may act and tells it what it did; the guided
// tour (scn_gamescreen/tutorial/) stands behind it and alone decides what follows, so no
// control knows the tour's steps:
//
//     if (!tourLaat("numpad", toets)) return;   // the tour holds this key now
//     ...
//     tourMeld("numpad.cijfer", toets);         // the tour may move its hand, or step on
//
// Without a tour behind it (no start installed one) every control acts and nothing is told.

#include <functional>
#include <string_view>

namespace sw::client {

struct TourPoort {
    // Whether control `bediening` (with its number, e.g. a key) may act now.
    std::function<bool(std::string_view bediening, int nummer)> laat;
    // What a control did.
    std::function<void(std::string_view gebeurtenis, int nummer)> meld;
};

// Installed once at start-up, for the running app.
void zetTourPoort(TourPoort poort);

bool tourLaat(std::string_view bediening, int nummer = 0);
void tourMeld(std::string_view gebeurtenis, int nummer = 0);

} // namespace sw::client
