#include "fight_bots.hpp"
#include "game/rules.hpp"
#include "test_support.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace sw::game::test {
namespace {

constexpr std::int64_t start = 1'000'000;

Game policeFight(int officers) {
    Game g = plainGame();
    g.weapons = 1;
    g.fight.opponent = Opponent::police;
    g.fight.officers = officers;
    g.fight.lastRoundMs = start;
    g.fight.openMs = start;
    return g;
}

Game rivalFight(int prostitutes, int weapons, int health = R.rivalHealth) {
    Game g = plainGame();
    g.weapons = 1;
    g.fight.opponent = Opponent::rival;
    g.fight.name = "Mo Mes";
    g.fight.prostitutes = prostitutes;
    g.fight.weapons = weapons;
    g.fight.health = health;
    g.fight.lastRoundMs = start;
    g.fight.openMs = start;
    return g;
}

Answer shot(Session& s, const char* raak) {
    return s.act("schiet", fields({{"raak", raak}}));
}

TEST(Fight, PoliceShotsReloadAndVictory) {
    Session s{policeFight(3)};
    Answer a = shot(s, "politie");
    ASSERT_EQ(a.status, "ok");
    EXPECT_EQ(child(a, 2), "2");
    // The reload: refused until 5 s after the last accepted shot.
    EXPECT_TRUE(s.refusedUnchanged("schiet", fields({{"raak", "politie"}}), "herladen"));
    s.nowMs += R.reloadMs - 1;
    EXPECT_TRUE(s.refusedUnchanged("schiet", fields({{"raak", ""}}), "herladen"));
    s.nowMs += 1;
    a = shot(s, "");
    ASSERT_EQ(a.status, "ok");
    EXPECT_EQ(child(a, 2), "2"); // a miss
    s.nowMs += R.reloadMs;
    EXPECT_EQ(child(shot(s, "politie"), 2), "1");
    EXPECT_TRUE(s.g().fight.running());
    EXPECT_TRUE(s.refusedUnchanged("sluitgevecht", {}, "gevecht"));
    s.nowMs += R.reloadMs;
    a = shot(s, "politie");
    EXPECT_EQ(child(a, 2), "0");
    // The last officer down ends the fight; the client's closing is then confirmed.
    EXPECT_FALSE(s.g().fight.running());
    EXPECT_EQ(named(s.act("status"), "gevechtpolitie"), "0");
    a = s.act("sluitgevecht");
    EXPECT_EQ(a.status, "ok");
    EXPECT_FALSE(a.gameChanged);
    EXPECT_EQ(s.act("verplaats", fields({{"naarwijk", "2"}})).status, "ok");
}

TEST(Fight, ShotsMustFitTheFight) {
    struct Case {
        const char* what;
        Game game;
        Fields f;
        const char* status;
    };
    Game unarmed = policeFight(2);
    unarmed.weapons = 0;
    Game dead = rivalFight(2, 1);
    dead.health = 0;
    const std::vector<Case> cases{
        {"no weapon", unarmed, fields({{"raak", "politie"}}), "geenwapen"},
        {"prostitute in a police fight", policeFight(2), fields({{"raak", "hoer"}}), "ongeldig"},
        {"rival in a police fight", policeFight(2), fields({{"raak", "speler"}}), "ongeldig"},
        {"officer in a rival fight", rivalFight(2, 1), fields({{"raak", "politie"}}), "ongeldig"},
        {"his prostitute when he has none", rivalFight(0, 1), fields({{"raak", "hoer"}}),
         "ongeldig"},
        {"unknown target", rivalFight(2, 1), fields({{"raak", "Speler"}}), "ongeldig"},
        {"no target field", rivalFight(2, 1), {}, "ongeldig"},
        {"a dead player", dead, fields({{"raak", "speler"}}), "dood"},
    };
    for (const auto& c : cases) {
        Session s{c.game};
        EXPECT_TRUE(s.refusedUnchanged("schiet", c.f, c.status)) << c.what;
    }
}

// A win brings the end of the fight and nothing else: the app takes over no cash or guns
// from the fight's answers, so the server books none.
TEST(Fight, RivalShotsAndNoLoot) {
    Session s{rivalFight(2, 4), 12};
    s.g().cash = 500;
    Answer a = shot(s, "hoer");
    ASSERT_EQ(a.status, "ok");
    EXPECT_EQ(child(a, 2), "0");
    EXPECT_EQ(child(a, 3), "1");
    EXPECT_EQ(child(a, 4), "3"); // her gun went down with her
    EXPECT_EQ(child(a, 5), std::to_string(R.rivalHealth));
    int health = R.rivalHealth;
    while (s.g().fight.running()) {
        s.nowMs += R.reloadMs;
        a = shot(s, "speler");
        ASSERT_EQ(a.status, "ok");
        const int now = std::stoi(child(a, 5));
        EXPECT_GE(now, 0);
        EXPECT_GE(health - now, health > R.playerDamageHi ? R.playerDamageLo : 1);
        EXPECT_LE(health - now, R.playerDamageHi);
        health = now;
    }
    EXPECT_EQ(health, 0);
    EXPECT_EQ(child(a, 3), "1");
    EXPECT_EQ(s.g().cash, 500);
    EXPECT_EQ(s.g().weapons, 1);
    EXPECT_EQ(a.elements.size(), 4U);
    EXPECT_EQ(s.act("sluitgevecht").status, "ok");
}

// A rival beaten in his fight gives back what he robbed at the meeting and the bounty on top;
// one who robbed nothing (the loan shark's men, a game stored before) gives nothing.
TEST(Fight, ABeatenRivalGivesBackWhatHeRobbedAndMore) {
    struct Case {
        std::int64_t cash, robbed;
        int bountyPercent;
        std::int64_t most; // of the bounty beyond the robbery
        std::int64_t after;
    };
    for (const Case& c :
         {Case{500, 1000, 50, 0, 2000}, Case{500, 999, 50, 0, 1999}, Case{500, 1000, 0, 0, 1500},
          Case{500, 0, 50, 0, 500}, Case{R.maxMoney - 10, 1000, 50, 0, R.maxMoney},
          Case{500, 100'000, 50, 10'000, 110'500}, Case{500, 10'000, 50, 10'000, 15'500}}) {
        Session s{rivalFight(0, 1, 1), 3};
        s.rules.rivalBountyPercent = c.bountyPercent;
        s.rules.rivalBountyMax = c.most;
        s.g().cash = c.cash;
        s.g().fight.robbed = c.robbed;
        const Answer a = shot(s, "speler");
        ASSERT_EQ(a.status, "ok");
        EXPECT_FALSE(s.g().fight.running());
        EXPECT_EQ(s.g().cash, c.after) << c.robbed << " " << c.bountyPercent;
    }
    // The robbery at the meeting is what he keeps until then.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Session s{plainGame(), seed};
        s.g().cash = 100'000;
        s.act("verplaats", fields({{"naarwijk", "2"}}));
        const Fight& f = s.g().fight;
        if (f.opponent != Opponent::rival) continue;
        EXPECT_EQ(f.robbed, 100'000 - s.g().cash);
        EXPECT_GT(f.robbed, 0);
    }
}

// Every gun beyond the first adds to a hit on a rival, up to a cap.
TEST(Fight, MoreGunsHitHarder) {
    const std::vector<std::pair<int, int>> cases{{1, 0},
                                                 {2, R.playerDamagePerExtraWeapon},
                                                 {4, 3 * R.playerDamagePerExtraWeapon},
                                                 {12, R.playerDamageWeaponBonusMax}};
    for (const auto& [weapons, bonus] : cases) {
        int lowest = 1000;
        int highest = 0;
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            Game g = rivalFight(0, 1);
            g.prostitutes = 10;
            g.weapons = weapons;
            Session s{g, seed};
            const int damage = R.rivalHealth - std::stoi(child(shot(s, "speler"), 5));
            if (s.g().fight.running()) {
                lowest = std::min(lowest, damage);
                highest = std::max(highest, damage);
            }
        }
        if (R.playerDamageLo + bonus < R.rivalHealth) {
            EXPECT_EQ(lowest, R.playerDamageLo + bonus) << weapons;
        }
        EXPECT_LE(highest, R.playerDamageHi + bonus) << weapons;
    }
}

// Letters of one poll against what changed in the game.
void expectConsistent(const std::string& history, int prostitutesBefore, int healthBefore,
                      const Answer& a, int damageLo, int damageHi) {
    const auto count = [&](char c) {
        return static_cast<int>(std::count(history.begin(), history.end(), c));
    };
    EXPECT_EQ(history.find_first_not_of("shvm"), std::string::npos) << history;
    const int prostitutes = std::stoi(child(a, 3));
    const int health = std::stoi(child(a, 5));
    EXPECT_EQ(prostitutesBefore - prostitutes, count('h')) << history;
    const int s = count('s');
    if (s == 0) {
        EXPECT_EQ(health, healthBefore) << history;
    } else {
        EXPECT_LE(healthBefore - health, s * damageHi) << history;
        if (health > 0) {
            EXPECT_GE(healthBefore - health, s * damageLo) << history;
        }
    }
    // Nothing follows the player's death or the rival's flight.
    if (health == 0) {
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.back(), 's');
    }
    const auto v = history.find('v');
    if (v != std::string::npos) {
        EXPECT_EQ(v, history.size() - 1) << history;
    }
}

TEST(Fight, PollLettersMatchWhatHappened) {
    int sawH = 0;
    int sawS = 0;
    int sawV = 0;
    int deaths = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        const bool police = seed % 2 == 0;
        Game g = police ? policeFight(4) : rivalFight(3, 3, R.rivalFleeHealth);
        g.prostitutes = static_cast<int>(seed % 4);
        g.weapons = 2 + g.prostitutes; // a full load: a prostitute's death costs a gun
        g.health = 60;
        Session s{g, seed};
        for (int poll = 0; poll < 60 && s.g().fight.running(); ++poll) {
            s.nowMs += police ? R.policeRoundMs : R.rivalRoundMs;
            const int prostitutes = s.g().prostitutes;
            const int health = s.g().health;
            const Answer a = s.act("gevechtstatus");
            ASSERT_EQ(a.status, "ok");
            const std::string history = child(a, 2);
            EXPECT_EQ(child(a, 4), std::to_string(s.g().weapons));
            EXPECT_EQ(s.g().weapons, 2 + s.g().prostitutes);
            expectConsistent(history, prostitutes, health, a,
                             police ? R.policeDamageLo : R.rivalDamageLo,
                             police ? R.policeDamageHi : R.rivalDamageHi);
            if (prostitutes == 0) {
                EXPECT_EQ(history.find('h'), std::string::npos);
            }
            sawH += history.find('h') != std::string::npos ? 1 : 0;
            sawS += history.find('s') != std::string::npos ? 1 : 0;
            if (history.find('v') != std::string::npos) {
                ++sawV;
                EXPECT_FALSE(police);
                EXPECT_FALSE(s.g().fight.running());
            }
            if (s.g().health == 0) {
                ++deaths;
                // A dead player is not shot at again.
                s.nowMs += 60000;
                EXPECT_EQ(child(s.act("gevechtstatus"), 2), "");
                break;
            }
        }
    }
    EXPECT_GT(sawH, 10);
    EXPECT_GT(sawS, 10);
    EXPECT_GT(sawV, 10);
    EXPECT_GT(deaths, 10);
}

TEST(Fight, FastPollingGivesTheOpponentNoExtraRounds) {
    Session s{policeFight(4), 3};
    s.g().health = 100;
    const std::string before = encodeGame(s.g());
    for (int i = 0; i < 49; ++i) {
        s.nowMs += 100;
        const Answer a = s.act("gevechtstatus");
        EXPECT_EQ(child(a, 2), "");
        EXPECT_FALSE(a.gameChanged);
    }
    EXPECT_EQ(encodeGame(s.g()), before);
    // A poll every second for a minute uses up exactly the minute's rounds.
    s.nowMs = start;
    for (int i = 0; i < 60 && s.g().health > 0; ++i) {
        s.nowMs += 1000;
        s.act("gevechtstatus");
    }
    if (s.g().health > 0) {
        EXPECT_EQ(s.g().fight.lastRoundMs, start + 60000);
    }
    // A long silence counts as a few rounds at most.
    Session quiet{policeFight(1), 4};
    quiet.rules.fightAwayMs = 2 * 3'600'000; // no away ending in this hour
    quiet.nowMs = start + 3'600'000;
    const Answer a = quiet.act("gevechtstatus");
    ASSERT_GT(quiet.g().health, 0);
    EXPECT_EQ(child(a, 2).size(), static_cast<std::size_t>(R.maxCatchUpRounds));
    EXPECT_LE(quiet.g().fight.lastRoundMs, quiet.nowMs);
    EXPECT_GT(quiet.g().fight.lastRoundMs, quiet.nowMs - R.policeRoundMs);
    // A clock that went back starts counting again from its new time.
    Session back{policeFight(4), 5};
    back.nowMs = start - 50000;
    EXPECT_EQ(child(back.act("gevechtstatus"), 2), "");
    EXPECT_EQ(back.g().fight.lastRoundMs, start - 50000);
}

TEST(Fight, DeathEndsTheGame) {
    Session s{policeFight(4), 6};
    s.g().health = 3;
    s.g().weapons = 2;
    for (int poll = 0; poll < 500 && s.g().health > 0; ++poll) {
        s.nowMs += R.policeRoundMs;
        s.act("gevechtstatus");
    }
    ASSERT_EQ(s.g().health, 0);
    EXPECT_TRUE(s.refusedUnchanged("schiet", fields({{"raak", "politie"}}), "dood"));
    EXPECT_TRUE(s.refusedUnchanged("vlucht", fields({{"gevlucht", "ja"}}), "dood"));
    EXPECT_TRUE(s.refusedUnchanged("sluitgevecht", {}, "gevecht"));
    EXPECT_TRUE(s.refusedUnchanged("verplaats", fields({{"naarwijk", "2"}}), "gevecht"));
    EXPECT_TRUE(s.refusedUnchanged("opereer", {}, "gevecht"));
    EXPECT_TRUE(s.refusedUnchanged("doorgaanspel", {}, "geenspel"));
    const Answer a = s.act("overleden");
    EXPECT_EQ(a.status, "ok");
    EXPECT_TRUE(a.gameChanged);
    EXPECT_FALSE(s.game.has_value());
    EXPECT_EQ(child(s.act("check"), 2), "0");
    // A second report finds nothing left to end.
    EXPECT_EQ(s.act("overleden").status, "ok");
}

TEST(Fight, CheckEndsTheGameOfAPlayerWhoDiedWithoutReportingIt) {
    Game g = policeFight(2);
    g.health = 0;
    Session s{g};
    const Answer a = s.act("check");
    EXPECT_EQ(child(a, 2), "0");
    EXPECT_TRUE(a.gameChanged);
    EXPECT_FALSE(s.game.has_value());
}

TEST(Fight, FleeingAndClosing) {
    Session s{rivalFight(2, 2)};
    EXPECT_TRUE(s.refusedUnchanged("sluitgevecht", {}, "gevecht"));
    EXPECT_TRUE(s.refusedUnchanged("vlucht", {}, "ongeldig"));
    Answer a = s.act("vlucht", fields({{"gevlucht", "ja"}}));
    EXPECT_EQ(a.status, "ok");
    EXPECT_TRUE(a.gameChanged);
    EXPECT_FALSE(s.g().fight.running());
    // Once over, both are harmless confirmations.
    a = s.act("vlucht", fields({{"gevlucht", "ja"}}));
    EXPECT_EQ(a.status, "ok");
    EXPECT_FALSE(a.gameChanged);
    EXPECT_EQ(s.act("sluitgevecht").status, "ok");
    // A poll that arrives after the end reports nothing.
    a = s.act("gevechtstatus");
    EXPECT_EQ(child(a, 2), "");
    EXPECT_EQ(child(a, 5), "100");
}

TEST(Fight, ARivalWhoFleesEndsTheFight) {
    int fled = 0;
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        Session s{rivalFight(0, 0, 20), seed}; // unarmed and losing
        for (int poll = 0; poll < 400 && s.g().fight.running(); ++poll) {
            s.nowMs += R.rivalRoundMs;
            const Answer a = s.act("gevechtstatus");
            const std::string history = child(a, 2);
            EXPECT_TRUE(history.empty() || history == "v") << history;
            if (history == "v") ++fled;
        }
        EXPECT_FALSE(s.g().fight.running());
        EXPECT_EQ(s.act("sluitgevecht").status, "ok");
    }
    EXPECT_EQ(fled, 50);
}

// Honest players over the same seeded careers never have a claim refused; a client that
// claims every hit and every flight at once wins and escapes no more often than the
// luckiest of them, and runs into the bound on the way.
TEST(Fight, HonestClaimsAreBelievedCheatsAreBounded) {
    constexpr int players = 100;
    constexpr int fights = 60;
    for (const auto plan : {bots::Plan::shoot, bots::Plan::flee}) {
        int luckiest = 0;
        int refused = 0;
        for (int p = 0; p < players; ++p) {
            const auto h = bots::career(R, fights, 11, plan, false, 7919ULL * (p + 1));
            luckiest = std::max(luckiest, plan == bots::Plan::shoot ? h.won : h.fled);
            refused += h.refused;
        }
        const auto cheat = bots::career(R, fights, 11, plan, true, 0);
        const char* what = plan == bots::Plan::shoot ? "shooting" : "running";
        EXPECT_EQ(refused, 0) << what;
        EXPECT_LE(plan == bots::Plan::shoot ? cheat.won : cheat.fled, luckiest) << what;
        EXPECT_GT(cheat.refused, 0) << what;
    }
}

// A claim is doubted only when honest dice would give so many successes with a chance
// below 10^-claimDoubtExponent.
TEST(Fight, TheBoundOnClaims) {
    struct Case {
        Claims claims;
        bool believed;
    };
    const std::vector<Case> cases{
        {{0, 0, 0}, true},
        {{1, 1, 4900}, true},             // one flight at 49 %
        {{30, 30, 30 * 5300}, true},      // 0.53^30 = 5e-9
        {{40, 40, 40 * 5300}, false},     // 0.53^40 = 1e-11
        {{1000, 600, 1000 * 5300}, true}, // 4.4 sigma
        {{1000, 700, 1000 * 5300}, false},
        {{5, 1, 0}, false},    // a sure miss that hit
        {{5, 5, 50000}, true}, // sure hits
    };
    for (const auto& c : cases)
        EXPECT_EQ(believable(R, c.claims), c.believed)
            << c.claims.trials << " " << c.claims.successes << " " << c.claims.chanceSum;
}

// The opponent does not wait for the poll: a shot or a flight first plays his rounds due,
// and their letters come with the next poll; a refused action keeps them too.
TEST(Fight, TheOpponentActsByTheClock) {
    Session s{policeFight(3), 8};
    s.g().health = 100;
    s.nowMs += 3 * R.policeRoundMs + 10;
    Answer a = s.act("schiet", fields({{"raak", ""}}));
    ASSERT_EQ(a.status, "ok");
    EXPECT_EQ(s.g().fight.lastRoundMs, start + 3 * R.policeRoundMs);
    const std::string letters = s.g().letters;
    EXPECT_EQ(letters.size(), 9U); // three officers, three rounds
    s.nowMs += R.policeRoundMs;
    // A refused action still plays the round due, and keeps it.
    a = s.act("vlucht", fields({{"gevlucht", "nee"}}));
    EXPECT_EQ(a.status, "ongeldig");
    EXPECT_TRUE(a.gameChanged);
    EXPECT_EQ(s.g().letters.size(), 12U);
    a = s.act("gevechtstatus");
    EXPECT_EQ(child(a, 2).substr(0, 9), letters);
    EXPECT_EQ(child(a, 5), std::to_string(s.g().health));
    EXPECT_TRUE(s.g().letters.empty());
    // A poll on time reports just the round since.
    s.nowMs += R.policeRoundMs;
    EXPECT_EQ(child(s.act("gevechtstatus"), 2).size(), 3U);
    EXPECT_EQ(child(s.act("gevechtstatus"), 2), "");
}

// A claim the server does not believe stays in the record as claimed: a client that goes
// on claiming stays doubted, and a new game does not start it afresh. A refused flight books
// the rolls up to it, so that they count once when the fight ends.
TEST(Fight, RefusedClaimsStayInTheRecord) {
    struct Case {
        const char* what;
        bool flight;
        bool newGameBetween;
    };
    const std::vector<Case> cases{
        {"flights", true, false},
        {"flights, a new game between", true, true},
        {"hits", false, false},
        {"hits, a new game between", false, true},
    };
    for (const auto& c : cases) {
        Game g = policeFight(3);
        // A record at the edge of belief: the next claim is one too many.
        const std::int64_t chance = c.flight ? fleeChance(R, g) : hitChance(R, g.fight);
        int edge = 1;
        while (believable(R, Claims{edge + 1, edge + 1, (edge + 1) * chance}))
            ++edge;
        (c.flight ? g.flights : g.shots) = Claims{edge, edge, edge * chance};
        Session s{g};
        const auto claim = [&] {
            return c.flight ? s.act("vlucht", fields({{"gevlucht", "ja"}}))
                            : s.act("schiet", fields({{"raak", "politie"}}));
        };
        for (int i = 0; i < 3; ++i) {
            const Claims before = c.flight ? s.g().flights : s.g().shots;
            const Answer a = claim();
            EXPECT_EQ(a.status, c.flight ? "nietgevlucht" : "ok") << c.what << " " << i;
            EXPECT_TRUE(a.gameChanged) << c.what;
            EXPECT_TRUE(s.g().fight.running()) << c.what;
            EXPECT_EQ(s.g().fight.officers, 3) << c.what;
            const Claims after = c.flight ? s.g().flights : s.g().shots;
            EXPECT_EQ(after.successes, before.successes + 1) << c.what << " " << i;
            EXPECT_EQ(after.trials, before.trials + 1) << c.what << " " << i;
            s.nowMs += c.flight ? app_numbers::fleeWaitMs : R.reloadMs;
            if (c.newGameBetween) {
                ASSERT_EQ(s.act("nieuwspel").status, "ok");
                const Claims kept = c.flight ? s.g().flights : s.g().shots;
                EXPECT_EQ(kept, after) << c.what;
                s.game = [&] {
                    Game next = policeFight(3);
                    next.shots = s.g().shots;
                    next.flights = s.g().flights;
                    next.fight.lastRoundMs = next.fight.openMs = s.nowMs;
                    return next;
                }();
            }
        }
    }
}

// A refused flight books the rolls so far; the fight's end books only those after it.
TEST(Fight, ARefusedFlightsRollsCountOnce) {
    Game g = policeFight(1);
    g.flights = Claims{60, 60, 60 * fleeChance(R, g)};
    Session s{g};
    s.nowMs += 2 * app_numbers::fleeWaitMs; // three rolls offered
    ASSERT_EQ(s.act("vlucht", fields({{"gevlucht", "ja"}})).status, "nietgevlucht");
    EXPECT_EQ(s.g().flights.trials, 63);
    EXPECT_EQ(s.g().flights.successes, 61);
    s.nowMs += app_numbers::fleeWaitMs; // one more roll
    s.g().fight.lastShotMs = 0;
    ASSERT_EQ(s.act("schiet", fields({{"raak", "politie"}})).status, "ok");
    ASSERT_FALSE(s.g().fight.running());
    EXPECT_EQ(s.g().flights.trials, 64);
    EXPECT_EQ(s.g().flights.successes, 61);
}

// After a refused flight the Run button waits before it rolls again: a flight claimed
// within that wait (a retry, a double tap, a client that does not wait) has no roll behind
// it. It is refused and books nothing, so the record never holds more successes than rolls
// and the game stays one that can be stored and read back.
TEST(Fight, AFlightClaimedBeforeTheNextRollIsRefused) {
    Game g = policeFight(1);
    g.flights = Claims{60, 60, 60 * fleeChance(R, g)};
    Session s{g};
    ASSERT_EQ(s.act("vlucht", fields({{"gevlucht", "ja"}})).status, "nietgevlucht");
    const Claims booked = s.g().flights;
    for (const std::int64_t after :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{app_numbers::fleeWaitMs - 1}}) {
        Session early = s;
        early.nowMs += after;
        const Answer a = early.act("vlucht", fields({{"gevlucht", "ja"}}));
        EXPECT_EQ(a.status, "nietgevlucht") << after;
        EXPECT_EQ(early.g().flights, booked) << after;
        EXPECT_TRUE(early.g().fight.running()) << after;
        EXPECT_TRUE(isValid(R, early.g())) << after;
    }
    s.nowMs += app_numbers::fleeWaitMs; // the next roll: booked as usual
    s.act("vlucht", fields({{"gevlucht", "ja"}}));
    EXPECT_EQ(s.g().flights.trials, booked.trials + 1);
    EXPECT_TRUE(isValid(R, s.g()));
}

// Health lost per fight and fights survived: the typical client that claims every flight or
// every hit, in one game or in a fresh game for every fight, fares no better than the
// luckiest of the honest players over the same fights.
TEST(Fight, CheatsFareNoBetterThanTheLuckiestHonestPlayer) {
    constexpr int players = 100;
    constexpr int cheaters = 21;
    for (const int fights : {10, 40, 100})
        for (const auto plan : {bots::Plan::shoot, bots::Plan::flee}) {
            int leastLost = std::numeric_limits<int>::max();
            int mostSurvived = 0;
            for (int p = 0; p < players; ++p) {
                const auto h = bots::career(R, fights, 3, plan, false, 7919ULL * (p + 1));
                leastLost = std::min(leastLost, h.lost);
                mostSurvived = std::max(mostSurvived, h.survived);
                EXPECT_EQ(h.refused, 0);
            }
            for (const bool fresh : {false, true}) {
                std::vector<int> lost;
                std::vector<int> survived;
                for (int c = 0; c < cheaters; ++c) {
                    const auto cheat =
                        bots::career(R, fights, 3, plan, true, 104729ULL * (c + 1), fresh);
                    lost.push_back(cheat.lost);
                    survived.push_back(cheat.survived);
                }
                std::sort(lost.begin(), lost.end());
                std::sort(survived.begin(), survived.end());
                const std::string what = std::to_string(fights) +
                                         (plan == bots::Plan::shoot ? " shooting" : " running") +
                                         (fresh ? " in fresh games" : "");
                EXPECT_GE(lost[cheaters / 2], leastLost) << what;
                EXPECT_LE(survived[cheaters / 2], mostSurvived) << what;
            }
        }
}
} // namespace
} // namespace sw::game::test
