#pragma once

// The client's copy of the game, the game-screen scene, the status refresh that fills it, and
// the way back to the main menu.
//
// The server owns the game; every answer overwrites the values it carries, and a value an
// answer lacks keeps its last value, also across a new game. Money is kept as whole numbers
// of 64 bits, so every amount the server can hold stays exact and is shown in full.
//
// The game screen is absent, shown, or being torn down (the 1300 ms after killGameScreen):
//     0     the status panel slides shut, the game logo travels back to the top centre
//     1000  the front scenes' logo shows again; the rest of the game screen fades over 300
//     1300  the game screen is removed; the caller's "check" goes out now

#include "app_numbers/numbers.hpp"
#include "display/group.hpp"
#include "display/image.hpp"
#include "input/touch_event.hpp"
#include "net/xml_tree.hpp"
#include "time/timer_group.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sw::client {

using Geld = long long;

inline constexpr int aantalDrugs = app_numbers::drugCount;
inline constexpr int aantalVervoer = app_numbers::transportCount;
inline constexpr int aantalWijken = app_numbers::districtCount;

// The game as the client holds it.
struct SpelStaat {
    Geld geldContant = 0;
    Geld geldBank = 0;
    Geld geldLening = 0;
    int gezondheid = 100;
    int aantalHoeren = 0;
    int aantalWapens = 0;
    // The means of transport in use, 1-6, and per means "ja" (owned) or "nee".
    int typeVervoer = 1;
    std::array<std::string, aantalVervoer> vervoerAanwezig{"ja", "nee", "nee", "nee", "nee", "nee"};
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

// The game screen's own objects and timers.
struct GameScreenStaat {
    bool getoond = false;
    // A teardown is under way; a second one within its 1300 ms does nothing.
    bool afbreken = false;
    // Everything of the game screen, in the lowest layer.
    std::shared_ptr<Group> scherm;
    // The timers of the shown game screen (trip, slides), cancelled when it goes.
    TimerGroup timers;
    // The teardown's own timers and the "check" after it.
    TimerGroup afbraakTimers;

    GameScreenStaat();
};

SpelStaat& spelStaat();
GameScreenStaat& gameScreenStaat();

// Whether a fight is running.
bool gevechtLoopt();
// Whether the game controls act now (actiesMogelijk).
bool actiesMogelijk();
// Whether the tutorial is at this step.
bool opIntroStap(int stap);

// A whole number as the server writes it ("-12", "0500"); nothing when it is not one or does
// not fit.
std::optional<long long> leesGetal(std::string_view tekst);
// The number of a named child element, if it has one.
std::optional<long long> leesGetal(const net::XmlElement& root, std::string_view naam);

// The scene's body, run once when the app first goes to "scn_gamescreen".
void scnGamescreen();
// Sends "status"; its answer, whatever its status, shows the game screen.
void laatsteStatusUpdate();
// Takes the status answer into the state (nullptr: an answer that was no XML), then shows the
// game screen.
void laatsteStatusListener(const net::XmlElement* root);
// Builds the game screen from the state and the answer.
void showGameScreen(const net::XmlElement* root);
// Tears the game screen down; it is gone 1300 ms after the call.
void killGameScreen();
// The Menu button, the back key and the player's death: the teardown, then "check" 1300 ms
// later, whose answer rebuilds the main menu. Does nothing while a teardown runs.
void verlaatGameScreen();

// The app is back from the background: when the game screen is shown and nothing is under way
// on it (no trip, fight, tour step, keypad, place, alert or request of the player), "status"
// brings the client's copy up to date with the server's. Its answer is taken over only when
// that still holds and no other request went out meanwhile (whose answer may be newer); then
// money, belongings and the market are refreshed in place, and a changed district or means
// of transport, or a fight the client did not know of, builds the game screen afresh as on
// the way in. Otherwise, and on a failure, nothing changes.
void verversNaTerugkeer();

// Reads the fight elements of an answer into the state (status and arrival answers).
void leesGevecht(const net::XmlElement& root);

inline constexpr long long afbraakMs = 1300;
inline constexpr long long logoTerugMs = 1000;
inline constexpr long long uitfadenMs = 300;
inline constexpr long long introVertragingMs = 1000;

} // namespace sw::client
