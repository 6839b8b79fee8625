// The stored form of a game: a header line with the format's version, then one
// `key=value` line per field, every key exactly once. Lists are comma-separated.
// Version 1 also kept the tour mark of a pending arrival; it is read and dropped, and its
// games are brought under the weapon limits that came with version 2. Version 3 added the
// fight's opening time, the opponent's letters not yet reported and the records of claimed
// dice; older games start them afresh (the opening time at the opponent's last round).
// Version 4 added the trip at which the debt began; older games start its clock at their
// trip count, so the loan shark's men give them the full time.
// Version 5 added the game's day, whether it is a scored run and how the run stands, and what
// the running fight's rival robbed; older games have no day: they roll their own prices and
// are not scored, and their rival gives nothing back.

#include "game/game.hpp"
#include "game/rules.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <vector>

namespace sw::game {

namespace {

// Writes a game value out as text, reads such a text back, and holds the rules a game must keep in
// either form. Encoding puts one fixed list of fields under the newest header. Decoding splits the
// text into lines, collects them in a Reader, and fills a fresh Game from it in the order the
// fields were written. Most faults only set a flag in the Reader, and one last test of that flag
// and of isValid() decides whether the game is handed out. The Reader holds views into the
// caller's text, so that text must outlive the decoding.
constexpr std::string_view header = "straatwaarde-game 5";
constexpr std::string_view headerVersion4 = "straatwaarde-game 4";
constexpr std::string_view headerVersion3 = "straatwaarde-game 3";
constexpr std::string_view headerVersion2 = "straatwaarde-game 2";
constexpr std::string_view headerVersion1 = "straatwaarde-game 1";
// Counted in bytes with the header included; a longer text is turned down before any line is
// split.
constexpr std::size_t maxTextSize = 4096;
constexpr std::int64_t maxDay = 10'000'000; // far beyond any calendar a server sees
constexpr std::size_t maxNameSize = 40;
// Must equal the number of entries in encodeGame()'s list and stay within Reader::capacity. The 36
// are version 4's 32 plus day, scored, runend and fightrobbed.
constexpr std::size_t fieldCount = 36; // the lines after the header
constexpr std::size_t fieldCountVersion4 = 32;
constexpr std::size_t fieldCountVersion3 = 31;
constexpr std::size_t fieldCountVersion2 = 26;
// One more than version 2, for the arrivalintro line.
constexpr std::size_t fieldCountVersion1 = 27;

} // namespace

// Works byte by byte, so an accented letter in UTF-8 is refused. A newline is refused too, which
// matters because the name is stored unescaped on a line of its own.
bool validRivalName(std::string_view name) {
    if (name.empty() || name.size() > maxNameSize) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '-' || c == '\'';
        if (!ok) return false;
    }
    return true;
}

namespace {

bool within(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    return value >= lo && value <= hi;
}

const char* opponentText(Opponent o) {
    switch (o) {
    case Opponent::police:
        return "police";
    case Opponent::rival:
        return "rival";
    case Opponent::none:
        break;
    }
    return "none";
}

// The cast lets one template serve booleans (written as 1 and 0), int and 64-bit lists. An empty
// `out` marks the first element, since no number is written as an empty text.
template <typename T> std::string joined(const T& values) {
    std::string out;
    for (const auto v : values) {
        if (!out.empty()) out += ',';
        out += std::to_string(static_cast<std::int64_t>(v));
    }
    return out;
}

// The whole text must be one decimal number: "12a" stops before the end and is refused, as are an
// empty text, a leading plus or blank, and a value too large for 64 bits. A minus sign is
// accepted.
std::optional<std::int64_t> number(std::string_view text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Demands exactly N numbers, because a comma must follow each but the last. With N = 3, "4,0"
// fails at the second number for want of a comma, and "4,0,7,1" fails at the third because one is
// still there.
template <std::size_t N> std::optional<std::array<std::int64_t, N>> numbers(std::string_view text) {
    std::array<std::int64_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == N;
        if (last != (comma == std::string_view::npos)) return std::nullopt;
        const auto n = number(last ? text : text.substr(0, comma));
        if (!n) return std::nullopt;
        out[i] = *n;
        if (!last) text.remove_prefix(comma + 1);
    }
    return out;
}

// One `key=value` line of the stored form.
struct Field {
    std::string_view key;
    std::string_view value;
    // Set when text() hands the field out; ok() uses it to find lines nobody asked for.
    bool read = false;
};

// Reads the fields of the format; every one must be there, and every line must be read.
// The fields are written in the order they are read, so each search starts where the last
// one ended and finds its field at once.
class Reader {
  public:
    // Has to be at least the largest field count of the versions, or add() would refuse a good
    // game.
    static constexpr std::size_t capacity = 40;

    // False when there are more lines than any version has.
    bool add(std::string_view key, std::string_view value) {
        if (count_ == capacity) return false;
        fields_[count_++] = Field{key, value};
        return true;
    }
    std::size_t size() const { return count_; }
    // Every field was there and valid, and no line was left unread (so none came twice).
    bool ok() const {
        if (!ok_) return false;
        for (std::size_t i = 0; i < count_; ++i)
            if (!fields_[i].read) return false;
        return true;
    }

    // Searches in a circle from the field after the last one found, so lines in another order are
    // still found, only more slowly. A missing key sets the fault flag and gives an empty text,
    // which lets the caller read on without testing each field.
    std::string_view text(std::string_view key) {
        for (std::size_t n = 0; n < count_; ++n) {
            const std::size_t i = (next_ + n) % count_;
            if (fields_[i].key != key) continue;
            fields_[i].read = true;
            next_ = i + 1;
            return fields_[i].value;
        }
        ok_ = false;
        return {};
    }
    // A missing, malformed or out-of-range value gives `lo` and sets the fault flag, which is
    // never cleared. The returned number is therefore within bounds, but means nothing unless ok()
    // holds at the end.
    std::int64_t integer(std::string_view key, std::int64_t lo, std::int64_t hi) {
        const auto n = number(text(key));
        if (!n || !within(*n, lo, hi)) {
            ok_ = false;
            return lo;
        }
        return *n;
    }
    int small(std::string_view key, int lo, int hi) {
        return static_cast<int>(integer(key, lo, hi));
    }
    bool flag(std::string_view key) { return integer(key, 0, 1) == 1; }
    // Checks the count and form of the numbers but not their ranges; those are left to the caller
    // or to isValid().
    template <std::size_t N> std::array<std::int64_t, N> list(std::string_view key) {
        const auto values = numbers<N>(text(key));
        if (!values) {
            ok_ = false;
            return {};
        }
        return *values;
    }

  private:
    std::array<Field, capacity> fields_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    bool ok_ = true;
};

// The cap on trials must be tested before the product in the last line, which could otherwise
// overflow. Three trials, for example, allow at most 3 successes and a chance sum of 30000.
bool validClaims(const Claims& c) {
    return c.trials >= 0 && within(c.successes, 0, c.trials) &&
           c.trials <= std::numeric_limits<std::int64_t>::max() / 10000 &&
           within(c.chanceSum, 0, c.trials * 10000);
}

} // namespace

// Changes nothing and stops at the first broken rule. Besides single ranges it tests fields
// against each other, so code that changes one field must often adjust another: losing a
// prostitute, for instance, can lower the number of weapons allowed.
bool isValid(const RulesTable& R, const Game& g) {
    if (!within(g.district, 1, districtCount) || !within(g.transport, 1, transportCount))
        return false;
    // The range check above has to come first, as it keeps this index inside the array.
    if (!g.owned[0] || !g.owned[static_cast<std::size_t>(g.transport - 1)]) return false;
    for (const auto money : {g.cash, g.bank, g.loan})
        if (!within(money, 0, R.maxMoney)) return false;
    if (!within(g.health, 0, app_numbers::maxHealth) || (g.health == 0 && !g.fight.running()))
        return false;
    if (!within(g.prostitutes, 0, app_numbers::maxProstitutes) ||
        !within(g.weapons, 0, weaponLimit(R, g.prostitutes)))
        return false;
    // Summed in 64 bits, so that large int counts cannot overflow before the total is compared.
    std::int64_t carried = 0;
    for (std::size_t i = 0; i < g.prices.size(); ++i) {
        if (!within(g.prices[i], 0, R.maxPrice) || !within(g.paid[i], 0, R.maxPrice)) return false;
        // Whoever takes the last unit of a drug must also set its paid price to 0, or the game no
        // longer counts as valid.
        if (g.units[i] < 0 || (g.units[i] == 0 && g.paid[i] != 0)) return false;
        carried += g.units[i];
    }
    if (carried > R.maxUnits()) return false;
    // With loanSince never beyond trips, the age of a debt (trips - loanSince) cannot be negative.
    if (!within(g.trips, 0, R.maxTrips) || !within(g.loanSince, 0, g.trips)) return false;
    const auto& t = g.tutorial;
    if (!within(t.stap, 0, 2) || !within(t.price, 0, R.maxPrice)) return false;
    if (t.stap == 0 && (t.price != 0 || t.travelled)) return false;

    // The upper bound is `died`, so a game marked givenUp is not valid here. A game without a day
    // cannot be a scored run.
    if (!within(g.day, -1, maxDay) || (g.day < 0 && g.scored) ||
        !within(static_cast<int>(g.runEnd), 0, static_cast<int>(RunEnd::died)))
        return false;
    if (!validClaims(g.shots) || !validClaims(g.directHits) || !validClaims(g.flights))
        return false;
    // The letters are those the opponent's rounds append: a miss, a prostitute hit, the player
    // hit, and a rival's flight.
    if (g.letters.size() > static_cast<std::size_t>(R.maxPendingLetters) ||
        g.letters.find_first_not_of("mhsv") != std::string::npos)
        return false;
    const auto& f = g.fight;
    if (!f.shotFired && f.lastShotMs != 0) return false;
    // Each kind of opponent allows only its own fields, and the rest must be at their defaults.
    // Without a fight everything is zero or empty, which is what assigning Fight{} leaves;
    // lastShotMs is covered by the check above. A police fight needs at least 1 officer and a
    // rival at least 1 health, so a beaten opponent must be cleared away before the game is
    // stored.
    switch (f.opponent) {
    case Opponent::none:
        return f.officers == 0 && f.name.empty() && f.prostitutes == 0 && f.weapons == 0 &&
               f.health == 0 && f.lastRoundMs == 0 && !f.shotFired && f.openMs == 0 &&
               f.robbed == 0;
    case Opponent::police:
        return within(f.officers, 1, R.maxOfficers) && f.name.empty() && f.prostitutes == 0 &&
               f.weapons == 0 && f.health == 0 && f.robbed == 0;
    case Opponent::rival:
        return f.officers == 0 && validRivalName(f.name) &&
               within(f.prostitutes, 0, app_numbers::maxProstitutes) &&
               within(f.weapons, 0, weaponLimit(R, f.prostitutes)) &&
               within(f.health, 1, R.maxOpponentHealth()) && within(f.robbed, 0, R.maxMoney);
    }
    // Reached only when the opponent holds a value outside the enumeration.
    return false;
}

namespace {

std::string claimsText(const Claims& c) {
    return joined(std::array<std::int64_t, 3>{c.trials, c.successes, c.chanceSum});
}

// The order must match claimsText(): trials, successes, chance sum.
Claims claimsOf(const std::array<std::int64_t, 3>& values) {
    return Claims{values[0], values[1], values[2]};
}

} // namespace

// Does not check the game. Values are written unescaped, so the format relies on the limits
// isValid() puts on the rival's name and the letters. A new field needs an entry here, a read in
// decodeGame(), a new count and a new header version with the old one still accepted.
std::string encodeGame(const Game& g) {
    const std::vector<std::pair<std::string_view, std::string>> fields{
        {"district", std::to_string(g.district)},
        {"transport", std::to_string(g.transport)},
        {"owned", joined(g.owned)},
        {"cash", std::to_string(g.cash)},
        {"bank", std::to_string(g.bank)},
        {"loan", std::to_string(g.loan)},
        {"health", std::to_string(g.health)},
        {"prostitutes", std::to_string(g.prostitutes)},
        {"weapons", std::to_string(g.weapons)},
        {"prices", joined(g.prices)},
        {"units", joined(g.units)},
        {"paid", joined(g.paid)},
        {"trips", std::to_string(g.trips)},
        {"loansince", std::to_string(g.loanSince)},
        {"arrival", g.arrivalPending ? "1" : "0"},
        {"tutorial", std::to_string(g.tutorial.stap)},
        {"tutorialprice", std::to_string(g.tutorial.price)},
        {"tutorialtravelled", g.tutorial.travelled ? "1" : "0"},
        {"fight", opponentText(g.fight.opponent)},
        {"fightofficers", std::to_string(g.fight.officers)},
        {"fightname", g.fight.name},
        {"fightprostitutes", std::to_string(g.fight.prostitutes)},
        {"fightweapons", std::to_string(g.fight.weapons)},
        {"fighthealth", std::to_string(g.fight.health)},
        {"fightround", std::to_string(g.fight.lastRoundMs)},
        {"fightshot", g.fight.shotFired ? "1" : "0"},
        {"fightshotms", std::to_string(g.fight.lastShotMs)},
        {"fightopen", std::to_string(g.fight.openMs)},
        {"letters", g.letters},
        {"shots", claimsText(g.shots)},
        {"directhits", claimsText(g.directHits)},
        {"flights", claimsText(g.flights)},
        {"day", std::to_string(g.day)},
        {"scored", g.scored ? "1" : "0"},
        {"runend", std::to_string(static_cast<int>(g.runEnd))},
        {"fightrobbed", std::to_string(g.fight.robbed)},
    };
    std::string out{header};
    out += '\n';
    for (const auto& [key, value] : fields) {
        out += key;
        out += '=';
        out += value;
        out += '\n';
    }
    return out;
}

// Gives back a game only if every line was understood and the result is valid.
std::optional<Game> decodeGame(const RulesTable& R, std::string_view text) {
    if (text.size() > maxTextSize) return std::nullopt;
    Reader in;
    bool first = true;
    bool version1 = false;
    bool version2 = false;
    bool version3 = false;
    bool version4 = false;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) return std::nullopt; // every line ends in a newline
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        if (first) {
            version1 = line == headerVersion1;
            version2 = line == headerVersion2;
            version3 = line == headerVersion3;
            version4 = line == headerVersion4;
            if (line != header && !version1 && !version2 && !version3 && !version4)
                return std::nullopt;
            first = false;
            continue;
        }
        // Splits at the first equals sign. An empty key is refused, but an empty value is normal:
        // a police fight has no name, and often no letters are waiting.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        if (!in.add(line.substr(0, eq), line.substr(eq + 1))) return std::nullopt;
    }
    const std::size_t expected = version1   ? fieldCountVersion1
                                 : version2 ? fieldCountVersion2
                                 : version3 ? fieldCountVersion3
                                 : version4 ? fieldCountVersion4
                                            : fieldCount;
    // `first` is still true only for an empty text. The exact count, together with ok(), rules out
    // missing, extra and repeated keys.
    if (first || in.size() != expected) return std::nullopt;

    constexpr std::int64_t anyMs = std::numeric_limits<std::int64_t>::max();
    Game g;
    g.district = in.small("district", 1, districtCount);
    g.transport = in.small("transport", 1, transportCount);
    const auto owned = in.list<transportCount>("owned");
    for (std::size_t i = 0; i < owned.size(); ++i) {
        // Refused here because the comparison below would turn a 2 into a plain "not owned" and
        // hide the fault.
        if (!within(owned[i], 0, 1)) return std::nullopt;
        g.owned[i] = owned[i] == 1;
    }
    g.cash = in.integer("cash", 0, R.maxMoney);
    g.bank = in.integer("bank", 0, R.maxMoney);
    g.loan = in.integer("loan", 0, R.maxMoney);
    g.health = in.small("health", 0, app_numbers::maxHealth);
    g.prostitutes = in.small("prostitutes", 0, app_numbers::maxProstitutes);
    // Only a rough bound for now: the limit that depends on the prostitutes is applied by
    // isValid(), after version 1 games have been cut down to it.
    g.weapons = in.small("weapons", 0, R.maxWeapons());
    g.prices = in.list<drugCount>("prices");
    const auto units = in.list<drugCount>("units");
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Must come before the cast, which could otherwise turn a huge number into a
        // harmless-looking int.
        if (!within(units[i], 0, R.maxUnits())) return std::nullopt;
        g.units[i] = static_cast<int>(units[i]);
    }
    g.paid = in.list<drugCount>("paid");
    g.trips = in.integer("trips", 0, R.maxTrips);
    // Needs g.trips to be read already, as fallback and as upper bound. An older game at trip 50
    // gets 50, so its debt starts with an age of 0.
    g.loanSince = version1 || version2 || version3 ? g.trips : in.integer("loansince", 0, g.trips);
    g.arrivalPending = in.flag("arrival");
    // The value is dropped, but the read marks the line as used; without it ok() would fail for
    // version 1 games.
    if (version1) in.flag("arrivalintro");
    g.tutorial.stap = in.small("tutorial", 0, 2);
    g.tutorial.price = in.integer("tutorialprice", 0, R.maxPrice);
    g.tutorial.travelled = in.flag("tutorialtravelled");
    const std::string_view opponent = in.text("fight");
    if (opponent == "police") {
        g.fight.opponent = Opponent::police;
    } else if (opponent == "rival") {
        g.fight.opponent = Opponent::rival;
    } else if (opponent != "none") {
        return std::nullopt;
    }
    g.fight.officers = in.small("fightofficers", 0, R.maxOfficers);
    g.fight.name = std::string{in.text("fightname")};
    g.fight.prostitutes = in.small("fightprostitutes", 0, app_numbers::maxProstitutes);
    g.fight.weapons = in.small("fightweapons", 0, R.maxWeapons());
    g.fight.health = in.small("fighthealth", 0, R.maxOpponentHealth());
    g.fight.lastRoundMs = in.integer("fightround", -anyMs, anyMs);
    g.fight.shotFired = in.flag("fightshot");
    g.fight.lastShotMs = in.integer("fightshotms", -anyMs, anyMs);
    if (version1 || version2) {
        // Without a fight this must be 0, or isValid() would refuse the game.
        g.fight.openMs = g.fight.running() ? g.fight.lastRoundMs : 0;
    } else {
        g.fight.openMs = in.integer("fightopen", -anyMs, anyMs);
        g.letters = std::string{in.text("letters")};
        g.shots = claimsOf(in.list<3>("shots"));
        g.directHits = claimsOf(in.list<3>("directhits"));
        g.flights = claimsOf(in.list<3>("flights"));
    }
    // Older games keep the defaults of Game and Fight for these: day -1, not scored, still
    // running, nothing robbed.
    if (!version1 && !version2 && !version3 && !version4) {
        g.day = in.integer("day", -1, maxDay);
        g.scored = in.flag("scored");
        g.runEnd = static_cast<RunEnd>(in.small("runend", 0, static_cast<int>(RunEnd::died)));
        g.fight.robbed = in.integer("fightrobbed", 0, R.maxMoney);
    }
    // Has to happen before isValid(), which would refuse the surplus weapons. With 5 weapons and a
    // limit of 3, for example, 3 remain.
    if (version1) {
        g.weapons = std::min(g.weapons, weaponLimit(R, g.prostitutes));
        g.fight.weapons = std::min(g.fight.weapons, weaponLimit(R, g.fight.prostitutes));
    }
    // The fallback values the Reader gave for bad fields end here: with the fault flag set, the
    // half-filled game is thrown away.
    if (!in.ok() || !isValid(R, g)) return std::nullopt;
    return g;
}

} // namespace sw::game
