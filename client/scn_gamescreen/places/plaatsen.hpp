#pragma once

// The places, one row each: the district it stands in (app_numbers/numbers.hpp), the visit
// button's text, its icon on the map and how it opens. The visit button, the status panel and
// the map read this table alone, so a new place is a row here, its district in app_numbers,
// its screen in a file of its own and its texts in both text tables.

#include <array>
#include <string_view>

namespace sw::client {

enum class Plaats { geen, woekeraar, hoeren, bank, ziekenhuis, wapenhandelaar };

// An icon on the map, centred in map pixels; its width is a fraction of the map's height,
// its height that width times `verhouding`.
struct PlaatsIcoon {
    std::string_view beeld;
    float x, y;
    float breedte;
    float verhouding;
};

struct PlaatsRij {
    Plaats plaats;
    int wijk;
    // The visit button's text.
    std::string_view bezoekSleutel;
    PlaatsIcoon icoon;
    void (*open)();
};

// Every place, in the order the map draws their icons.
const std::array<PlaatsRij, 5>& plaatsTabel();

// The place in district `wijk`; nullptr for a district without one.
const PlaatsRij* plaatsInWijk(int wijk);
Plaats plaatsVanWijk(int wijk);

} // namespace sw::client
