#pragma once
// The numbers of the rules that the app holds too: it shows the prices and limits on its
// screens, opens a place by its district and rolls the player's shots and flights by these
// chances, while the server books the same actions and judges the outcomes it is told. Both
// read them here, so they cannot disagree; the server's rules file may not change them
// (`heldKeys` names them).

#include <array>
#include <cstdint>
#include <string_view>

namespace sw::app_numbers {

inline constexpr int drugCount = 11;
inline constexpr int districtCount = 8;
inline constexpr int transportCount = 6;

// The guided tour trades drug tutorialDrug: the market's and the keypad's steps open its row.
inline constexpr int tutorialDrug = 11;

// Transport, by position 1..6: shoes, bicycle, scooter, car, motorcycle, sports car.
inline constexpr std::array<std::int64_t, transportCount> transportPrice{
    {0, 800, 2000, 5000, 10000, 100000}};

// The places and the districts they stand in (1..8): their actions work only there.
inline constexpr int loanSharkDistrict = 1;
inline constexpr int prostitutesDistrict = 2;
inline constexpr int bankDistrict = 3;
inline constexpr int hospitalDistrict = 5;
inline constexpr int armsDealerDistrict = 6;

// Pocket: units of all drugs together, more with every prostitute.
inline constexpr int pocketBase = 20;
inline constexpr int pocketPerProstitute = 10;
constexpr std::int64_t pocketSize(int prostitutes) {
    return pocketBase + pocketPerProstitute * static_cast<std::int64_t>(prostitutes);
}

// Loan shark: a small and a large loan; no loan at all above loanRefusedAbove of debt, the
// large one only up to loanLargeAllowedUpTo.
inline constexpr std::int64_t loanSmall = 5000;
inline constexpr std::int64_t loanLarge = 20000;
inline constexpr std::int64_t loanRefusedAbove = 50000;
inline constexpr std::int64_t loanLargeAllowedUpTo = 45000;

// Hospital: it heals to maxHealth for (maxHealth - health) * perPoint + base.
inline constexpr int maxHealth = 100;
inline constexpr std::int64_t hospitalPerPoint = 1500;
inline constexpr std::int64_t hospitalBase = 1500;
constexpr std::int64_t hospitalPrice(int health) {
    return static_cast<std::int64_t>(maxHealth - health) * hospitalPerPoint + hospitalBase;
}

// Prostitutes; the fight screen has room for the player and ten of them.
inline constexpr std::int64_t prostitutePrice = 35000;
inline constexpr int maxProstitutes = 10;

// Arms dealer: five guns on the wall, only gun weaponId for sale; the player carries at most
// weaponBase + his prostitutes.
inline constexpr int weaponId = 4;
inline constexpr int weaponIds = 5;
inline constexpr std::int64_t weaponPrice = 15000;
inline constexpr int weaponBase = 2;

// The app's dice. A shot hits when a roll of 1..100 is below shotChanceBase +
// shotChancePerTarget x the officers (or the rival's prostitutes); a hit on a rival with
// prostitutes strikes him himself when a second roll is not below directHitRoll. A flight
// succeeds when a roll is below 100 - (fleeChanceBase + fleeChancePerProstitute x the
// player's prostitutes), and after a shot or a failed flight the app waits fleeWaitMs before
// its button works again.
inline constexpr int shotChanceBase = 50;
inline constexpr int shotChancePerTarget = 4;
inline constexpr int directHitRoll = 75;
inline constexpr int fleeChanceBase = 50;
inline constexpr int fleeChancePerProstitute = 4;
inline constexpr std::int64_t fleeWaitMs = 5000;
constexpr int shotChance(int targets) {
    return shotChanceBase + shotChancePerTarget * targets;
}
constexpr int fleeChance(int prostitutes) {
    return 100 - (fleeChanceBase + fleeChancePerProstitute * prostitutes);
}

// The rules file's names of these numbers, with their values; transportPrice is the one list.
struct HeldNumber {
    std::string_view key;
    std::int64_t value;
};
inline constexpr std::array<HeldNumber, 27> heldNumbers{{
    {"tutorialDrug", tutorialDrug},
    {"loanSharkDistrict", loanSharkDistrict},
    {"prostitutesDistrict", prostitutesDistrict},
    {"bankDistrict", bankDistrict},
    {"hospitalDistrict", hospitalDistrict},
    {"armsDealerDistrict", armsDealerDistrict},
    {"pocketBase", pocketBase},
    {"pocketPerProstitute", pocketPerProstitute},
    {"loanSmall", loanSmall},
    {"loanLarge", loanLarge},
    {"loanRefusedAbove", loanRefusedAbove},
    {"loanLargeAllowedUpTo", loanLargeAllowedUpTo},
    {"maxHealth", maxHealth},
    {"hospitalPerPoint", hospitalPerPoint},
    {"hospitalBase", hospitalBase},
    {"prostitutePrice", prostitutePrice},
    {"maxProstitutes", maxProstitutes},
    {"weaponId", weaponId},
    {"weaponIds", weaponIds},
    {"weaponPrice", weaponPrice},
    {"weaponBase", weaponBase},
    {"shotChanceBase", shotChanceBase},
    {"shotChancePerTarget", shotChancePerTarget},
    {"directHitRoll", directHitRoll},
    {"fleeChanceBase", fleeChanceBase},
    {"fleeChancePerProstitute", fleeChancePerProstitute},
    {"fleeWaitMs", fleeWaitMs},
}};
inline constexpr std::string_view transportPriceKey = "transportPrice";

} // namespace sw::app_numbers
