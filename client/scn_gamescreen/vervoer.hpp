#pragma once

// Transport: the six means, bought once and kept, switched at any time. The row of six
// buttons stands in the open status panel; the client checks the cash before it asks the
// server for a purchase ("koopvervoer"), and switches with "wisselvervoer".

#include "display/group.hpp"
#include "input/touch_event.hpp"
#include "net/xml_tree.hpp"

namespace sw::client {

// The speed of a position (vervoermiddelen.hpp); walking's for what is no position.
int snelheidVan(int positie);

// Builds the row in the panel's content group, on the line `y`.
void bouwVervoerRij(Group& inhoud, float y);
// The end of a touch on the button of `positie`: switches to a means owned, or offers to buy
// one (when the cash pays for it).
void kiesVervoer(int positie);
void koopVervoerListener(const net::XmlElement& root);
void wisselVervoerListener(const net::XmlElement& root);
// Every button's look from ownership, and the check mark over the means in use.
void updateVervoerKnoppen();

} // namespace sw::client
