/*
 * Works out a game's numbers from a rules table, the game and a source of chance. A new game gets
 * its prices through rollArrivalPrices, which picks the dice and hands over to rollPrices; that
 * fills game.prices for game.district, so district, day and trip number must be set first. A price
 * of 0 means not for sale here, which netWorth and the event choice lean on. Loan and bank growth
 * stop at maxMoney, and keepWithinBounds clamps the stored values afterwards. Each draw advances
 * the Random it is made on, so adding or reordering draws changes what a seed yields.
 */
#include "game/rules.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace sw::game {

// Built on the first call and kept until the program ends, so the reference stays valid;
// parseRules() changes a copy.
const RulesTable& builtInRules() {
    static const RulesTable table{};
    return table;
}

namespace {

// Districts count from 1 and drugs from 0: drug index 2 in district 1 is bit 2 of masks[0].
bool hasBit(const std::array<std::uint16_t, districtCount>& masks, int district, std::size_t drug) {
    return (masks[static_cast<std::size_t>(district - 1)] >> drug & 1U) != 0;
}

// Both bounds must fit an int, because the generator draws ints and the casts would cut anything
// larger.
int between64(Random& rng, std::int64_t lo, std::int64_t hi) {
    return rng.between(static_cast<int>(lo), static_cast<int>(hi));
}

// The entries carry no drug number, so their order is what tells the drugs apart.
Element list(std::string name, const auto& values) {
    Element e{std::move(name), {}, {}};
    e.children.reserve(values.size());
    for (const auto value : values)
        e.children.push_back({"drug", std::to_string(value), {}});
    return e;
}

} // namespace

std::int64_t netWorth(const Game& game) {
    std::int64_t worth = game.cash + game.bank - game.loan;
    for (std::size_t i = 0; i < drugCount; ++i)
        worth += game.units[i] * game.prices[i];
    return worth;
}

Game newGame(const RulesTable& R, Random& rng) {
    return newGame(R, rng, -1);
}

Game newGame(const RulesTable& R, Random& rng, std::int64_t day) {
    Game game;
    game.district = R.startDistrict;
    game.cash = R.startCash;
    game.bank = R.startBank;
    game.loan = R.startLoan;
    game.health = R.startHealth;
    // Any negative day becomes -1, a game on its own dice. This must precede the roll, which reads
    // the day to choose its source.
    game.day = day < 0 ? -1 : day;
    rollArrivalPrices(R, game, rng, false);
    return game;
}

std::int64_t dayOf(const RulesTable& R, std::int64_t nowMs) {
    constexpr std::int64_t dayMs = 24LL * 3600 * 1000;
    // With a zone of +60 minutes, 23:30 UTC on day 0 is 84,600,000 ms; adding 3,600,000 gives
    // 88,200,000, which is already day 1.
    const std::int64_t local = nowMs + std::int64_t{R.dayZoneMinutes} * 60'000;
    // Rounded down, also before 1970, so that a day always begins at its midnight.
    return local / dayMs - (local % dayMs < 0 ? 1 : 0);
}

Random cityRandom(const RulesTable& R, std::int64_t day, std::int64_t trip, int district) {
    // Each part goes through the mixer before the next is added, so that no two keys
    // (day, trip, district) start the same stream.
    Random mix(static_cast<std::uint64_t>(R.citySeed));
    std::uint64_t seed = static_cast<std::uint64_t>(mix.between(0, 1 << 30));
    for (const std::int64_t part : {day, trip, std::int64_t{district}}) {
        // The product is taken unsigned, so it wraps instead of overflowing.
        Random step(seed ^ static_cast<std::uint64_t>(part) * 0x9E3779B97F4A7C15ULL);
        // Two draws of 31 bits, one shifted clear of the other, make a 62-bit seed for the next
        // part.
        seed = static_cast<std::uint64_t>(step.between(0, std::numeric_limits<int>::max())) << 31 ^
               static_cast<std::uint64_t>(step.between(0, std::numeric_limits<int>::max()));
    }
    return Random(seed);
}

EventMessage rollArrivalPrices(const RulesTable& R, Game& game, Random& rng, bool withEvent) {
    // A city game leaves `rng` untouched here, so its own later dice do not depend on the market.
    if (game.day < 0) return rollPrices(R, game, rng, withEvent);
    Random city = cityRandom(R, game.day, game.trips, game.district);
    return rollPrices(R, game, city, withEvent);
}

void settleRun(const RulesTable& R, Game& game) {
    if (!game.scored || game.runEnd != RunEnd::running) return;
    // Death is tested first: dying on the last trip counts as died and scores 0, not as a
    // completed run.
    if (game.health <= 0)
        game.runEnd = RunEnd::died;
    else if (game.trips >= R.scoreTrips)
        game.runEnd = RunEnd::complete;
}

std::int64_t runScore(const Game& game) {
    return game.runEnd == RunEnd::died ? 0 : netWorth(game);
}

std::int64_t percentOf(std::int64_t value, std::int64_t percent) {
    // In parts, value = 100 * whole + part, so that only a result too large overflows.
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    // For 5 % of 250, whole is 2 and part is 50: high is 10, low is 250, and 2 + (50 + 50) / 100
    // adds 3. The 12.5 becomes 13.
    const std::int64_t whole = value / 100;
    const std::int64_t part = value % 100;
    std::int64_t high = 0;
    std::int64_t low = 0;
    if (__builtin_mul_overflow(whole, percent, &high) ||
        __builtin_mul_overflow(part, percent, &low))
        return most;
    std::int64_t sum = 0;
    if (__builtin_add_overflow(high, low / 100 + (low % 100 + 50) / 100, &sum)) return most;
    return sum;
}

std::int64_t loanAfterTrip(const RulesTable& R, std::int64_t loan) {
    const std::int64_t interest = percentOf(loan, R.interestPercentPerTrip);
    // Compared by subtraction, since loan + interest could overflow when percentOf() returns its
    // largest number. It needs a loan of at most maxMoney.
    return interest > R.maxMoney - loan ? R.maxMoney : loan + interest;
}

void keepWithinBounds(const RulesTable& R, Game& g) {
    for (auto* money : {&g.cash, &g.bank, &g.loan})
        *money = std::clamp<std::int64_t>(*money, 0, R.maxMoney);
    for (std::size_t i = 0; i < drugCount; ++i) {
        g.prices[i] = std::clamp<std::int64_t>(g.prices[i], 0, R.maxPrice);
        g.paid[i] = std::clamp<std::int64_t>(g.paid[i], 0, R.maxPrice);
    }
    g.tutorial.price = std::clamp<std::int64_t>(g.tutorial.price, 0, R.maxPrice);
    g.trips = std::clamp<std::int64_t>(g.trips, 0, R.maxTrips);
    // Must follow the clamp of trips, which is the upper bound here; a loan cannot date from a
    // later trip.
    g.loanSince = std::clamp<std::int64_t>(g.loanSince, 0, g.trips);
}

std::int64_t bankAfterTrip(const RulesTable& R, std::int64_t bank) {
    // Split so that no product can overflow, whatever the balance.
    const std::int64_t p = R.bankInterestPermillePerTrip;
    // A balance of 12,345 at 20 permille gives 12 * 20 = 240 plus 345 * 20 / 1000 = 6, so 246.
    std::int64_t interest = bank / 1000 * p + bank % 1000 * p / 1000;
    // A maximum of 0 means no maximum, not no interest.
    if (R.bankInterestMaxPerTrip > 0) interest = std::min(interest, R.bankInterestMaxPerTrip);
    return interest > R.maxMoney - bank ? R.maxMoney : bank + interest;
}

int unitsCarried(const Game& game) {
    int total = 0;
    for (const int u : game.units)
        total += u;
    return total;
}

int pocketRoom(const RulesTable&, const Game& game) {
    return static_cast<int>(app_numbers::pocketSize(game.prostitutes)) - unitsCarried(game);
}

int weaponLimit(const RulesTable&, int prostitutes) {
    return app_numbers::weaponBase + prostitutes;
}
int weaponLimit(const RulesTable& R, const Game& game) {
    return weaponLimit(R, game.prostitutes);
}

int arrivalFightChance(const RulesTable& R, const Game& game) {
    const int base = R.fightChanceByTransport[static_cast<std::size_t>(game.transport - 1)];
    // fightChanceMax holds the chance before heat, so the result may pass it, up to 100. A chance
    // of 20 with heat 25 becomes 20 * 125 / 100 = 25.
    const int chance =
        std::min(R.fightChanceMax, base + R.fightChancePerProstitute * game.prostitutes);
    // The streets know a face better with every trip and every prostitute in tow: the chance
    // grows by the heat, in percent of itself (a table without fights keeps none).
    const std::int64_t heat = std::min<std::int64_t>(
        R.heatMaxPercent, game.trips / R.heatTripsPerPercent +
                              std::int64_t{R.heatPercentPerProstitute} * game.prostitutes);
    return static_cast<int>(std::min<std::int64_t>(100, chance * (100 + heat) / 100));
}

namespace {

// A drug's price in a district: the cheap part of its range where the district sells it
// cheaply, the dear part where it pays well, the whole range elsewhere.
std::int64_t rollPrice(const RulesTable& R, int district, std::size_t drug, Random& rng) {
    const auto& range = R.drugs[drug];
    const std::int64_t span = range.hi - range.lo;
    std::int64_t lo = range.lo;
    std::int64_t hi = range.hi;
    // With a range of 100 to 300, a cheapTopPercent of 40 leaves 100 to 180 and a
    // dearBottomPercent of 60 leaves 220 to 300.
    if (hasBit(R.cheap, district, drug)) hi = range.lo + span * R.cheapTopPercent / 100;
    if (hasBit(R.dear, district, drug)) lo = range.lo + span * R.dearBottomPercent / 100;
    return between64(rng, lo, hi);
}

} // namespace

EventMessage rollPrices(const RulesTable& R, Game& game, Random& rng, bool withEvent) {
    std::vector<std::size_t> missing;
    int onSale = 0;
    for (std::size_t i = 0; i < game.prices.size(); ++i) {
        auto& price = game.prices[i];
        price = 0;
        // Skipped before `missing` is filled, so the top-up below cannot put a banned drug on
        // sale.
        if (hasBit(R.neverSold, game.district, i)) continue;
        if (rng.percent(R.absentChance)) {
            missing.push_back(i);
            continue;
        }
        price = rollPrice(R, game.district, i, rng);
        ++onSale;
    }
    // Top up a thin market from the drugs that were missing by chance.
    while (onSale < R.minOnSale && !missing.empty()) {
        const auto pick =
            static_cast<std::size_t>(rng.between(0, static_cast<int>(missing.size()) - 1));
        const std::size_t i = missing[pick];
        // Taken out once picked, so no drug is counted twice and the loop ends when none are left.
        missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(pick));
        game.prices[i] = rollPrice(R, game.district, i, rng);
        ++onSale;
    }
    // Without an event the answer is empty, and when `withEvent` is false not even the chance is
    // drawn.
    if (!withEvent || onSale == 0 || !rng.percent(R.eventChance)) return {};

    // Picks evenly among the drugs on sale by counting down over prices above 0, so a price on
    // sale must be at least 1.
    int nth = rng.between(1, onSale);
    std::size_t drug = 0;
    for (std::size_t i = 0; i < game.prices.size(); ++i) {
        if (game.prices[i] > 0 && --nth == 0) {
            drug = i;
            break;
        }
    }
    const bool crash = rng.percent(R.crashShare);
    const int percent = crash ? rng.between(R.crashPercentLo, R.crashPercentHi)
                              : rng.between(R.soarPercentLo, R.soarPercentHi);
    // `percent` is the new price as a share of the old, so 400 means fourfold. The floor of 1
    // keeps a crashed drug on sale: 1 % of 30 rounds to 0.
    game.prices[drug] =
        std::clamp<std::int64_t>(percentOf(game.prices[drug], percent), 1, R.maxPrice);
    // The chosen list needs at least one text, or the index below would point at nothing.
    const auto& texts = crash ? R.crashTexts : R.soarTexts;
    const auto& text =
        texts[static_cast<std::size_t>(rng.between(0, static_cast<int>(texts.size()) - 1))];
    EventMessage message;
    message.en = text.before + R.drugs[drug].name + text.after;
    if (text.beforeNl.empty() && text.afterNl.empty()) {
        message.nl = message.en;
    } else {
        // A drug without a Dutch name goes by its English one inside the Dutch sentence.
        const std::string& name = R.drugs[drug].nameNl;
        message.nl = text.beforeNl + (name.empty() ? R.drugs[drug].name : name) + text.afterNl;
    }
    return message;
}

std::int64_t averagePaid(int unitsBefore, std::int64_t paidBefore, int amount, std::int64_t price) {
    const std::int64_t units = static_cast<std::int64_t>(unitsBefore) + amount;
    if (units <= 0) return 0;
    const std::int64_t total = unitsBefore * paidBefore + amount * price;
    // One unit at 10 and one at 11 total 21; (21 + 1) / 2 gives 11.
    return (total + units / 2) / units;
}

std::optional<std::int64_t> parseDigits(const RulesTable& R, std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    int digits = 0; // counted from the first digit that is not a leading zero
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int d = c - '0';
        // Leading zeros do not count towards maxDigits: "007" is one digit, and "0" alone gives 0.
        if (value == 0 && d == 0) continue;
        if (++digits > R.maxDigits) return std::nullopt;
        value = value * 10 + d; // 18 digits cannot overflow
    }
    return value;
}

Element drugsElement(const Game& game) {
    return Element{
        "drugs",
        {},
        {list("prijzen", game.prices), list("voorraad", game.units), list("betaald", game.paid)}};
}

} // namespace sw::game
