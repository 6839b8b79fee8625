#pragma once

// What the tour does behind its gate (tourpoort.hpp): which controls its steps let act, and
// how it answers what they did (the hand moves on, the next step begins).

#include "tourpoort.hpp"

namespace sw::client {

TourPoort tourPoort();

} // namespace sw::client
