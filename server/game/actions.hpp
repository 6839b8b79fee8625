#pragma once
// The seam between the server's plumbing (protocol, store) and the game rules.
// The plumbing checks the envelope and the session, loads the account's game inside
// one transaction, calls act(), writes the game back when the answer says so, and
// serialises the answer as XML. Everything in here is pure: no clock, no I/O.

#include "game/game.hpp"
#include "game/random.hpp"
#include "game/rules_table.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::game {

// The request's form fields after percent-decoding, by name (envelope fields included).
using Fields = std::map<std::string, std::string, std::less<>>;

// One element of an answer: a name, a text and child elements in order.
struct Element {
    std::string name;
    std::string text;
    std::vector<Element> children;
};

// The answer to one action. The status becomes the first child element of the XML root,
// the elements follow it in order.
struct Answer {
    std::string status = "ok";
    std::vector<Element> elements;
    // Whether `game` was changed (created, altered or ended) and must be written back.
    bool gameChanged = false;
};

// The actions that act on an account's game: "check", "doorgaanspel", "nieuwspel",
// "status", "verplaats", "aangekomen", "updatedrugs", "koopdrugs", "verkoopdrugs",
// "koopvervoer", "wisselvervoer", "opereer", "huurhoer", "leen", "betaalterug",
// "koopwapen", "geldstorten", "geldopnemen", "gevechtstatus", "schiet", "vlucht",
// "sluitgevecht", "overleden". Account actions ("checklogin", "login", "maakaccount")
// are the plumbing's own.
bool isGameAction(std::string_view actie);

// Applies one game action. `game` is the account's stored game, or nullopt when the
// account has none (new accounts, or after the player's death); act() may create,
// change or end (reset to nullopt) it. `nowMs` is the server's clock in milliseconds,
// used only for time rules such as the fight's reload and the opponent's rounds. A refused
// action answers a status other than "ok" and leaves `game` as it was, but for the
// opponent's rounds that fell due before a fight action (they are played whatever the
// action comes to, and the answer then says the game changed) and for a fight the player
// left alone (fightAwayMs), which every action but "status" ends first, at its cost, with
// an "afwezig" element at the end of the answer: the opponent, the health lost
// ("afwezigleven"), the cash taken ("afwezigcontant") and the units of drugs ("afwezigdrugs").
//
// A new game plays the city of its day (dayOf(nowMs)) and is its player's scored run of
// that day unless `runTaken` says the store has one for that day already (a game that
// replaces the day's scored run says so itself); its answer says which (`telt`: ja/nee).
// After every action a scored run that is running is settled (settleRun()).
struct NewGameTerms {
    bool runTaken = false;
};
Answer act(const RulesTable& rules, std::string_view actie, const Fields& fields,
           std::optional<Game>& game, Random& rng, std::int64_t nowMs,
           const NewGameTerms& terms = {});

} // namespace sw::game
