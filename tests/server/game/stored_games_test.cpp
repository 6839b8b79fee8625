// Every game that act() leaves behind is stored and read back on the next request; a game
// the reader refuses makes every later request of its account fail. A random player runs
// whole games through act(): trips, trades, places, fights with claimed hits and flights at
// any moment (retries at once, in the wait after a refused flight, after the app was away,
// with the clock stepping back as another server's may), new games over old ones. After
// every action the game must pass isValid() and come back equal from its stored text.

#include "game/rules.hpp"
#include "game/rules_file.hpp"
#include "test_support.hpp"

#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <sstream>

namespace sw::game::test {
namespace {

// Draws from the test's own source, apart from the rules' dice.
class Dice {
  public:
    explicit Dice(std::uint64_t seed) : rng_(seed) {}
    int upTo(int n) { return rng_.between(0, n - 1); }
    bool chance(int percent) { return rng_.percent(percent); }
    template <typename T, std::size_t N> const T& pick(const std::array<T, N>& from) {
        return from[static_cast<std::size_t>(upTo(static_cast<int>(N)))];
    }

  private:
    Random rng_;
};

// How a player plays: the whole table at random, or as a client that claims every flight
// (at once on arrival, and again and again, the way a retrying or a cheating app does) or
// every hit.
enum class Style { any, claimsFlights, claimsHits };
constexpr std::array<const char*, 3> styleNames{"any action", "claims every flight",
                                                "claims every hit"};

// How far the server's clock moves before the next request: at once (a retry, a double
// tap), about the app's waits (the flight's, the reload, the opponent's rounds, the away
// time), long absences, and back (another server of a cluster, or the clock corrected).
std::int64_t clockStep(const RulesTable& rules, Style style, bool inFight, Dice& d) {
    const std::int64_t wait = app_numbers::fleeWaitMs;
    const std::array<std::int64_t, 14> steps{0,
                                             1,
                                             wait - 1,
                                             wait,
                                             wait + 1,
                                             rules.reloadMs,
                                             rules.policeRoundMs,
                                             rules.rivalRoundMs,
                                             rules.fightAwayMs - 1,
                                             rules.fightAwayMs + 1,
                                             2 * rules.policeRoundMs,
                                             3'600'000,
                                             -1,
                                             -2 * wait};
    // A claiming client claims at once and again, now and then after the button's wait.
    if (inFight && style != Style::any && d.chance(90)) return d.chance(90) ? d.upTo(50) : wait;
    if (d.chance(40)) return d.pick(steps);
    return d.upTo(6) == 0 ? -d.upTo(10'000) : d.upTo(12'000);
}

// A money amount: small, the loan shark's, all there is, or beyond any limit.
std::string amount(const Game* g, Dice& d) {
    switch (d.upTo(7)) {
    case 0:
        return std::to_string(d.upTo(5000));
    case 1:
        return std::to_string(app_numbers::loanSmall);
    case 2:
        return std::to_string(app_numbers::loanLarge);
    case 3:
        return std::to_string(g ? g->cash : 0);
    case 4:
        return std::to_string(g ? g->bank : 0);
    case 5:
        return "0";
    default:
        return "999999999999999999";
    }
}

// The claimed outcome of a shot: mostly one that fits the fight, now and then one that
// does not, and hits far more often than honest dice give them.
std::string claimedHit(const Game* g, Dice& d) {
    static constexpr std::array<const char*, 4> any{"", "politie", "speler", "hoer"};
    if (!g || !g->fight.running() || d.chance(15)) return d.pick(any);
    if (d.chance(35)) return "";
    if (g->fight.opponent == Opponent::police) return "politie";
    return g->fight.prostitutes > 0 && d.chance(50) ? "hoer" : "speler";
}

// The next action: in a fight mostly the fight's own, else the whole table.
std::string_view nextAction(const Game* g, Style style, Dice& d) {
    static constexpr std::array<std::string_view, 23> all{
        "check",       "nieuwspel",     "overleden", "doorgaanspel", "status",      "verplaats",
        "aangekomen",  "updatedrugs",   "koopdrugs", "verkoopdrugs", "koopvervoer", "wisselvervoer",
        "opereer",     "huurhoer",      "leen",      "betaalterug",  "koopwapen",   "geldstorten",
        "geldopnemen", "gevechtstatus", "schiet",    "vlucht",       "sluitgevecht"};
    static constexpr std::array<std::string_view, 6> fight{"gevechtstatus", "schiet", "schiet",
                                                           "vlucht",        "vlucht", "aangekomen"};
    static constexpr std::array<std::string_view, 6> play{"verplaats", "verplaats",    "aangekomen",
                                                          "koopdrugs", "verkoopdrugs", "huurhoer"};
    const bool inFight = g && g->fight.running();
    if (inFight && style == Style::claimsFlights && d.chance(85)) return "vlucht";
    if (inFight && style == Style::claimsHits && d.chance(85)) return "schiet";
    if (inFight && d.chance(80)) return d.pick(fight);
    // A claiming client starts over once its record is doubted.
    if (style != Style::any && d.chance(3)) return "nieuwspel";
    if (g && d.chance(50)) return d.pick(play);
    return d.pick(all);
}

Fields actionFields(const Game* g, Dice& d) {
    // Every district, the places' ones too, and now and then the one the player is in.
    const int district = g && d.chance(10) ? g->district : 1 + d.upTo(districtCount);
    return fields({{"naarwijk", std::to_string(district)},
                   {"drugsnummer", std::to_string(1 + d.upTo(drugCount))},
                   {"aantal", d.chance(80) ? std::to_string(1 + d.upTo(20)) : amount(g, d)},
                   {"bedrag", amount(g, d)},
                   {"vervoer", std::to_string(1 + d.upTo(transportCount))},
                   {"id", std::to_string(1 + d.upTo(app_numbers::weaponIds))},
                   {"raak", claimedHit(g, d)},
                   {"gevlucht", d.chance(95) ? "ja" : "nee"},
                   {"stap", d.chance(50) ? "1" : "2"},
                   {"intro", d.chance(10) ? "ja" : ""}});
}

std::string describe(const std::deque<std::string>& steps) {
    std::ostringstream out;
    for (const auto& s : steps)
        out << "\n  " << s;
    return out.str();
}

struct Case {
    const char* name;
    const char* rules; // a rules file's text over the built-in table
    int games;         // seeds played
    int actions;       // actions per seed
};

TEST(StoredGames, EveryGameActLeavesReadsBack) {
    const std::array<Case, 8> cases{{
        {"built-in rules", "", 40, 3000},
        {"every trip a fight",
         "fightChanceByTransport = [100, 100, 100, 100, 100, 100]\n"
         "fightChanceMax = 100\n",
         40, 3000},
        {"every trip a rival",
         "fightChanceByTransport = [100, 100, 100, 100, 100, 100]\n"
         "fightChanceMax = 100\npoliceShare = 0\n",
         40, 3000},
        {"every trip the police",
         "fightChanceByTransport = [100, 100, 100, 100, 100, 100]\n"
         "fightChanceMax = 100\npoliceShare = 100\n",
         30, 3000},
        {"the loan shark's men at once", "loanDueTrips = 0\nenforcerChance = 100\n", 30, 3000},
        {"rivals who run",
         "fightChanceByTransport = [100, 100, 100, 100, 100, 100]\n"
         "fightChanceMax = 100\npoliceShare = 0\nrivalFleeHealth = 100\n"
         "rivalFleeChance = 50\n",
         30, 3000},
        {"small limits",
         "maxMoney = 200000\nmaxPrice = 30000\nmaxTrips = 40\n"
         "startCash = 150000\neventChance = 100\n",
         30, 3000},
        {"money at the largest amount",
         "maxMoney = 999999999999999999\nstartCash = 999999999999990000\n"
         "startLoan = 999999999999990000\nloanDueTrips = 0\nenforcerChance = 50\n"
         "enforcerFeePercent = 1000\nenforcerFeeMax = 0\nrivalBountyPercent = 1000\n"
         "rivalBountyMax = 0\nrivalRobPercentLo = 100\nrivalRobPercentHi = 100\n",
         30, 3000},
    }};
    for (const Case& c : cases) {
        const ParsedRules parsed = parseRules(c.rules);
        ASSERT_TRUE(parsed.rules) << c.name << ": " << parsed.error;
        const RulesTable& rules = *parsed.rules;
        int failures = 0;
        for (int seed = 1; seed <= c.games && failures < 3; ++seed) {
            const Style style = std::array{Style::any, Style::claimsFlights,
                                           Style::claimsHits}[static_cast<std::size_t>(seed % 3)];
            Dice d(static_cast<std::uint64_t>(seed) * 7919);
            Session s(static_cast<std::uint64_t>(seed));
            s.rules = rules;
            s.nowMs = 1'800'000'000'000;
            std::deque<std::string> recent; // the last actions, for a failure's message
            for (int i = 0; i < c.actions; ++i) {
                const Game* g = s.game ? &*s.game : nullptr;
                const std::string_view actie = nextAction(g, style, d);
                const Fields f = actionFields(g, d);
                s.nowMs += clockStep(rules, style, g && g->fight.running(), d);
                const std::string before = s.game ? encodeGame(*s.game) : "(no game)\n";
                const Answer a = s.act(actie, f);
                std::string step =
                    std::string{actie} + " at " + std::to_string(s.nowMs) + ": " + a.status;
                if (actie == "schiet") step += " (raak=" + f.at("raak") + ")";
                recent.push_back(std::move(step));
                if (recent.size() > 12) recent.pop_front();
                if (!s.game) continue;
                const std::string text = encodeGame(*s.game);
                const std::optional<Game> back = decodeGame(rules, text);
                if (isValid(rules, *s.game) && back && *back == *s.game) continue;
                ADD_FAILURE() << c.name << ", seed " << seed << " ("
                              << styleNames[static_cast<std::size_t>(style)] << "), action " << i
                              << ": the game cannot be read back\nbefore:\n"
                              << before << "after:\n"
                              << text << "the last actions:" << describe(recent);
                ++failures;
                break;
            }
        }
    }
}

// Rules tables with money up to the largest amount a field takes and without a most on the
// loan shark's fee or on a rival's bounty: ten times a debt or a take near maxMoney is more
// than the largest number there is, and the sum must stop at maxMoney instead of wrapping
// round to a debt paid off or cash lost.
TEST(StoredGames, SumsPastTheLargestNumberStopAtMaxMoney) {
    const std::string most = "maxMoney = 999999999999999999\n";
    {
        const ParsedRules parsed =
            parseRules(most + "loanDueTrips = 0\nenforcerChance = 100\n"
                              "enforcerFeePercent = 1000\nenforcerFeeMax = 0\n");
        ASSERT_TRUE(parsed.rules) << parsed.error;
        const RulesTable& rules = *parsed.rules;
        Game g = plainGame();
        g.loan = rules.maxMoney;
        g.cash = 1000;
        Session s(g);
        s.rules = rules;
        ASSERT_EQ(s.act("verplaats", fields({{"naarwijk", "2"}})).status, "ok");
        EXPECT_EQ(s.g().loan, rules.maxMoney - 1000) << "the men take the cash towards the debt";
        EXPECT_EQ(s.g().cash, 0);
        EXPECT_EQ(s.g().fight.name, rules.enforcerName);
        EXPECT_TRUE(isValid(rules, s.g()));
    }
    {
        const ParsedRules parsed =
            parseRules(most + "rivalBountyPercent = 1000\nrivalBountyMax = 0\n");
        ASSERT_TRUE(parsed.rules) << parsed.error;
        const RulesTable& rules = *parsed.rules;
        Session s;
        s.rules = rules;
        Game g = plainGame();
        g.weapons = 1;
        g.cash = 0;
        g.fight.opponent = Opponent::rival;
        g.fight.name = "Mo Mes";
        g.fight.weapons = 1;
        g.fight.health = 1;
        g.fight.robbed = 950'000'000'000'000'000;
        g.fight.lastRoundMs = g.fight.openMs = s.nowMs;
        s.game = g;
        ASSERT_EQ(s.act("schiet", fields({{"raak", "speler"}})).status, "ok");
        ASSERT_FALSE(s.g().fight.running());
        EXPECT_EQ(s.g().cash, rules.maxMoney);
        EXPECT_TRUE(isValid(rules, s.g()));
    }
}

// A server clock before 1970 gives no day, and a new game without a day is not a scored run
// (the reader refuses one that says it is).
TEST(StoredGames, ANewGameOnAClockBefore1970IsNotScored) {
    for (const std::int64_t nowMs : {std::int64_t{-1}, std::int64_t{-86'400'000 * 3LL}}) {
        Session s;
        s.nowMs = nowMs;
        ASSERT_EQ(s.act("nieuwspel").status, "ok") << nowMs;
        EXPECT_EQ(s.g().day, -1) << nowMs;
        EXPECT_FALSE(s.g().scored) << nowMs;
        EXPECT_TRUE(decodeGame(R, encodeGame(s.g()))) << nowMs;
    }
}

} // namespace
} // namespace sw::game::test
