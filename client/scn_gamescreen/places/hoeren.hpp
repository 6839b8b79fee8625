#pragma once

// The prostitutes: ten number buttons hire that many more at once, within the group's largest
// size and what the cash pays for. A hire closes the
// screen; which buttons are enabled is fixed when it opens.

#include "app_numbers/numbers.hpp"
#include "display/text.hpp"
#include "net/xml_tree.hpp"
#include "scn_gamescreen/places/plaatsscherm.hpp"
#include "scn_gamescreen/spel.hpp"

#include <vector>

namespace sw::client {

inline constexpr Geld prijsHoer = app_numbers::prostitutePrice;
inline constexpr int grootsteGroep = app_numbers::maxProstitutes;

struct HoerenStaat {
    // How many the cash paid for when the screen opened.
    long long maxHoeren = 0;
    // Button n (from 1) is entry n - 1; Back is entry 10.
    std::vector<PlaatsKnop> knoppen;
};

HoerenStaat& hoerenStaat();

// How many prostitutes `contant` pays for.
long long berekenMaxHoeren(Geld contant);
// Whether number button n is enabled: n at most 10 - the group and at most the maximum.
bool hoerenKnopAan(int n, int aantalHoeren, long long maxHoeren);

void bezoekHoeren();
// Number buttons 1 to 10 hire that many; 11 is Back.
void touchHoerenKnop(int nummer);
void killHoeren();
// Success handler of "huurhoer".
void updateHoeren(const net::XmlElement& root);

} // namespace sw::client
