// Fights played the way the app plays them: it polls every 5 s (police) or 2.5 s (rival),
// shoots whenever the reload allows with its own dice, or keeps trying to run. The bands
// keep the fights worth fearing and the rivals from always running.

#include "game/rules.hpp"
#include "game/turn.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace sw::game::test {
namespace {

struct Tally {
    int fights = 0;
    int won = 0;
    int fled = 0;
    int rivalFled = 0;
    int died = 0;
    int healthLost = 0;

    double share(int n) const { return static_cast<double>(n) / fights; }
    double meanHealthLost() const { return static_cast<double>(healthLost) / fights; }
};

// One fight from its start to its end; `dice` stands for the app's own rolls.
void playOut(Session& s, bool shoot, Random& dice, Tally& tally) {
    const bool police = s.g().fight.opponent == Opponent::police;
    const std::int64_t period = police ? 5000 : 2500;
    const int healthBefore = s.g().health;
    std::int64_t nextPoll = s.nowMs + period;
    std::int64_t nextMove = s.nowMs + 1500; // the player takes a moment to react
    enum class End { none, won, fled, rivalFled, died } end = End::none;
    while (end == End::none) {
        const bool poll = nextPoll <= nextMove;
        s.nowMs = poll ? nextPoll : nextMove;
        if (poll) {
            nextPoll += period;
            const std::string history = child(s.act("gevechtstatus"), 2);
            if (history.find('v') != std::string::npos) end = End::rivalFled;
            if (s.g().health == 0) end = End::died;
            continue;
        }
        nextMove = s.nowMs + 5200; // the 5 s countdown and the answer's way back
        if (!shoot || s.g().weapons == 0) {
            if (dice.between(1, 100) < 100 - (50 + 4 * s.g().prostitutes)) {
                ASSERT_EQ(s.act("vlucht", fields({{"gevlucht", "ja"}})).status, "ok");
                end = End::fled;
            }
            continue;
        }
        const Fight& f = s.g().fight;
        std::string raak;
        if (police) {
            if (dice.between(1, 100) < 50 + 4 * f.officers) raak = "politie";
        } else if (dice.between(1, 100) < 50 + 4 * f.prostitutes) {
            raak = dice.between(1, 100) < 75 && f.prostitutes > 0 ? "hoer" : "speler";
        }
        ASSERT_EQ(s.act("schiet", fields({{"raak", raak}})).status, "ok");
        if (!s.g().fight.running()) end = End::won;
    }
    ++tally.fights;
    tally.won += end == End::won ? 1 : 0;
    tally.fled += end == End::fled ? 1 : 0;
    tally.rivalFled += end == End::rivalFled ? 1 : 0;
    tally.died += end == End::died ? 1 : 0;
    tally.healthLost += healthBefore - s.g().health;
}

// Fights against the police with a fixed number of officers.
Tally policeFights(int officers, int weapons, int health, bool shoot) {
    Tally tally;
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
        Game g = plainGame();
        g.weapons = weapons;
        g.health = health;
        g.fight.opponent = Opponent::police;
        g.fight.officers = officers;
        Session s{g, seed};
        s.g().fight.lastRoundMs = s.nowMs;
        Random dice{seed + 5000};
        playOut(s, shoot, dice, tally);
    }
    return tally;
}

// Rivals as the rules bring them on a trip.
Tally rivalFights(int weapons, int health, bool shoot) {
    Tally tally;
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
        Game g = plainGame();
        g.weapons = weapons;
        g.health = health;
        Session s{g, seed};
        while (s.g().fight.opponent != Opponent::rival)
            maybeStartFight(R, s.g(), s.rng, s.nowMs);
        Random dice{seed + 5000};
        playOut(s, shoot, dice, tally);
    }
    return tally;
}

TEST(Balance, ThePoliceAreARealThreat) {
    struct Case {
        const char* what;
        Tally tally;
        double lostLo, lostHi;
        double diedLo, diedHi;
    };
    // A fight wears the player down, but none kills one at full health more than once in a
    // hundred: it is the fights that follow without a visit to the hospital that do.
    const std::vector<Case> cases{
        {"one officer, shooting", policeFights(1, 1, 100, true), 1, 10, 0, 0.01},
        {"three officers, shooting", policeFights(3, 1, 100, true), 8, 25, 0, 0.01},
        {"four officers, shooting", policeFights(4, 1, 100, true), 12, 35, 0, 0.01},
        {"four officers, running", policeFights(4, 0, 100, false), 4, 15, 0, 0.01},
        {"four officers at half health", policeFights(4, 1, 50, true), 15, 40, 0.03, 0.25},
        {"three officers, running", policeFights(3, 0, 100, false), 3, 12, 0, 0.01},
    };
    for (const auto& c : cases) {
        EXPECT_GE(c.tally.meanHealthLost(), c.lostLo) << c.what;
        EXPECT_LE(c.tally.meanHealthLost(), c.lostHi) << c.what;
        EXPECT_GE(c.tally.share(c.tally.died), c.diedLo) << c.what;
        EXPECT_LE(c.tally.share(c.tally.died), c.diedHi) << c.what;
    }
}

TEST(Balance, RivalsFightBackAndRunOnlySometimes) {
    const Tally armed = rivalFights(1, 100, true);
    const Tally weak = rivalFights(1, 40, true);
    const Tally wellArmed = rivalFights(2, 100, true);
    const Tally running = rivalFights(0, 100, false);
    EXPECT_GE(armed.share(armed.won), 0.6);
    EXPECT_GE(armed.share(armed.rivalFled), 0.1);
    EXPECT_LE(armed.share(armed.rivalFled), 0.35);
    EXPECT_LE(armed.share(armed.died), 0.05);
    EXPECT_GE(armed.meanHealthLost(), 15);

    EXPECT_LE(armed.share(armed.died), 0.01);
    EXPECT_GE(weak.share(weak.died), 0.05);

    // A second gun ends a fight sooner and cheaper.
    EXPECT_LT(wellArmed.meanHealthLost(), 0.9 * armed.meanHealthLost());

    // Running from a rival costs less than fighting him.
    EXPECT_EQ(running.fled, running.fights);
    EXPECT_LT(running.meanHealthLost(), armed.meanHealthLost());
}

} // namespace
} // namespace sw::game::test
