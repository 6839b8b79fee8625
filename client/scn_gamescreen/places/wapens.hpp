#pragma once

// The arms dealer: five guns on a wall, one for sale, the other four sold out. The player
// carries at most app_numbers::weaponBase weapons plus one per prostitute. A purchase keeps
// the screen open, so the player can buy again.

#include "app_numbers/numbers.hpp"
#include "net/xml_tree.hpp"
#include "scn_gamescreen/places/plaatsscherm.hpp"
#include "scn_gamescreen/spel.hpp"

#include <string>

namespace sw::client {

inline constexpr Geld prijsWapen = app_numbers::weaponPrice;
inline constexpr int wapenTeKoop = app_numbers::weaponId;
inline constexpr int knopExit = 6;

// The notice a touch of gun `wapen`'s tag shows: "wapens_nietmeer" (the limit is reached),
// "wapens_geld", "wapens_wapenkopen" (the offer) or "wapens_wapenuitverkocht".
std::string wapenUitkomst(int wapen, int aantalWapens, int aantalHoeren, Geld contant);

void bezoekWapenhandelaar();
// Tags 1 to 5 by their gun; 6 is the exit sign.
void touchWapenKnop(int nummer);
void killWapenhandelaar();
// Success handler of "koopwapen".
void updateWapens(const net::XmlElement& root);

} // namespace sw::client
