/*
 * Holds the fixed table of places and finds a row by its district. The table ties a district to
 * its icon, its button text and the function that opens its screen, so callers need no case of
 * their own for a place.
 */
#include "scn_gamescreen/places/plaatsen.hpp"

#include "app_numbers/numbers.hpp"
#include "scn_gamescreen/places/bank.hpp"
#include "scn_gamescreen/places/hoeren.hpp"
#include "scn_gamescreen/places/wapens.hpp"
#include "scn_gamescreen/places/woekeraar.hpp"
#include "scn_gamescreen/places/ziekenhuis.hpp"

#include <algorithm>

namespace sw::client {

namespace app = app_numbers;

// The table is built on the first call and lives until the program ends, so references and row
// pointers taken from it stay valid.
const std::array<PlaatsRij, 5>& plaatsTabel() {
    // The prostitutes' icon is 50 : 122, the others square.
    static const std::array<PlaatsRij, 5> tabel{{
        {Plaats::bank,
         app::bankDistrict,
         "bezoek_bank",
         {"images/plaats_gwk.png", 320, 40, 0.1f, 1.0f},
         bezoekBank},
        {Plaats::hoeren,
         app::prostitutesDistrict,
         "bezoek_hoeren",
         {"images/plaats_hoeren.png", 145, 165, 0.07f, 122.0f / 50.0f},
         bezoekHoeren},
        {Plaats::wapenhandelaar,
         app::armsDealerDistrict,
         "bezoek_wapenhandelaar",
         {"images/plaats_wapens.png", 270, 320, 0.1f, 1.0f},
         bezoekWapenhandelaar},
        {Plaats::woekeraar,
         app::loanSharkDistrict,
         "bezoek_woekeraar",
         {"images/plaats_woekeraar.png", 35, 155, 0.1f, 1.0f},
         bezoekWoekeraar},
        {Plaats::ziekenhuis,
         app::hospitalDistrict,
         "bezoek_ziekenhuis",
         {"images/plaats_ziekenhuis.png", 305, 170, 0.1f, 1.0f},
         bezoekZiekenhuis},
    }};
    return tabel;
}

// The first matching row wins, so two places must not share a district: the later row would never
// be found.
const PlaatsRij* plaatsInWijk(int wijk) {
    const auto& tabel = plaatsTabel();
    const auto it = std::find_if(tabel.begin(), tabel.end(),
                                 [wijk](const PlaatsRij& rij) { return rij.wijk == wijk; });
    return it == tabel.end() ? nullptr : &*it;
}

Plaats plaatsVanWijk(int wijk) {
    const PlaatsRij* rij = plaatsInWijk(wijk);
    // A district without a place gives `geen`, so callers need no null check here.
    return rij ? rij->plaats : Plaats::geen;
}

} // namespace sw::client
