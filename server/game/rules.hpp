#pragma once
// The rules' building blocks, shared by the actions and open to the tests.

#include "game/actions.hpp"
#include "game/game.hpp"
#include "game/random.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sw::game {

// A fresh game: district 1 on foot, the start money, district 1's prices. With a day
// (>= 0) the game plays that day's city and its prices are the city's.
Game newGame(const RulesTable& rules, Random& rng);
Game newGame(const RulesTable& rules, Random& rng, std::int64_t day);

// The day of a moment of the server's clock (milliseconds since 1970 UTC): days since
// 1970-01-01 in the rules' zone.
std::int64_t dayOf(const RulesTable& rules, std::int64_t nowMs);

// The daily city's own random source for one district at one trip number of one day: the
// same for every game of that day, and apart from the game's own dice.
Random cityRandom(const RulesTable& rules, std::int64_t day, std::int64_t trip, int district);

// A price event's message in both languages; both empty when there was none.
struct EventMessage {
    std::string en;
    std::string nl;
};

// Rolls the prices on arriving (rollPrices), from the daily city's source when the game
// plays one, else from the game's own.
EventMessage rollArrivalPrices(const RulesTable& rules, Game& game, Random& rng, bool withEvent);

// Ends a scored run that is still running once the player is dead or has made the run's
// trips; its score is then fixed.
void settleRun(const RulesTable& rules, Game& game);
// The run's score as it stands: 0 for a run that ended in death, else the net worth.
std::int64_t runScore(const Game& game);

// value * percent / 100, rounded half up (value and percent not negative), worked out
// without overflow and held at the largest 64-bit number when it is larger.
std::int64_t percentOf(std::int64_t value, std::int64_t percent);

// Holds every value a stored game keeps within the bounds decodeGame() checks under these
// rules (money within 0..maxMoney, prices within 0..maxPrice, trips within maxTrips), so
// that whatever the rules worked out, the game stays readable.
void keepWithinBounds(const RulesTable& rules, Game& game);

// The loan after one trip: 5 % interest rounded half up, never above maxMoney.
std::int64_t loanAfterTrip(const RulesTable& rules, std::int64_t loan);

// The bank balance after one trip: its interest rounded down, never above maxMoney.
std::int64_t bankAfterTrip(const RulesTable& rules, std::int64_t bank);

// What the game is worth: cash + bank - loan + the units carried at this district's prices
// (a drug not for sale here counts nothing). The leaderboard ranks by it.
std::int64_t netWorth(const Game& game);

// Units the pocket still takes; below 0 when the group shrank under a full pocket.
int pocketRoom(const RulesTable& rules, const Game& game);
int unitsCarried(const Game& game);

// Weapons the player (or a rival with that many prostitutes) may carry.
int weaponLimit(const RulesTable& rules, int prostitutes);
int weaponLimit(const RulesTable& rules, const Game& game);

// The chance in percent that a trip meets a fight, with the transport and group in use,
// grown by the heat of the trips played and the group.
int arrivalFightChance(const RulesTable& rules, const Game& game);

// Rolls the prices of the district the player is in now, each drug within its range or
// the district's cheap or dear part of it. With `withEvent` one drug may crash or soar;
// the answer is the event's message, or empty.
EventMessage rollPrices(const RulesTable& rules, Game& game, Random& rng, bool withEvent);

// Price paid after buying `amount` more units at `price`: the weighted average of all
// units carried, rounded half up.
std::int64_t averagePaid(int unitsBefore, std::int64_t paidBefore, int amount, std::int64_t price);

// A text of digits only as a number: any leading zeros, then at most maxDigits digits.
std::optional<std::int64_t> parseDigits(const RulesTable& rules, std::string_view text);

// Whether a record of claimed rolls (the latest claim included) is one that honest dice
// produce: false when the Chernoff bound on the chance of at least that many successes,
// at the record's mean chance, is below 10^-claimDoubtExponent.
bool believable(const RulesTable& rules, const Claims& claims);

// The chance of a hit, of a hit on the rival himself, and of a successful flight, in
// hundredths of a percent, as the app rolls them.
std::int64_t hitChance(const RulesTable& rules, const Fight& fight);
std::int64_t directHitChance(const RulesTable& rules, const Fight& fight);
std::int64_t fleeChance(const RulesTable& rules, const Game& game);

// The answer's `drugs` element: prices, units carried and prices paid.
Element drugsElement(const Game& game);

} // namespace sw::game
