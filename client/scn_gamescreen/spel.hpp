#pragma once

// The client's copy of the game. The server owns the game; every answer overwrites the values
// it carries, and a value an answer lacks keeps its last value, also across a new game. Money
// is kept as whole numbers of 64 bits, so every amount the server can hold stays exact and is
// shown in full.

#include "app_numbers/numbers.hpp"

#include <array>
#include <string>

namespace sw::client {

using Geld = long long;

inline constexpr int aantalDrugs = app_numbers::drugCount;
inline constexpr int aantalVervoer = app_numbers::transportCount;
inline constexpr int aantalWijken = app_numbers::districtCount;

// A new player's transport: walking alone is owned.
inline std::array<std::string, aantalVervoer> alleenLopen() {
    std::array<std::string, aantalVervoer> bezit;
    bezit.fill("nee");
    bezit[0] = "ja";
    return bezit;
}

// The game as the client holds it.
struct SpelStaat {
    Geld geldContant = 0;
    Geld geldBank = 0;
    Geld geldLening = 0;
    int gezondheid = 100;
    int aantalHoeren = 0;
    int aantalWapens = 0;
    // The means of transport in use (from 1), and per means "ja" (owned) or "nee".
    int typeVervoer = 1;
    std::array<std::string, aantalVervoer> vervoerAanwezig = alleenLopen();
    // The district 1-8 and its key; the destination of the trip last asked for (0 = none).
    int plaats = 1;
    std::string huidigePlaats = "spangen";
    int gaNaarPlaats = 0;
    // Units of drugs carried, all kinds together.
    long long drugsVoorraad = 0;

    // The running fight: police officers, or a named opponent.
    int inGevechtMetPolitie = 0;
    std::string inGevechtMetNaam;
    int inGevechtMetHoeren = 0;
    int inGevechtMetWapens = 0;
    int inGevechtMetGezondheid = 0;

    // A trip is animated on the map; the panels are open.
    bool markerOnTheMove = false;
    bool menuLinksOpen = false;
    bool menuRechtsOpen = false;
    // "verplaats" has been sent and its answer is not in yet: no second trip starts meanwhile.
    bool verplaatsOnderweg = false;
};

SpelStaat& spelStaat();

// Whether a fight is running.
bool gevechtLoopt();

} // namespace sw::client
