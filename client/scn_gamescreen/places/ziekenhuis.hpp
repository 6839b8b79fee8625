#pragma once

// The hospital, which has no screen of its own and works through alerts alone: healthy, too
// dear, or an offer to heal to full health ("opereer").

#include "net/xml_tree.hpp"
#include "scn_gamescreen/spel.hpp"

namespace sw::client {

// What healing to full health costs.
Geld prijsZiekenhuis(int gezondheid);
enum class ZiekenhuisUitkomst { gezond, tehoog, aanbod };
ZiekenhuisUitkomst ziekenhuisUitkomst(int gezondheid, Geld contant);
void bezoekZiekenhuis();
// Success handler of "opereer".
void updateGezondheid(const net::XmlElement& root);

} // namespace sw::client
