#pragma once
// Every number of the game in one place: prices, limits, chances, damages and times.
// The rules read nothing else, so balancing the game means editing this table only. The
// table is a value handed to every rule: builtInRules() is the default, and the server's
// --rules file replaces it (rules_file.hpp), so one build can run other balances. The numbers
// the app holds as well (prices, limits, the places' districts, the player's dice) are not in
// it: they are the app's (app_numbers/numbers.hpp), and the rules read them there.

#include "app_numbers/numbers.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sw::game {

inline constexpr int drugCount = app_numbers::drugCount;
inline constexpr int districtCount = app_numbers::districtCount;
inline constexpr int transportCount = app_numbers::transportCount;

// A drug's usual price range in every district (events may leave it for one arrival).
struct DrugRange {
    std::string name; // English, for event messages
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    std::string nameNl; // Dutch, for the Dutch event messages; empty: the English name
    bool operator==(const DrugRange&) const = default;
};

// An event message is `before` + the drug's name + `after`, in English; the Dutch one is
// `beforeNl` + the Dutch name + `afterNl` (both empty: the English message).
struct EventText {
    std::string before;
    std::string after;
    std::string beforeNl;
    std::string afterNl;
    bool operator==(const EventText&) const = default;
};

struct RulesTable {
    // A new game.
    int startDistrict = 1;
    std::int64_t startCash = 2000;
    std::int64_t startBank = 0;
    std::int64_t startLoan = 15000;
    int startHealth = 100;

    // Every amount of money stays within 0..maxMoney; a request that would pass it is
    // refused, the loan's interest stops at it.
    std::int64_t maxMoney = 1'000'000'000'000'000;
    // Most digits accepted in a number field, leading zeros not counted (the bank takes
    // the amount as typed, zeros in front included).
    int maxDigits = 18;

    // Drugs, by drug number 1..11. Three dear ones, of about equal margins, make the money
    // once the pocket is full; five middling ones and three cheap ones start a game.
    std::array<DrugRange, drugCount> drugs{{
        {"Acid", 4000, 8000, "LSD"},
        {"Cocaine", 8000, 12000, "Cocaine"},
        {"Heroin", 6000, 10000, "Heroine"},
        {"Hashish", 1500, 5500, "Hash"},
        {"Weed", 1000, 5000, "Wiet"},
        {"Speed", 80, 260, "Speed"},
        {"Ecstasy", 1200, 5200, "XTC"},
        {"Valium", 15, 70, "Valium"},
        {"Shrooms", 1800, 5800, "Paddo's"},
        {"Peyote", 900, 4900, "Peyote"},
        {"PCP", 300, 1100, "PCP"},
    }};
    // Each district's own character: drugs it sells cheaply (rolled in the lower part of
    // their range) and drugs it pays well for (the upper part), so routes matter. The dear
    // drugs go round tarwewijk -> cs -> zuidplein -> tarwewijk, the middling ones round
    // spangen -> tussendijken -> dijkzigt -> hillesluis -> oudewesten -> spangen: every trip
    // of a round can carry a good load, and no district sells the drug its neighbour back
    // on the round pays well for, so a trader who only goes to and fro earns on one way.
    // One bit per drug (bit 0 = drug 1), by district 1..8.
    std::array<std::uint16_t, districtCount> neverSold{{
        1u << 4, // spangen: no weed
        1u << 9, // tussendijken: no peyote
        1u << 0, // cs: no acid
        1u << 6, // oudewesten: no ecstasy
        1u << 8, // dijkzigt: no shrooms
        1u << 2, // tarwewijk: no heroin
        1u << 1, // zuidplein: no cocaine
        1u << 3, // hillesluis: no hashish
    }};
    std::array<std::uint16_t, districtCount> cheap{{
        1u << 8 | 1u << 7,  // spangen: shrooms, valium
        1u << 3,            // tussendijken: hashish
        1u << 2 | 1u << 10, // cs: heroin, PCP
        1u << 9,            // oudewesten: peyote
        1u << 6 | 1u << 5,  // dijkzigt: ecstasy, speed
        1u << 1,            // tarwewijk: cocaine
        1u << 0,            // zuidplein: acid
        1u << 4,            // hillesluis: weed
    }};
    std::array<std::uint16_t, districtCount> dear{{
        1u << 9,            // spangen: peyote
        1u << 8 | 1u << 5,  // tussendijken: shrooms, speed
        1u << 1,            // cs: cocaine
        1u << 4 | 1u << 7,  // oudewesten: weed, valium
        1u << 3,            // dijkzigt: hashish
        1u << 0 | 1u << 10, // tarwewijk: acid, PCP
        1u << 2,            // zuidplein: heroin
        1u << 6,            // hillesluis: ecstasy
    }};
    int cheapTopPercent = 40;   // a cheap drug's price stays in the lowest 40 % of its range
    int dearBottomPercent = 60; // a dear drug's price stays in the highest 40 %
    // Chance in percent that a drug a district does sell is missing on an arrival.
    int absentChance = 22;
    // At least this many drugs are on sale after every arrival.
    int minOnSale = 5;

    // Price events: chance per trip, then a crash or a soar of one drug on sale.
    int eventChance = 33;
    int crashShare = 50;     // percent of events that are crashes
    int crashPercentLo = 40; // the new price in percent of the rolled one
    int crashPercentHi = 65;
    int soarPercentLo = 160;
    int soarPercentHi = 250;
    std::vector<EventText> crashTexts{
        {"The police raided a warehouse: ", " is dirt cheap here!",
         "De politie heeft een loods leeggehaald: ", " is hier spotgoedkoop!"},
        {"A dealer dumps his stock: ", " for next to nothing!",
         "Een dealer dumpt zijn voorraad: ", " voor bijna niks!"},
    };
    std::vector<EventText> soarTexts{
        {"Addicts pay crazy prices for ", " here!", "Verslaafden betalen hier gekke prijzen voor ",
         "!"},
        {"The police seized a shipment: ", " is scarce and dear!",
         "De politie heeft een lading onderschept: ", " is schaars en duur!"},
    };

    // The guided tour's trips meet nobody; only this many trips of a new game can be one.
    int tourTrips = 2;

    // Loan shark.
    int interestPercentPerTrip = 5; // rounded half up, to whole money units
    // He doesn't like to wait: once a debt is more than loanDueTrips trips old (counted from
    // when it rose from nothing; only paying it off stops the clock), every trip may meet his
    // men instead of anyone else. They add their fee to the debt, take the cash the player
    // carries towards it, and fight unless that paid it all. The bank's money is safe.
    int loanDueTrips = 10;
    int enforcerChance = 40;
    int enforcerFeePercent = 100;
    std::string enforcerName = "De mannen van de woekeraar";
    int enforcerProstitutes = 2;
    int enforcerWeapons = 4; // and never more than app_numbers::weaponBase + their prostitutes
    int enforcerHealth = 100;

    // Bank: interest per trip on the balance, in tenths of a percent, rounded down; it stops
    // at maxMoney.
    int bankInterestPermillePerTrip = 5;

    // Fights, rolled when a trip starts and met on arrival: chance in percent by the means
    // of transport in use, more per prostitute in the group, capped.
    std::array<int, transportCount> fightChanceByTransport{{30, 27, 25, 23, 21, 19}};
    int fightChancePerProstitute = 2;
    int fightChanceMax = 45;
    int policeShare = 55; // percent of fights that are police fights
    // Officers: officersLo up to officersHi, one more possible per few prostitutes.
    int officersLo = 1;
    int officersHi = 4;
    int prostitutesPerExtraOfficer = 6;
    int maxOfficers = 11; // as many as the fight screen can show
    int rivalProstitutesLo = 0;
    int rivalProstitutesHi = 4;
    int rivalWeaponsLo = 1; // and never more than app_numbers::weaponBase + his prostitutes
    int rivalWeaponsHi = 4;
    int rivalHealth = 80;
    // A rival who meets the player first takes this share of the cash he carries (the bank
    // keeps its money safe), in percent.
    int rivalRobPercentLo = 10;
    int rivalRobPercentHi = 30;
    std::vector<std::string> rivalNames{
        "Kees de Kraker",    "Bolle Jan",       "Stille Willem", "Dikke Dirk",
        "Johnny Vijfvinger", "Sjaak Sleutel",   "Rooie Rinus",   "Mo Mes",
        "Henkie Hanenkam",   "Gerrit Glimlach", "Big Benny",     "Tattoo Teun",
    };

    // The opponent acts by the clock, one round per roundMs (the pace of the app's status
    // poll), whether the app polls or not: a shot, a flight or a poll first plays the rounds
    // due. After a long silence (the app was away) at most maxCatchUpRounds are played and
    // the rest of that time is forgotten, also for the flight's chances below.
    std::int64_t policeRoundMs = 5000;
    std::int64_t rivalRoundMs = 2500;
    int maxCatchUpRounds = 12;
    // A fight left alone (the app closed, sent to the background or cut off) must neither
    // kill the player nor let him off. Once the opponent's clock has gone fightAwayMs since
    // his last round (every fight action plays the rounds due, so that is as long without a
    // poll, a shot or a flight, less at most one round; and two rounds at least, so that an
    // app that polls every round never looks away), the next action but "status" ends the
    // fight instead of playing it on: the player loses fightAwayDamageLo..Hi health but never
    // the last point, and the opponent takes fightAwayCashPercent of the cash carried and
    // fightAwayStockPercent of every drug carried (rounded up). That is more than fighting it
    // out or running costs on average (bench/server/fight_bots). 30 s: longer than any pause
    // of an app on the fight screen (it polls every round, retries within seconds), as short
    // as a phone call or a switch to another app.
    std::int64_t fightAwayMs = 30000;
    int fightAwayDamageLo = 20;
    int fightAwayDamageHi = 30;
    int fightAwayCashPercent = 10;
    int fightAwayStockPercent = 10;
    // Letters kept for the next poll; beyond it the oldest are dropped (only an app that
    // never polls gets that far).
    int maxPendingLetters = 200;
    int policeHitChance = 25; // every officer shoots every round
    int policeDamageLo = 5;
    int policeDamageHi = 11;
    int rivalFireChance = 20; // each of his weapons, each round
    int rivalHitChance = 35;
    int rivalDamageLo = 5;
    int rivalDamageHi = 10;
    // A rival who is losing (his health at most rivalFleeHealth and below the player's)
    // runs with this chance per round.
    int rivalFleeHealth = 35;
    int rivalFleeChance = 6;
    // A hit on the player's side strikes one of his prostitutes (if any) with this chance;
    // she dies, and a gun she carried beyond the player's limit goes with her.
    int shieldBase = 20;
    int shieldPerProstitute = 4;
    int shieldMax = 60;

    // The player's shots: damage to a named opponent, more with every gun beyond the first.
    std::int64_t reloadMs = 5000;
    int playerDamageLo = 25;
    int playerDamageHi = 40;
    int playerDamagePerExtraWeapon = 10;
    int playerDamageWeaponBonusMax = 30;

    // The app rolls the player's dice (shots and flights) by its own chances
    // (app_numbers/numbers.hpp) and reports the outcome. The server keeps a running count of
    // the claims, refused ones included, that a new game takes over, and refuses a claimed
    // hit or flight that no honest run of luck produces: one whose Chernoff bound on the
    // chance of so many successes falls below 10^-claimDoubtExponent.
    int claimDoubtExponent = 10;

    // Guided tour: stap 1 puts the tour's drug (app_numbers::tutorialDrug) on sale cheaply enough for tutorialUnits units from
    // the cash in hand, yet never below tutorialPriceLo (the drug's own lowest price); stap 2,
    // after a trip, asks this many percent of stap 1's price.
    std::int64_t tutorialPriceLo = 300;
    std::int64_t tutorialPriceHi = 500;
    int tutorialUnits = 3;
    int tutorialProfitPercentLo = 160;
    int tutorialProfitPercentHi = 200;

    // Upper bounds a stored game must respect (decodeGame rejects more).
    std::int64_t maxPrice = 10'000'000;
    std::int64_t maxTrips = 1'000'000'000;

    // Scored runs and the daily city. A game's run is scored at its scoreTrips-th trip (or
    // at death, as 0); every game begun on one day plays the same city: the day's prices
    // and price events at each trip number come from a stream of their own, keyed by
    // citySeed, the day and the trip. The day begins at midnight in a zone dayZoneMinutes
    // east of UTC (a fixed offset: no summer time).
    int scoreTrips = 100;
    int dayZoneMinutes = 0;
    std::int64_t citySeed = 20'270'102;

    // Choices with teeth. The bank pays its interest only up to bankInterestMaxPerTrip a
    // trip (0: no cap), so that a full account no longer outgrows the trade. A rival beaten
    // in his fight gives back what he robbed at the meeting and rivalBountyPercent more (at
    // most rivalBountyMax more).
    // Police heat: every heatTripsPerPercent trips played and every prostitute in the group
    // (heatPercentPerProstitute) add a percent to a trip's chance of a fight, in percent of
    // that chance, at most heatMaxPercent (a chance of 30 % with a heat of 50 is 45 %).
    std::int64_t bankInterestMaxPerTrip = 1000;
    int rivalBountyPercent = 50;
    int heatTripsPerPercent = 2;
    int heatPercentPerProstitute = 3;
    int heatMaxPercent = 40;
    // The loan shark's men's fee is at most this much a visit (0: no most), so that a debt
    // nobody pays grows by their visits, not away with them.
    std::int64_t enforcerFeeMax = 50'000;
    // Of the cash left once the debt is paid, they take this share for their trouble.
    int enforcerTakePercent = 30;
    // Men who collect in full a debt beyond what he lends against (loanRefusedAbove) leave
    // the player this much health the poorer, never below 1: money the trade soon earns back,
    // so a loan left to them would cost little else.
    int enforcerBeating = 20;
    // A beaten rival's bounty, beyond what he robbed, is at most this much (0: no most), so
    // that beating rivals does not grow with the cash carried as interest would.
    std::int64_t rivalBountyMax = 10'000;

    // Weapons at most, with a full group.
    int maxWeapons() const { return app_numbers::weaponBase + app_numbers::maxProstitutes; }
    // The most health a named opponent starts with.
    int maxOpponentHealth() const {
        return rivalHealth > enforcerHealth ? rivalHealth : enforcerHealth;
    }
    // Units of drugs at most, with a full group.
    int maxUnits() const {
        return static_cast<int>(app_numbers::pocketSize(app_numbers::maxProstitutes));
    }

    bool operator==(const RulesTable&) const = default;
};

// The table the game ships with.
const RulesTable& builtInRules();

} // namespace sw::game
