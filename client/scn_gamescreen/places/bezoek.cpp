#include "scn_gamescreen/places/bezoek.hpp"

#include "app.hpp"
#include "scn_gamescreen/bediening.hpp"
#include "scn_gamescreen/places/plaatsen.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "tourpoort.hpp"

namespace sw::client {

namespace {

// The visit button acts while the controls do, or when the tour opens it, but never while a
// trip is under way: the server already holds the destination then.
bool bezoekPoort() {
    return tourLaat("bezoek", 0, actiesMogelijk()) && !spelStaat().markerOnTheMove;
}

} // namespace

bool ontouchKnopBezoek(const TouchEvent& event) {
    if (!bezoekPoort()) return true;
    const auto& knop = paneelStaat().bezoekKnop;
    if (event.phase == TouchPhase::began) {
        if (knop) knop->setSequence("5normalpress");
    } else if (event.phase == TouchPhase::ended) {
        if (knop) knop->setSequence("5normal");
        bezoekPlaats(spelStaat().plaats);
    }
    return true;
}

void bezoekPlaats(int wijk) {
    if (const PlaatsRij* rij = plaatsInWijk(wijk)) rij->open();
}

} // namespace sw::client
