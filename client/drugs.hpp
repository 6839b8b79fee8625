#pragma once

// The drugs, one row each, by their number in the game (from 1). The market and the keypad
// read their names from here (through `drugsNamen`), so a new drug is its count in
// app_numbers, a row here and its name in both text tables.

#include "app_numbers/numbers.hpp"
#include "translations.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sw::client {

struct DrugRij {
    // The key of its name in the text tables.
    std::string_view naamSleutel;
};

inline constexpr std::array<DrugRij, app_numbers::drugCount> drugTabel{{
    {"drugs_lsd"},
    {"drugs_cocaine"},
    {"drugs_heroine"},
    {"drugs_hash"},
    {"drugs_wiet"},
    {"drugs_speed"},
    {"drugs_xtc"},
    {"drugs_valium"},
    {"drugs_paddos"},
    {"drugs_peyote"},
    {"drugs_pcp"},
}};

// `drugsNamen`: the names in the language of `lang`, taken once; drug n is entry n - 1.
std::vector<std::string> maakDrugsNamen(const Lang& lang);

} // namespace sw::client
