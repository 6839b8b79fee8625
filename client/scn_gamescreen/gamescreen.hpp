#pragma once

// The game-screen scene, the status refresh that fills the client's copy of the game
// (spel.hpp), the teardown and the way back to the main menu.
//
// The game screen is absent, shown, or being torn down (the 1300 ms after killGameScreen):
//     0     the status panel slides shut, the game logo travels back to the top centre
//     1000  the front scenes' logo shows again; the rest of the game screen fades over 300
//     1300  the game screen is removed; the caller's "check" goes out now

#include "display/group.hpp"
#include "net.hpp"
#include "net/xml_tree.hpp"
#include "time/timer_group.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw::client {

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

GameScreenStaat& gameScreenStaat();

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

// The refusals of a game action that say the game is not what this app shows, because it
// changed on another device: a fight runs ("gevecht"), the player is in another district
// ("elders"), or the game has ended ("geenspel").
bool spelEldersVeranderd(std::string_view status);
// The failure handler of the game's actions. A refusal that says the game changed elsewhere,
// by the rule above or one of `ookVeranderd` (refusals the caller's own checks rule out, such
// as the market's "geengeld" when the keypad caps the amount), takes the game over from
// "status" and shows it with a notice: a fight or another district or means of transport
// builds the game screen afresh (which opens the fight), otherwise the figures change in
// place; an ended game goes to the menu. Any other failure is doNothing.
FoutHandler actieGeweigerd(std::vector<std::string> ookVeranderd = {});

// Reads the fight elements of an answer into the state (status and arrival answers).
void leesGevecht(const net::XmlElement& root);

inline constexpr long long afbraakMs = 1300;
inline constexpr long long logoTerugMs = 1000;
inline constexpr long long uitfadenMs = 300;
inline constexpr long long introVertragingMs = 1000;

} // namespace sw::client
