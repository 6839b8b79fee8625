#pragma once

// The means of transport, one row each, by position (from 1; the game's transport type). The
// transport row of the status panel, the map's travel times and the status answer's reading
// take them from here, so a new means is its count and price in app_numbers, a row here, its
// name in both text tables and its picture.

#include "app_numbers/numbers.hpp"
#include "translations.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sw::client {

struct VervoerRij {
    // Its picture: images/transport_<beeld>.png.
    std::string_view beeld;
    // The key of its name in the text tables.
    std::string_view naamSleutel;
    // Milliseconds of the trip per unit of distance on the map.
    int snelheid;
    // The status answer's element that says whether it is owned ("ja" or "nee"); empty for
    // walking, which every player has.
    std::string_view bezitElement;
};

inline constexpr std::array<VervoerRij, app_numbers::transportCount> vervoerTabel{{
    {"lopen", "transporttype_lopen", 30, ""},
    {"fiets", "transporttype_fiets", 20, "vervoerfiets"},
    {"brommer", "transporttype_brommer", 15, "vervoerbrommer"},
    {"auto", "transporttype_auto", 10, "vervoerauto"},
    {"motor", "transporttype_motor", 8, "vervoermotor"},
    {"sportauto", "transporttype_sportauto", 7, "vervoersportauto"},
}};

// The row of position `positie`; walking's for what is no position.
const VervoerRij& vervoerRij(int positie);

// `vervoerNamen`: the names in the language of `lang`, taken once; position n is entry n - 1.
std::vector<std::string> maakVervoerNamen(const Lang& lang);

} // namespace sw::client
