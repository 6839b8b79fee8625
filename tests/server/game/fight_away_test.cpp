// A fight the player leaves alone ends at a bounded cost that is never his death, at the
// first action after the away time.

#include "fight_bots.hpp"
#include "game/rules.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <set>

namespace sw::game::test {
namespace {

constexpr std::int64_t start = 1'000'000;

Game fight(Opponent who, int health) {
    Game g = plainGame();
    g.weapons = 1;
    g.health = health;
    g.cash = 10'000;
    g.units[0] = 10;
    g.paid[0] = 100;
    g.units[3] = 1;
    g.paid[3] = 400;
    g.fight.opponent = who;
    if (who == Opponent::police) {
        g.fight.officers = 4;
    } else {
        g.fight.name = "Mo Mes";
        g.fight.prostitutes = 2;
        g.fight.weapons = 3;
        g.fight.health = R.rivalHealth;
    }
    g.fight.lastRoundMs = start;
    g.fight.openMs = start;
    return g;
}

// The answer's last element, which an older app never reads.
const Element* awayElement(const Answer& a) {
    if (a.elements.empty() || a.elements.back().name != "afwezig") return nullptr;
    return &a.elements.back();
}

std::string part(const Element& e, std::string_view name) {
    for (const auto& c : e.children)
        if (c.name == name) return c.text;
    return "(missing)";
}

TEST(FightAway, ALeftFightEndsAtABoundedCostNeverDeath) {
    struct Case {
        const char* what;
        Opponent who;
        int health;
        std::int64_t silenceMs;
        const char* actie;
        Fields f;
        const char* status; // the action's own answer
        bool ends;
    };
    const std::int64_t away = R.fightAwayMs;
    const Case cases[] = {
        {"police, just before the away time: rounds are played",
         Opponent::police,
         100,
         away - 1,
         "gevechtstatus",
         {},
         "ok",
         false},
        {"police, at the away time", Opponent::police, 100, away, "gevechtstatus", {}, "ok", true},
        {"rival, an hour away", Opponent::rival, 100, 3'600'000, "gevechtstatus", {}, "ok", true},
        {"low health is left at its last point",
         Opponent::police,
         5,
         away,
         "gevechtstatus",
         {},
         "ok",
         true},
        {"the last point stays", Opponent::rival, 1, away * 10, "gevechtstatus", {}, "ok", true},
        {"Continue takes it", Opponent::rival, 100, away, "doorgaanspel", {}, "ok", true},
        {"a shot finds the fight over", Opponent::police, 100, away, "schiet",
         fields({{"raak", "politie"}}), "geengevecht", true},
        {"a flight finds nothing to leave", Opponent::rival, 100, away, "vlucht",
         fields({{"gevlucht", "ja"}}), "ok", true},
        {"a trip goes ahead once it is over", Opponent::police, 100, away, "verplaats",
         fields({{"naarwijk", "2"}}), "ok", true},
        {"the closing is confirmed", Opponent::police, 100, away, "sluitgevecht", {}, "ok", true},
        {"a refused trade still ends it", Opponent::rival, 100, away, "koopdrugs",
         fields({{"drugsnummer", "1"}, {"aantal", "9999"}}), "geenruimte", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Game before = fight(c.who, c.health);
        Session s{before, 9};
        s.nowMs = start + c.silenceMs;
        const Answer a = s.act(c.actie, c.f);
        EXPECT_EQ(a.status, c.status);
        const Element* e = awayElement(a);
        if (!c.ends) {
            EXPECT_EQ(e, nullptr);
            EXPECT_TRUE(s.g().fight.running() || s.g().health <= 0);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(a.gameChanged);
        ASSERT_TRUE(s.game.has_value());
        // A trip may meet someone new; otherwise the fight is over.
        if (std::string_view(c.actie) == "verplaats")
            EXPECT_EQ(s.g().district, 2);
        else
            EXPECT_FALSE(s.g().fight.running());
        EXPECT_GE(s.g().health, 1);
        const int lost = before.health - s.g().health;
        EXPECT_EQ(part(*e, "afwezigleven"), std::to_string(lost));
        if (before.health > R.fightAwayDamageHi) {
            EXPECT_GE(lost, R.fightAwayDamageLo);
            EXPECT_LE(lost, R.fightAwayDamageHi);
        } else {
            EXPECT_EQ(s.g().health, 1);
        }
        EXPECT_EQ(part(*e, "afwezigtegen"), c.who == Opponent::police ? "politie" : "Mo Mes");
        const std::int64_t cash = percentOf(before.cash, R.fightAwayCashPercent);
        EXPECT_EQ(part(*e, "afwezigcontant"), std::to_string(cash));
        // Rounded up, so that a single unit is at stake too.
        const auto share = [](int units) { return (units * R.fightAwayStockPercent + 99) / 100; };
        EXPECT_EQ(part(*e, "afwezigdrugs"), std::to_string(share(10) + share(1)));
        if (std::string_view(c.actie) != "verplaats") {
            EXPECT_EQ(s.g().cash, before.cash - cash);
            EXPECT_EQ(s.g().units[0], 10 - share(10));
            EXPECT_EQ(s.g().units[3], 0);
            EXPECT_EQ(s.g().paid[3], 0);
            EXPECT_TRUE(s.g().letters.empty());
        }
        // The rolls at running end where the player was last seen, not an hour later.
        EXPECT_EQ(s.g().flights.trials,
                  before.flights.trials + 1 +
                      (before.fight.lastRoundMs - before.fight.openMs) / app_numbers::fleeWaitMs);
    }
}

TEST(FightAway, OnlyAnActionThatMayWriteTakesIt) {
    // "status" only reads: it shows the fight as stored, and the next action ends it.
    Session s{fight(Opponent::police, 100), 3};
    s.nowMs = start + R.fightAwayMs * 4;
    const std::string stored = encodeGame(s.g());
    const Answer st = s.act("status");
    EXPECT_EQ(awayElement(st), nullptr);
    EXPECT_FALSE(st.gameChanged);
    EXPECT_EQ(encodeGame(s.g()), stored);
    EXPECT_EQ(named(st, "gevechtpolitie"), "4");
    ASSERT_NE(awayElement(s.act("gevechtstatus")), nullptr);
    // Once over, it is over: the next actions carry nothing of it.
    EXPECT_EQ(awayElement(s.act("gevechtstatus")), nullptr);
    EXPECT_EQ(awayElement(s.act("doorgaanspel")), nullptr);

    // Before the arrival is reported the opponent has not begun, so nobody is away.
    Game pending = fight(Opponent::rival, 100);
    pending.arrivalPending = true;
    Session p{pending, 3};
    p.nowMs = start + R.fightAwayMs * 4;
    EXPECT_EQ(awayElement(p.act("doorgaanspel")), nullptr);
    EXPECT_TRUE(p.g().fight.running());
    // Slow rounds: an app that polls every round never looks away, so the away time is
    // two rounds at least.
    Session slow{fight(Opponent::police, 100), 3};
    slow.rules.policeRoundMs = R.fightAwayMs;
    slow.nowMs = start + 2 * R.fightAwayMs - 1;
    EXPECT_EQ(awayElement(slow.act("gevechtstatus")), nullptr);
    EXPECT_TRUE(slow.g().fight.running());
    slow.nowMs = slow.g().fight.lastRoundMs + 2 * R.fightAwayMs;
    EXPECT_NE(awayElement(slow.act("gevechtstatus")), nullptr);
    // A clock that went back is no absence.
    Session back{fight(Opponent::police, 100), 3};
    back.nowMs = start - R.fightAwayMs * 4;
    EXPECT_EQ(awayElement(back.act("gevechtstatus")), nullptr);
    EXPECT_TRUE(back.g().fight.running());
}

TEST(FightAway, TheEndingFollowsTheSeed) {
    std::vector<std::string> seen;
    for (const std::uint64_t seed : {1u, 1u, 2u, 2u, 77u}) {
        Session s{fight(Opponent::rival, 100), seed};
        s.nowMs = start + R.fightAwayMs;
        s.act("gevechtstatus");
        seen.push_back(encodeGame(s.g()));
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[2], seen[3]);
    // The damage is rolled: over a few seeds it takes more than one value.
    std::set<int> health;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Session s{fight(Opponent::rival, 100), seed};
        s.nowMs = start + R.fightAwayMs;
        s.act("gevechtstatus");
        health.insert(s.g().health);
    }
    EXPECT_GT(health.size(), 1u);
}

// A player who polls on time, whatever his pace, is never away.
TEST(FightAway, PollingOnTimeIsNeverAway) {
    for (const Opponent who : {Opponent::police, Opponent::rival}) {
        const std::int64_t period = who == Opponent::police ? R.policeRoundMs : R.rivalRoundMs;
        Session s{fight(who, 100), 5};
        for (int i = 0; i < 200 && s.g().fight.running() && s.g().health > 0; ++i) {
            s.nowMs += period + period / 2; // late every time, by half a round
            EXPECT_EQ(awayElement(s.act("gevechtstatus")), nullptr) << i;
        }
    }
}

// Leaving a fight alone is no way out: over the same seeded fights it costs at least what
// fighting it out or running costs on average, in health, cash and drugs alike.
TEST(FightAway, AbsenceCostsMoreThanFightingOrRunning) {
    struct Mean {
        double health = 0, cash = 0, units = 0;
    };
    const auto mean = [](bots::Plan plan) {
        Mean m;
        int fights = 0;
        for (std::uint64_t p = 1; p <= 20; ++p) {
            const auto o = bots::career(R, 100, 5, plan, false, 7919ULL * p);
            m.health += o.lost;
            m.cash += static_cast<double>(o.cashLost);
            m.units += static_cast<double>(o.unitsLost);
            fights += o.fights;
        }
        return Mean{m.health / fights, m.cash / fights, m.units / fights};
    };
    const Mean away = mean(bots::Plan::away);
    for (const auto plan : {bots::Plan::shoot, bots::Plan::flee}) {
        const Mean attended = mean(plan);
        SCOPED_TRACE(plan == bots::Plan::shoot ? "shooting" : "running");
        EXPECT_GT(away.health, attended.health);
        EXPECT_GT(away.cash, attended.cash);
        EXPECT_GT(away.units, attended.units);
    }
}

} // namespace
} // namespace sw::game::test
