#pragma once

// Transport: the six means, bought once and kept, switched at any time. The row of six
// buttons stands in the open status panel; the client checks the cash before it asks the
// server for a purchase ("koopvervoer"), and switches with "wisselvervoer".

#include "display/group.hpp"
#include "input/touch_event.hpp"
#include "net/xml_tree.hpp"

#include <array>
#include <string_view>

namespace sw::client {

// The means of transport by position 1-6 (`vervoerArray`) and their speeds in ms per unit of
// distance (`snelheden`).
inline constexpr std::array<std::string_view, 6> vervoerArray{"lopen", "fiets", "brommer",
                                                              "auto",  "motor", "sportauto"};
inline constexpr std::array<int, 6> snelheden{30, 20, 15, 10, 8, 7};

// The speed of a position; walking's for what is no position.
int snelheidVan(int positie);

// Builds the row in the panel's content group, on the line `y`.
void bouwVervoerRij(Group& inhoud, float y);
bool ontouchVeranderVervoer(const TouchEvent& event, int positie);
void koopVervoerListener(const net::XmlElement& root);
void wisselVervoerListener(const net::XmlElement& root);
// Every button's look from ownership, and the check mark over the means in use.
void updateVervoerKnoppen();

} // namespace sw::client
