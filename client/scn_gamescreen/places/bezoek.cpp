#include "scn_gamescreen/places/bezoek.hpp"

#include "app.hpp"
#include "scn_gamescreen/bediening.hpp"
#include "scn_gamescreen/places/plaatsen.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "tourpoort.hpp"
#include "widgets/knop.hpp"

namespace sw::client {

namespace {

// The visit button acts while the controls do, or when the tour opens it, but never while a
// trip is under way: the server already holds the destination then.
bool bezoekPoort() {
    return tourLaat("bezoek", 0, actiesMogelijk()) && !spelStaat().markerOnTheMove;
}

} // namespace

void maakBezoekKnop(const std::shared_ptr<Sprite>& knop) {
    spriteKnop(knop, bezoekPoort, [](const TouchEvent&) { bezoekPlaats(spelStaat().plaats); });
}

void bezoekPlaats(int wijk) {
    if (const PlaatsRij* rij = plaatsInWijk(wijk)) rij->open();
}

} // namespace sw::client
