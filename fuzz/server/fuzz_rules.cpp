// Fuzzes a rules file and a game played under it: every table the file reader accepts
// must play any sequence of actions without undefined behaviour (ASan, UBSan), and after
// every action the game must keep the rules' bounds and read back from its stored text.
//
// An input is read as: a count N, then N settings of 10 bytes (setting() below), then the
// actions, 4 bytes each (the action, then three bytes that give every field its value and
// move the clock on or back). corpus/fuzz_rules/ holds inputs that reach the money limits and
// the price events.

#include "app_numbers/numbers.hpp"
#include "game/actions.hpp"
#include "game/game.hpp"
#include "game/random.hpp"
#include "game/rules.hpp"
#include "game/rules_file.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Drives the rules reader and the game's actions from one libFuzzer input. setting() turns each
// group of 10 bytes into a TOML line, and the lines go to parseRules() as one text; a refused
// table ends the run. An accepted table stays fixed while act() is called in turn on one optional
// game, one clock and one generator, so each action starts from the state the one before left.
// amount() feeds that state back into the next request, to land exactly on the limits. check()
// turns a broken rule into an abort.
constexpr std::array<std::string_view, 82> keys{"startDistrict",
                                                "startCash",
                                                "startBank",
                                                "startLoan",
                                                "startHealth",
                                                "maxHealth",
                                                "maxMoney",
                                                "maxDigits",
                                                "cheapTopPercent",
                                                "dearBottomPercent",
                                                "absentChance",
                                                "minOnSale",
                                                "eventChance",
                                                "crashShare",
                                                "crashPercentLo",
                                                "crashPercentHi",
                                                "soarPercentLo",
                                                "soarPercentHi",
                                                "pocketBase",
                                                "pocketPerProstitute",
                                                "tourTrips",
                                                "interestPercentPerTrip",
                                                "loanSmall",
                                                "loanLarge",
                                                "loanRefusedAbove",
                                                "loanLargeAllowedUpTo",
                                                "loanDueTrips",
                                                "enforcerChance",
                                                "enforcerFeePercent",
                                                "enforcerProstitutes",
                                                "enforcerWeapons",
                                                "enforcerHealth",
                                                "bankInterestPermillePerTrip",
                                                "bankInterestMaxPerTrip",
                                                "rivalBountyPercent",
                                                "heatTripsPerPercent",
                                                "heatPercentPerProstitute",
                                                "heatMaxPercent",
                                                "enforcerFeeMax",
                                                "enforcerTakePercent",
                                                "enforcerBeating",
                                                "rivalBountyMax",
                                                "scoreTrips",
                                                "dayZoneMinutes",
                                                "citySeed",
                                                "hospitalPerPoint",
                                                "hospitalBase",
                                                "prostitutePrice",
                                                "maxProstitutes",
                                                "weaponPrice",
                                                "weaponBase",
                                                "fightChancePerProstitute",
                                                "fightChanceMax",
                                                "policeShare",
                                                "officersLo",
                                                "officersHi",
                                                "maxOfficers",
                                                "rivalProstitutesLo",
                                                "rivalProstitutesHi",
                                                "rivalWeaponsLo",
                                                "rivalWeaponsHi",
                                                "rivalHealth",
                                                "rivalRobPercentLo",
                                                "rivalRobPercentHi",
                                                "policeRoundMs",
                                                "rivalRoundMs",
                                                "maxCatchUpRounds",
                                                "policeHitChance",
                                                "policeDamageLo",
                                                "policeDamageHi",
                                                "rivalFireChance",
                                                "rivalHitChance",
                                                "rivalDamageLo",
                                                "rivalDamageHi",
                                                "reloadMs",
                                                "playerDamageLo",
                                                "playerDamageHi",
                                                "fleeChanceBase",
                                                "claimDoubtExponent",
                                                "tutorialPriceHi",
                                                "maxPrice",
                                                "maxTrips"};

// act() knows these 23 names: the 20 in its action table and the three it handles itself. The list
// is kept by hand, so an action added to the game is not fuzzed until it is added here too.
constexpr std::array<std::string_view, 23> actions{
    "check",       "nieuwspel",     "overleden", "doorgaanspel", "status",      "verplaats",
    "aangekomen",  "updatedrugs",   "koopdrugs", "verkoopdrugs", "koopvervoer", "wisselvervoer",
    "opereer",     "huurhoer",      "leen",      "betaalterug",  "koopwapen",   "geldstorten",
    "geldopnemen", "gevechtstatus", "schiet",    "vlucht",       "sluitgevecht"};

// A shot's claimed outcome: a miss, or a hit on each kind of target.
constexpr std::array<std::string_view, 4> hits{"", "politie", "speler", "hoer"};

void check(bool condition) {
    // An abort is a crash to libFuzzer, which then keeps the input; unlike assert, it also works
    // in a build with NDEBUG.
    if (!condition) std::abort();
}

// The setting's TOML line: the key, then the value's digits (the low bits of the second
// byte, 19 for all 63 bits; the top bit for a minus sign) from the eight bytes after.
std::string setting(const std::uint8_t* at) {
    std::uint64_t raw = 0;
    // Copied because the eight bytes may start at any address, where a direct 64-bit read would be
    // undefined. The number follows the host's byte order.
    std::memcpy(&raw, at + 2, sizeof raw);
    // With the top bit cleared the value never exceeds the largest signed 64-bit number; the sign
    // comes from the second byte instead.
    raw &= 0x7fff'ffff'ffff'ffffULL;
    // Gives 0 to 19 digits, so short numbers come up as often as long ones; a plain 64-bit value
    // would nearly always be huge.
    const int digits = (at[1] & 0x7f) % 20;
    std::uint64_t scale = 1;
    for (int d = 0; d < digits && d < 19; ++d)
        scale *= 10;
    // With raw 123456 and 3 digits the scale is 1000 and the value 456; with 0 digits the scale is
    // 1 and the value 0. At 19 digits raw is used whole.
    const std::uint64_t value = digits == 19 ? raw : raw % scale;
    // The key is picked by position, so a change to the list changes what stored inputs mean: byte
    // 85 picks index 3 of 82 keys, but would pick index 2 of 83. One key may come up twice in a
    // text.
    std::string line(keys[at[0] % keys.size()]);
    line += " = ";
    if (at[1] & 0x80) line += "-";
    return line + std::to_string(value) + "\n";
}

// An amount for the money fields: small, the table's own amounts, or huge.
std::string amount(const sw::game::RulesTable& R, const sw::game::Game* g, std::uint8_t v) {
    // The low three bits choose the kind of amount. For "aantal" this is called only with the top
    // bit set, so there the small kind gives 128 to 248.
    switch (v % 8) {
    case 0:
        return std::to_string(v);
    case 1:
        // borrow() refuses every amount but loanSmall and loanLarge, so both are offered exactly.
        return std::to_string(sw::app_numbers::loanSmall);
    case 2:
        return std::to_string(sw::app_numbers::loanLarge);
    case 3:
        // The whole cash, and below it the whole bank balance or debt, sits right on the edge that
        // deposit(), withdraw() and repay() compare with. Without a game there is nothing to read,
        // hence "0".
        return g ? std::to_string(g->cash) : "0";
    case 4:
        return g ? std::to_string(g->bank) : "0";
    case 5:
        return g ? std::to_string(g->loan) : "0";
    case 6:
        return std::to_string(R.maxMoney);
    default:
        return "999999999999999999";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Capped at the settings that are really there, so setting() never reads past the input. With
    // 25 bytes and a first byte of 40, 40 % 33 asks for 7 but 24 / 10 allows 2; the actions then
    // start at offset 21.
    const std::size_t settings = std::min<std::size_t>(data[0] % 33, (size - 1) / 10);
    std::string text;
    for (std::size_t i = 0; i < settings; ++i)
        text += setting(data + 1 + 10 * i);
    const auto parsed = sw::game::parseRules(text);
    if (!parsed.rules) return 0;
    // Refers into parsed, which must therefore outlive every use of R.
    const sw::game::RulesTable& R = *parsed.rules;

    std::optional<sw::game::Game> game;
    // The generator gets only the input's length and the clock starts at a fixed time, so no
    // outside state enters a run.
    sw::game::Random rng(size);
    std::int64_t nowMs = 1'700'000'000'000;
    // One to three bytes left at the end are ignored.
    for (std::size_t at = 1 + 10 * settings; at + 4 <= size; at += 4) {
        const std::uint8_t a = data[at], v1 = data[at + 1], v2 = data[at + 2], v3 = data[at + 3];
        // Every action gets all the fields and reads only its own. They are built before act()
        // runs, so amounts reflect the game as the previous action left it. The bytes are shared:
        // v1 sets the district, the transport, the flight's claim and the forward clock step. An
        // "id" of 0 is there to reach buyWeapon()'s refusal.
        const sw::game::Fields fields{
            {"naarwijk", std::to_string(1 + v1 % 8)},
            {"drugsnummer", std::to_string(1 + v2 % 11)},
            {"aantal", v3 & 0x80 ? amount(R, game ? &*game : nullptr, v3) : std::to_string(v3)},
            {"bedrag", amount(R, game ? &*game : nullptr, v2)},
            {"vervoer", std::to_string(1 + v1 % 6)},
            {"id", std::to_string(v2 % 6)},
            {"raak", std::string{hits[v3 % hits.size()]}},
            {"gevlucht", v1 & 1 ? "ja" : "nee"},
            {"stap", v2 & 1 ? "1" : "2"},
            {"intro", v3 & 1 ? "ja" : ""},
        };
        // On, by up to 35 s (past the flight's wait, the reload and the away time), or back
        // a little, as another server's clock may be.
        nowMs +=
            v3 & 0x40 ? -static_cast<std::int64_t>(v2) * 41 : static_cast<std::int64_t>(v1) * 137;
        // The answer is dropped, since a refusal is an ordinary outcome. Until "nieuwspel" creates
        // a game most actions are refused; a first byte of 1 or 24 picks it.
        sw::game::act(R, actions[a % actions.size()], fields, game, rng, nowMs);
        // No game exists before the first "nieuwspel" or after a dead player's game was ended.
        if (!game) continue;
        // Needed after each action: act() itself refuses most actions on an invalid game, so a
        // broken one would otherwise just stall the run unnoticed.
        check(sw::game::isValid(R, *game));
        const auto back = sw::game::decodeGame(R, sw::game::encodeGame(*game));
        // Fails both when the text is refused on reading and when the game read back differs from
        // the one stored.
        check(back && *back == *game);
        (void)sw::game::netWorth(*game);
    }
    return 0;
}
