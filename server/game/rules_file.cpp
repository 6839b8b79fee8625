/*
 * Reads a TOML rules file into a RulesTable laid over the built-in rules. readRulesFile opens and
 * reads the file under a size cap and passes the text to parseRules, which parses it, copies the
 * built-in table, lets readKey apply each key to the copy and then has checkTogether compare the
 * values with each other. The helpers check type, size and range and throw a Refusal at the first
 * fault; parseRules catches it and returns its message. The rules are handed out only when
 * everything passed, so a refused file leaves no half-changed table behind.
 */
#include "game/rules_file.hpp"

#include "game/game.hpp"
#include "game/rules.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace sw::game {

namespace {

// Bounds the money keys and a few other large numbers; it fits a 64-bit integer with room to
// spare.
constexpr std::int64_t anyAmount = 999'999'999'999'999'999; // 18 digits, the field limit

// A failure that names its key; parseRules() turns it into the answer's message.
struct Refusal {
    std::string message;
};

// A text from the file as a message shows it: a long one cut short, so that a key of a
// megabyte does not end up whole in the log.
std::string shown(std::string_view text) {
    constexpr std::size_t most = 40;
    // A text of exactly 40 is shown whole; from 41 on, the first 40 are followed by the full
    // length.
    if (text.size() <= most) return std::string{text};
    return std::string{text.substr(0, most)} + "... (" + std::to_string(text.size()) +
           " characters)";
}

// Does not return, so code after a failed check may use the value without testing it again. Call
// it only beneath parseRules(), which is where the Refusal is caught.
[[noreturn]] void fail(std::string_view key, const std::string& what) {
    throw Refusal{"key " + shown(key) + ": " + what};
}

// One wording for both a wrong type and a number out of range, so the reader of the message learns
// the limits either way.
std::string range(std::int64_t lo, std::int64_t hi) {
    return "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::int64_t integer(std::string_view key, const toml::node& node, std::int64_t lo,
                     std::int64_t hi) {
    // The exact form takes a TOML integer only: 5.0, true or "5" is refused rather than converted.
    const auto value = node.value_exact<std::int64_t>();
    if (!value) fail(key, range(lo, hi));
    if (*value < lo || *value > hi) fail(key, range(lo, hi) + ", not " + std::to_string(*value));
    return *value;
}

std::string text(std::string_view key, const toml::node& node) {
    // Any string passes, an empty one included; callers that need more, such as a drug's name,
    // check it themselves.
    const auto value = node.value_exact<std::string>();
    if (!value) fail(key, "must be a text");
    return *value;
}

const toml::array& array(std::string_view key, const toml::node& node, std::size_t lo,
                         std::size_t hi) {
    const toml::array* a = node.as_array();
    // A fixed size reads as "8", a range as "1 to 100".
    const std::string size =
        lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
    // The null test comes first, because a node that is no list has no size to ask for.
    if (a == nullptr || a->size() < lo || a->size() > hi)
        fail(key, "must be a list of " + size + " entries");
    // A reference into the parsed document, valid only while parseRules() holds it.
    return *a;
}

const toml::table& table(std::string_view key, const toml::node& node) {
    const toml::table* t = node.as_table();
    if (t == nullptr) fail(key, "must be a table");
    return *t;
}

// The fields of an inline table: each of `names` exactly once, any of `optional`, no others.
void onlyKeys(std::string_view key, const toml::table& t,
              std::initializer_list<std::string_view> names,
              std::initializer_list<std::string_view> optional = {}) {
    // Unknown fields are looked for before missing ones, so a misspelt name is reported as it was
    // written and not as the absence of the right one.
    for (auto&& [k, v] : t) {
        (void)v;
        if (std::find(names.begin(), names.end(), k.str()) == names.end() &&
            std::find(optional.begin(), optional.end(), k.str()) == optional.end())
            fail(key, "has an unknown field " + shown(k.str()));
    }
    // Once this has passed, t.get() finds each of `names`, so callers dereference it without a
    // test.
    for (const auto name : names)
        if (!t.contains(name)) fail(key, "lacks its field " + std::string{name});
}

// An optional text field of an inline table; empty when it is left out.
std::string optionalText(std::string_view key, const toml::table& t, std::string_view name) {
    // Left out and written as "" come to the same; a value that is not a text is still refused.
    const toml::node* node = t.get(name);
    return node == nullptr ? std::string{} : text(key, *node);
}

using Bits = std::array<std::uint16_t, districtCount>;

// A plain number of the table, with the values it may take.
struct Number {
    std::string_view key;
    // Points at the member to set, in either of the two integer widths the table uses. For an int
    // member, `hi` must fit an int, since readKey() casts the value down.
    std::variant<int RulesTable::*, std::int64_t RulesTable::*> field;
    std::int64_t lo;
    std::int64_t hi;
};

constexpr std::int64_t percent = 100;
// Caps the drug prices, because rollPrice() draws them through int bounds.
constexpr std::int64_t intMax = std::numeric_limits<int>::max();
constexpr std::int64_t days = 7LL * 24 * 3600 * 1000; // a week in milliseconds

// The plain numbers a file may set. A new one needs a row here and no code in readKey(); a rule
// that ties it to another value belongs in checkTogether().
const std::vector<Number>& numbers() {
    using R = RulesTable;
    // Some bounds carry meaning. heatTripsPerPercent starts at 1 because it is a divisor, and
    // crash percentages end where soar percentages begin, at 100, so a crash cannot raise a price
    // nor a soar lower it. minOnSale cannot ask for more drugs than exist. dayZoneMinutes stays
    // short of a full day either way.
    static const std::vector<Number> list{
        {"startDistrict", &R::startDistrict, 1, districtCount},
        {"startCash", &R::startCash, 0, anyAmount},
        {"startBank", &R::startBank, 0, anyAmount},
        {"startLoan", &R::startLoan, 0, anyAmount},
        {"startHealth", &R::startHealth, 1, 1000},
        {"maxMoney", &R::maxMoney, 1, anyAmount},
        {"maxDigits", &R::maxDigits, 1, 18},
        {"cheapTopPercent", &R::cheapTopPercent, 0, percent},
        {"dearBottomPercent", &R::dearBottomPercent, 0, percent},
        {"absentChance", &R::absentChance, 0, percent},
        {"minOnSale", &R::minOnSale, 0, drugCount},
        {"eventChance", &R::eventChance, 0, percent},
        {"crashShare", &R::crashShare, 0, percent},
        {"crashPercentLo", &R::crashPercentLo, 0, percent},
        {"crashPercentHi", &R::crashPercentHi, 0, percent},
        {"soarPercentLo", &R::soarPercentLo, 100, 100000},
        {"soarPercentHi", &R::soarPercentHi, 100, 100000},
        {"tourTrips", &R::tourTrips, 0, 100},
        {"interestPercentPerTrip", &R::interestPercentPerTrip, 0, percent},
        {"loanDueTrips", &R::loanDueTrips, 0, 1'000'000'000},
        {"enforcerChance", &R::enforcerChance, 0, percent},
        {"enforcerFeePercent", &R::enforcerFeePercent, 0, 1000},
        {"enforcerProstitutes", &R::enforcerProstitutes, 0, 10},
        {"enforcerWeapons", &R::enforcerWeapons, 0, 1000},
        {"enforcerHealth", &R::enforcerHealth, 1, 1000},
        {"bankInterestPermillePerTrip", &R::bankInterestPermillePerTrip, 0, 1000},
        {"fightChancePerProstitute", &R::fightChancePerProstitute, 0, percent},
        {"fightChanceMax", &R::fightChanceMax, 0, percent},
        {"policeShare", &R::policeShare, 0, percent},
        {"officersLo", &R::officersLo, 1, 11},
        {"officersHi", &R::officersHi, 1, 11},
        {"prostitutesPerExtraOfficer", &R::prostitutesPerExtraOfficer, 1, 1000},
        // As many officers as the fight screen can show.
        {"maxOfficers", &R::maxOfficers, 1, 11},
        {"rivalProstitutesLo", &R::rivalProstitutesLo, 0, 10},
        {"rivalProstitutesHi", &R::rivalProstitutesHi, 0, 10},
        {"rivalWeaponsLo", &R::rivalWeaponsLo, 0, 1000},
        {"rivalWeaponsHi", &R::rivalWeaponsHi, 0, 1000},
        {"rivalHealth", &R::rivalHealth, 1, 1000},
        {"rivalRobPercentLo", &R::rivalRobPercentLo, 0, percent},
        {"rivalRobPercentHi", &R::rivalRobPercentHi, 0, percent},
        {"policeRoundMs", &R::policeRoundMs, 1, days},
        {"rivalRoundMs", &R::rivalRoundMs, 1, days},
        {"maxCatchUpRounds", &R::maxCatchUpRounds, 1, 1000},
        {"fightAwayMs", &R::fightAwayMs, 1, days},
        {"fightAwayDamageLo", &R::fightAwayDamageLo, 0, 1000},
        {"fightAwayDamageHi", &R::fightAwayDamageHi, 0, 1000},
        {"fightAwayCashPercent", &R::fightAwayCashPercent, 0, percent},
        {"fightAwayStockPercent", &R::fightAwayStockPercent, 0, percent},
        {"maxPendingLetters", &R::maxPendingLetters, 1, 1000},
        {"policeHitChance", &R::policeHitChance, 0, percent},
        {"policeDamageLo", &R::policeDamageLo, 0, 1000},
        {"policeDamageHi", &R::policeDamageHi, 0, 1000},
        {"rivalFireChance", &R::rivalFireChance, 0, percent},
        {"rivalHitChance", &R::rivalHitChance, 0, percent},
        {"rivalDamageLo", &R::rivalDamageLo, 0, 1000},
        {"rivalDamageHi", &R::rivalDamageHi, 0, 1000},
        {"rivalFleeHealth", &R::rivalFleeHealth, 0, 1000},
        {"rivalFleeChance", &R::rivalFleeChance, 0, percent},
        {"shieldBase", &R::shieldBase, 0, percent},
        {"shieldPerProstitute", &R::shieldPerProstitute, 0, percent},
        {"shieldMax", &R::shieldMax, 0, percent},
        {"reloadMs", &R::reloadMs, 0, days},
        {"playerDamageLo", &R::playerDamageLo, 0, 1000},
        {"playerDamageHi", &R::playerDamageHi, 0, 1000},
        {"playerDamagePerExtraWeapon", &R::playerDamagePerExtraWeapon, 0, 1000},
        {"playerDamageWeaponBonusMax", &R::playerDamageWeaponBonusMax, 0, 1000},
        {"claimDoubtExponent", &R::claimDoubtExponent, 1, 300},
        {"tutorialPriceLo", &R::tutorialPriceLo, 1, intMax},
        {"tutorialPriceHi", &R::tutorialPriceHi, 1, intMax},
        {"tutorialUnits", &R::tutorialUnits, 1, 1000},
        {"tutorialProfitPercentLo", &R::tutorialProfitPercentLo, 0, 100000},
        {"tutorialProfitPercentHi", &R::tutorialProfitPercentHi, 0, 100000},
        {"maxPrice", &R::maxPrice, 1, intMax},
        {"maxTrips", &R::maxTrips, 1, anyAmount},
        {"scoreTrips", &R::scoreTrips, 1, 1'000'000},
        {"dayZoneMinutes", &R::dayZoneMinutes, -24 * 60 + 1, 24 * 60 - 1},
        {"citySeed", &R::citySeed, 0, anyAmount},
        {"bankInterestMaxPerTrip", &R::bankInterestMaxPerTrip, 0, anyAmount},
        {"rivalBountyPercent", &R::rivalBountyPercent, 0, 1000},
        {"heatTripsPerPercent", &R::heatTripsPerPercent, 1, 1'000'000'000},
        {"heatPercentPerProstitute", &R::heatPercentPerProstitute, 0, percent},
        {"heatMaxPercent", &R::heatMaxPercent, 0, percent},
        {"enforcerFeeMax", &R::enforcerFeeMax, 0, anyAmount},
        {"enforcerTakePercent", &R::enforcerTakePercent, 0, percent},
        {"enforcerBeating", &R::enforcerBeating, 0, app_numbers::maxHealth},
        {"rivalBountyMax", &R::rivalBountyMax, 0, anyAmount},
    };
    return list;
}

// Drug numbers 1..11 per district, from a list of eight lists.
Bits drugsByDistrict(std::string_view key, const toml::node& node) {
    Bits bits{};
    // One list per district is required, even where it is empty; an empty list sets no bits.
    const auto& districts = array(key, node, districtCount, districtCount);
    for (std::size_t d = 0; d < districtCount; ++d) {
        // Drug n sets bit n - 1, the layout hasBit() reads: the list [1, 3] becomes binary 101. A
        // number given twice sets the same bit again and changes nothing.
        const auto& drugs = array(key, districts[d], 0, drugCount);
        for (const auto& drug : drugs)
            bits[d] |= static_cast<std::uint16_t>(1u << (integer(key, drug, 1, drugCount) - 1));
    }
    return bits;
}

std::vector<EventText> eventTexts(std::string_view key, const toml::node& node) {
    std::vector<EventText> out;
    // At least one entry, because rollPrices() picks a text by index whenever an event happens.
    for (const auto& entry : array(key, node, 1, 100)) {
        const auto& t = table(key, entry);
        // The Dutch texts come as a pair or not at all (then Dutch players read the English).
        onlyKeys(key, t, {"before", "after"}, {"beforeNl", "afterNl"});
        if (t.contains("beforeNl") != t.contains("afterNl"))
            fail(key, "needs both beforeNl and afterNl, or neither");
        // `before` and `after` are joined around the drug's name as they are, so any blank between
        // them and the name has to be part of the text.
        out.push_back({text(key, *t.get("before")), text(key, *t.get("after")),
                       optionalText(key, t, "beforeNl"), optionalText(key, t, "afterNl")});
    }
    return out;
}

// A number the app holds as well: a file may not change it, or the app would show and roll
// what the server does not book.
bool heldByTheApp(std::string_view key) {
    // The transport price key is tested by itself, next to the list of held numbers.
    if (key == app_numbers::transportPriceKey) return true;
    return std::any_of(app_numbers::heldNumbers.begin(), app_numbers::heldNumbers.end(),
                       [key](const app_numbers::HeldNumber& n) { return n.key == key; });
}

// Applies one top-level key to `r`. The order of keys in the file does not matter, since nothing
// here compares one key with another. A refusal may leave `r` partly changed, so it must be a copy
// that the caller can drop.
void readKey(RulesTable& r, std::string_view key, const toml::node& node) {
    // Comes before the lookup, so a held key is refused even if numbers() lists it, and even when
    // the file repeats the value the app has.
    if (heldByTheApp(key))
        fail(key,
             "is held by the app, which shows and rolls it too; a rules file cannot change it");
    for (const auto& n : numbers()) {
        if (n.key != key) continue;
        const std::int64_t value = integer(key, node, n.lo, n.hi);
        // The variant tells which width the member has; the cast loses nothing as long as the
        // row's bounds fit an int.
        if (const auto* small = std::get_if<int RulesTable::*>(&n.field))
            r.** small = static_cast<int>(value);
        else
            r.*std::get<std::int64_t RulesTable::*>(n.field) = value;
        return;
    }
    if (key == "drugs") {
        // All the drugs must be given, in order: the place in this list is the number that
        // neverSold, cheap and dear refer to.
        const auto& list = array(key, node, drugCount, drugCount);
        for (std::size_t i = 0; i < drugCount; ++i) {
            const auto& t = table(key, list[i]);
            onlyKeys(key, t, {"name", "lo", "hi"}, {"nameNl"});
            // A price starts at 1 because 0 in a game's prices stands for not on sale.
            DrugRange d{text(key, *t.get("name")), integer(key, *t.get("lo"), 1, intMax),
                        integer(key, *t.get("hi"), 1, intMax), optionalText(key, t, "nameNl")};
            if (d.name.empty()) fail(key, "a drug needs a name");
            // Equal bounds are allowed and give the drug a fixed price.
            if (d.lo > d.hi) fail(key, d.name + "'s lo is above its hi");
            // Replaces the whole entry, so a drug without nameNl loses the built-in Dutch name too
            // and shows `name` instead.
            r.drugs[i] = std::move(d);
        }
    } else if (key == "neverSold") {
        // The file's lists replace the built-in ones whole, here and for cheap and dear; a
        // district cannot be changed alone.
        r.neverSold = drugsByDistrict(key, node);
    } else if (key == "cheap") {
        r.cheap = drugsByDistrict(key, node);
    } else if (key == "dear") {
        r.dear = drugsByDistrict(key, node);
    } else if (key == "crashTexts") {
        r.crashTexts = eventTexts(key, node);
    } else if (key == "soarTexts") {
        r.soarTexts = eventTexts(key, node);
    } else if (key == "fightChanceByTransport") {
        // In order of transport number: the first entry is for transport 1, which
        // arrivalFightChance() reads at index 0.
        const auto& list = array(key, node, transportCount, transportCount);
        for (std::size_t i = 0; i < transportCount; ++i)
            r.fightChanceByTransport[i] = static_cast<int>(integer(key, list[i], 0, percent));
    } else if (key == "enforcerName") {
        std::string name = text(key, node);
        // The enforcer's name obeys the same rule as a rival's.
        if (!validRivalName(name))
            fail(key, "\"" + shown(name) +
                          "\" is not a name of 1 to 40 letters, digits, blanks, dots, hyphens "
                          "and apostrophes");
        r.enforcerName = std::move(name);
    } else if (key == "rivalNames") {
        // Emptied first, or the file's names would be added to the built-in ones instead of
        // replacing them.
        r.rivalNames.clear();
        // An empty list is refused, so a table from a file always has a rival to name.
        for (const auto& entry : array(key, node, 1, 1000)) {
            std::string name = text(key, entry);
            if (!validRivalName(name))
                fail(key, "\"" + shown(name) +
                              "\" is not a name of 1 to 40 letters, digits, blanks, dots, "
                              "hyphens and apostrophes");
            r.rivalNames.push_back(std::move(name));
        }
    } else {
        // An unknown key is an error and not skipped, so a typing mistake cannot leave a built-in
        // value quietly in force.
        fail(key, "is not a key of the rules");
    }
}

// Equal values pass. The message goes under the first name: 60 against 50 gives "key
// crashPercentLo: is above crashPercentHi". Without this check a reversed pair would go unnoticed,
// because Random::between() answers its lower bound when the upper one is smaller.
void orderedPair(std::string_view lo, std::int64_t a, std::string_view hi, std::int64_t b) {
    if (a > b) fail(lo, "is above " + std::string{hi});
}

// What no single key shows: pairs out of order and values the others rule out.
void checkTogether(const RulesTable& r) {
    // These run on the finished table, so a value from the file is also held against built-in ones
    // it did not change: raising only crashPercentLo can fail on the built-in crashPercentHi.
    orderedPair("crashPercentLo", r.crashPercentLo, "crashPercentHi", r.crashPercentHi);
    orderedPair("soarPercentLo", r.soarPercentLo, "soarPercentHi", r.soarPercentHi);
    orderedPair("officersLo", r.officersLo, "officersHi", r.officersHi);
    // With the pair above, this keeps both ends of the officers' range within maxOfficers.
    orderedPair("officersHi", r.officersHi, "maxOfficers", r.maxOfficers);
    orderedPair("rivalProstitutesLo", r.rivalProstitutesLo, "rivalProstitutesHi",
                r.rivalProstitutesHi);
    // The upper limit is the app's own number, which no rules file can move.
    orderedPair("rivalProstitutesHi", r.rivalProstitutesHi, "maxProstitutes",
                app_numbers::maxProstitutes);
    orderedPair("rivalWeaponsLo", r.rivalWeaponsLo, "rivalWeaponsHi", r.rivalWeaponsHi);
    orderedPair("rivalRobPercentLo", r.rivalRobPercentLo, "rivalRobPercentHi", r.rivalRobPercentHi);
    orderedPair("enforcerProstitutes", r.enforcerProstitutes, "maxProstitutes",
                app_numbers::maxProstitutes);
    orderedPair("policeDamageLo", r.policeDamageLo, "policeDamageHi", r.policeDamageHi);
    orderedPair("rivalDamageLo", r.rivalDamageLo, "rivalDamageHi", r.rivalDamageHi);
    orderedPair("playerDamageLo", r.playerDamageLo, "playerDamageHi", r.playerDamageHi);
    orderedPair("fightAwayDamageLo", r.fightAwayDamageLo, "fightAwayDamageHi", r.fightAwayDamageHi);
    orderedPair("tutorialPriceLo", r.tutorialPriceLo, "tutorialPriceHi", r.tutorialPriceHi);
    orderedPair("tutorialProfitPercentLo", r.tutorialProfitPercentLo, "tutorialProfitPercentHi",
                r.tutorialProfitPercentHi);
    orderedPair("startHealth", r.startHealth, "maxHealth", app_numbers::maxHealth);
    // The app's shoot button works again fleeWaitMs after a shot: a longer reload would
    // refuse the honest player's next shot.
    orderedPair("reloadMs", r.reloadMs, "fleeWaitMs", app_numbers::fleeWaitMs);
    // loanAfterTrip() and bankAfterTrip() subtract the balance from maxMoney, so a game must not
    // start above it.
    orderedPair("startCash", r.startCash, "maxMoney", r.maxMoney);
    orderedPair("startBank", r.startBank, "maxMoney", r.maxMoney);
    orderedPair("startLoan", r.startLoan, "maxMoney", r.maxMoney);
    // Otherwise the large loan would be more money than a game may hold.
    if (r.maxMoney < app_numbers::loanLarge)
        fail("maxMoney", "is below the large loan of " + std::to_string(app_numbers::loanLarge));
    // With soarPercentHi at 100 or more the soar check below would catch this as well, but here
    // the message names the plain cause.
    for (std::size_t i = 0; i < drugCount; ++i)
        if (r.drugs[i].hi > r.maxPrice) fail("drugs", r.drugs[i].name + "'s hi is above maxPrice");
    // Together with the order of the tutorial pair, this puts both tutorial prices within
    // maxPrice, the limit keepWithinBounds() clamps the stored one to.
    orderedPair("tutorialPriceHi", r.tutorialPriceHi, "maxPrice", r.maxPrice);
    // A price that soars past maxPrice would be held at it, and the event would lie.
    for (std::size_t i = 0; i < drugCount; ++i)
        if (percentOf(r.drugs[i].hi, r.soarPercentHi) > r.maxPrice)
            fail("maxPrice", "is below what " + r.drugs[i].name + " can soar to (its hi " +
                                 std::to_string(r.drugs[i].hi) + " at soarPercentHi " +
                                 std::to_string(r.soarPercentHi) + " %: " +
                                 std::to_string(percentOf(r.drugs[i].hi, r.soarPercentHi)) + ")");
}

} // namespace

ParsedRules parseRules(std::string_view text) {
    ParsedRules out;
    toml::table doc;
    try {
        // A syntax error, a key given twice among them, ends here, before any rule is looked at.
        doc = toml::parse(text);
    } catch (const toml::parse_error& e) {
        // The place where the faulty part begins, for the line and column in the message.
        const auto& at = e.source().begin;
        // The parser's description may quote the input, so it is cut as shown() cuts other texts.
        constexpr std::size_t most = 200;
        std::string what{e.description()};
        if (what.size() > most) what = what.substr(0, most) + "...";
        out.error = "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) +
                    ": " + what;
        return out;
    }
    // The first Refusal ends the reading, so a file with several faults reports one at a time.
    try {
        // Keys the file leaves out keep their built-in values; an empty text therefore gives the
        // built-in rules.
        RulesTable rules = builtInRules();
        for (auto&& [key, node] : doc)
            readKey(rules, key.str(), node);
        // Must wait until all keys are in, or a pair set in the file could be compared while half
        // of it is still the built-in value.
        checkTogether(rules);
        // Reached only when nothing was refused; otherwise `out` carries the error and no rules.
        out.rules = std::move(rules);
    } catch (const Refusal& r) {
        out.error = r.message;
    }
    return out;
}

ParsedRules readRulesFile(const std::string& path) {
    ParsedRules out;
    // Sets the reason and returns a copy of `out`, so each refusal below is a single return.
    const auto refuse = [&](const std::string& why) {
        out.error = why;
        return out;
    };
    // O_NONBLOCK: a pipe with no writer must not hold up the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // errno is read at once, before another call can replace it.
    if (fd < 0) return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    // Closes the descriptor on every way out from here on, an exception included. It is made after
    // the test above, so it holds an open descriptor.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the opened descriptor and not the path, so the file checked is the file read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0)
        return refuse(std::string("cannot be read: ") + std::strerror(errno));
    // Opening a directory for reading succeeds, so it has to be turned away here. The next test
    // would refuse it too, with a less helpful message.
    if (S_ISDIR(info.st_mode)) return refuse("is a directory, not a file");
    if (!S_ISREG(info.st_mode))
        return refuse("is not a regular file (a device, a pipe or a socket)");
    const std::string tooLarge =
        "is larger than " + std::to_string(maxRulesFileBytes / 1024) + " KiB";
    // A file that already tells it is too large is refused before the buffer is allocated.
    if (static_cast<std::uintmax_t>(info.st_size) > maxRulesFileBytes) return refuse(tooLarge);
    // Some files (under /proc) tell no size, so the cap holds while reading too.
    std::string text(maxRulesFileBytes + 1, '\0');
    // The buffer is one byte longer than the limit: filling it proves the file too large without
    // reading the rest, while a file of exactly the limit still passes.
    std::size_t got = 0;
    while (got < text.size()) {
        // A read may return fewer bytes than asked, so each one continues where the last stopped.
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        // A signal broke off the read before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
        // Zero bytes mark the end of the file.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxRulesFileBytes) return refuse(tooLarge);
    // Cuts off the unused zero bytes, which the parser would otherwise take for part of the text.
    text.resize(got);
    return parseRules(text);
}

} // namespace sw::game
