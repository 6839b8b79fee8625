#pragma once

// The fight screen: police officers or a named opponent with his prostitutes in the upper
// half, the player and his prostitutes below, Shoot and Run between them. The client rolls
// the player's own dice and reports the outcome; the server answers with the fight as it now
// stands and reports the opponent's actions, one letter each, when the screen polls it.
//
// The screen lives from showVechtScherm to killVechtScherm and owns every timer it starts
// (the poll, the two countdowns, the retries of an ending alert), so none acts after it has
// gone. Bullets fly inside its group; a bullet whose screen has gone never arrives.
//
//     open, both ready -> a shot in flight (schiet sent) -> reloading (5 s) -> ready
//                      -> a flight asked (vlucht sent) -> closed | waiting (5 s) -> ready
//     any -> ended (won, opponent fled, got away, dead): the buttons rest, the poll stops,
//            the ending alert shows as soon as no other alert is open
//     ended -> closed (sluitGevecht) | the game left (spelerOverleden)
//
// What the screen holds follows the server: the counts of every answer are taken over at
// once, and the figures follow the bullets that show each change; when no bullet flies
// toward a side, that side shows exactly as many figures as the counts say.

#include "app_numbers/numbers.hpp"
#include "display/group.hpp"
#include "display/image.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"
#include "input/touch_event.hpp"
#include "net/xml_tree.hpp"
#include "time/timer_group.hpp"
#include "widgets/alert.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sw::client {

struct VechtStaat {
    bool open = false;
    // The kind of fight and the opponent's name, fixed when the screen opens.
    bool politie = false;
    std::string naam;

    // Seconds until the button acts again; 0 = ready.
    int schietenWachttijd = 0;
    int vluchtenWachttijd = 0;
    // The player's last shot as the client rolled it: "politie", "hoer", "speler" or "".
    std::string vechtGeraakt;
    // The last flight roll: "ja" or "nee".
    std::string gevlucht;
    // The opponent's actions in the last status answer, one letter each.
    std::string geschiedenis;

    // A request of the button is under way: a second touch sends nothing.
    bool schotOnderweg = false;
    bool vluchtOnderweg = false;
    bool pollOnderweg = false;
    // An ending has come (won, the opponent fled, the player got away or died).
    bool afgelopen = false;
    // The ending alert waiting for its turn (another alert is open).
    std::string eindTekst;
    AlertHandler eindActie;

    // Bullets on their way to each side; the 'h' bullets each aim at a figure of their own.
    int kogelsNaarEigen = 0;
    int kogelsNaarTegenstander = 0;
    int beoogdeEigen = 0;

    std::shared_ptr<Group> vechtGroup;
    // The opponent's side, the one who shoots first; the player's side, the player first.
    std::vector<std::shared_ptr<Image>> vechtPicTegenstander;
    std::vector<std::shared_ptr<Image>> vechtPicEigen;
    std::shared_ptr<Text> vechtTextRegelTegenstanderNaam;
    std::shared_ptr<Text> vechtTextRegelTegenstanderGezondheid;
    std::shared_ptr<Text> vechtTextRegelTegenstanderWapens;
    std::shared_ptr<Sprite> vechtKnopSchiet;
    std::shared_ptr<Text> vechtKnopSchietText;
    std::shared_ptr<Sprite> vechtKnopVlucht;
    std::shared_ptr<Text> vechtKnopVluchtText;

    TimerGroup timers;
    TimerHandle poll;
    TimerHandle schietAftelling;
    TimerHandle vluchtAftelling;

    VechtStaat();
};

VechtStaat& vechtStaat();

// Opens the fight screen for the running fight (a second call rebuilds it from the state).
void showVechtScherm();
// Removes the fight screen at once, with its timers; the back key's close.
void killVechtScherm();
// The answer of "gevechtstatus".
void updateGevecht(const net::XmlElement& root);
bool touchVechtKnopSchiet(const TouchEvent& event);
bool touchVechtKnopVlucht(const TouchEvent& event);
// The answer of "schiet".
void schietAnimatie(const net::XmlElement& root);
// The answer of "vlucht" (its root), or nullptr after a failed roll.
void vluchtListener(const net::XmlElement* root);
// Closes the fight screen and clears the fight; the game screen acts again 100 ms later.
void sluitGevecht();
// The answer of "overleden": the game is over, back to the main menu.
void spelerOverleden();

// What a fight the player left alone cost, in his language, when the answer ends it so (its
// "afwezig" element); nothing otherwise.
std::optional<std::string> afwezigTekst(const net::XmlElement& root);

// The chance (a roll of 1..100 must be below it) that a shot hits, and that a flight works.
int schietKans(int doelen);
int vluchtKans(int hoeren);
// The horizontal place of slot `slot` (0-10) of a side: 0 in the middle, then alternately
// one step right and one step left.
int slotStap(int slot);

inline constexpr int vechtSlots = 11;
inline constexpr long long kogelVluchtMs = 300;
inline constexpr long long pollPolitieMs = 5000;
inline constexpr long long pollNaamMs = 2500;
// The wait after a failed flight, in seconds; a shot reloads as long.
inline constexpr int wachtSeconden = static_cast<int>(app_numbers::fleeWaitMs / 1000);
inline constexpr long long eindAlertProbeerMs = 250;
inline constexpr long long actiesTerugMs = 100;

} // namespace sw::client
