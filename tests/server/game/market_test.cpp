#include "game/rules.hpp"
#include "test_support.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace sw::game::test {
namespace {

// The next district for a long tour: every district in turn, never the one we are in.
std::string nextDistrict(const Game& g, Random& rng) {
    // Starting from the current district makes the loop draw at least once. Districts can recur on
    // a tour, but not twice in a row.
    int to = g.district;
    while (to == g.district)
        to = rng.between(1, districtCount);
    return std::to_string(to);
}

TEST(Market, PricesStayInRangeExceptOneEventDrug) {
    Session s{plainGame(), 99};
    // The route has its own generator, so choosing districts does not disturb the session's draws.
    Random route{4};
    int events = 0;
    int crashes = 0;
    int soars = 0;
    const int trips = 3000;
    for (int trip = 0; trip < trips; ++trip) {
        const Answer a = s.act("verplaats", fields({{"naarwijk", nextDistrict(s.g(), route)}}));
        ASSERT_EQ(a.status, "ok");
        // A fight left running would get the next trip refused. The answer in hand still holds
        // this trip's prices and message.
        s.g().fight = Fight{};
        const int district = s.g().district;
        const auto prices = drugsList(a, 0);
        ASSERT_EQ(prices.size(), 11U);
        const std::string message = child(a, 3);
        int onSale = 0;
        int outside = 0;
        for (std::size_t i = 0; i < prices.size(); ++i) {
            const std::int64_t p = std::stoll(prices[i]);
            EXPECT_EQ(p, s.g().prices[i]);
            // Each district has a bit mask with one bit per drug, both counted from zero: drug 5
            // in district 3 is bit 4 of entry 2. The shift binds tighter than the &, so the bit is
            // moved down before it is masked.
            if ((R.neverSold[static_cast<std::size_t>(district - 1)] >> i & 1U) != 0) {
                EXPECT_EQ(p, 0) << "district " << district << " drug " << i + 1;
            }
            // Price 0 means not for sale, so it must not count as a crash below the range.
            if (p == 0) continue;
            ++onSale;
            const auto d = static_cast<std::size_t>(district - 1);
            // A drug that is cheap here must stay in the lower half of its range and a dear one in
            // the upper half; the midpoint itself suits both. A range of 100 to 201 gives 150 in
            // whole numbers. A drug named in the message is exempt, since the event may have moved
            // its price.
            const std::int64_t mid = (R.drugs[i].lo + R.drugs[i].hi) / 2;
            const bool event = message.find(R.drugs[i].name) != std::string::npos;
            if ((R.cheap[d] >> i & 1U) != 0 && !event) {
                EXPECT_LE(p, mid) << "cheap drug " << i + 1 << " in district " << district;
            }
            if ((R.dear[d] >> i & 1U) != 0 && !event) {
                EXPECT_GE(p, mid) << "dear drug " << i + 1 << " in district " << district;
            }
            if (p < R.drugs[i].lo) {
                ++outside;
                ++crashes;
                EXPECT_NE(message.find(R.drugs[i].name), std::string::npos) << message;
            } else if (p > R.drugs[i].hi) {
                ++outside;
                ++soars;
                EXPECT_NE(message.find(R.drugs[i].name), std::string::npos) << message;
            }
        }
        EXPECT_GE(onSale, R.minOnSale);
        // One trip may push at most one price out of its range, and then there must be a message.
        // A message without such a price is allowed.
        EXPECT_LE(outside, 1);
        if (!message.empty()) ++events;
        if (outside == 1) {
            EXPECT_FALSE(message.empty());
        }
    }
    // About a third of the trips bring an event; most of them push a price out of its range.
    EXPECT_NEAR(static_cast<double>(events) / trips, R.eventChance / 100.0, 0.04);
    // Both kinds must exceed a quarter of the events, so together they make up more than half:
    // 1000 events need at least 251 of each.
    EXPECT_GT(crashes, events / 4);
    EXPECT_GT(soars, events / 4);
}

TEST(Market, EveryDistrictLeavesSomeDrugsOutNowAndThen) {
    Session s{plainGame(), 5};
    Random route{6};
    // Counts how often each drug had price 0 in each district. Drugs a district does not sell at
    // all count too.
    std::array<std::array<int, drugCount>, districtCount> absent{};
    for (int trip = 0; trip < 2000; ++trip) {
        s.act("verplaats", fields({{"naarwijk", nextDistrict(s.g(), route)}}));
        s.g().fight = Fight{};
        for (std::size_t i = 0; i < drugCount; ++i)
            if (s.g().prices[i] == 0) ++absent[static_cast<std::size_t>(s.g().district - 1)][i];
    }
    for (std::size_t d = 0; d < absent.size(); ++d) {
        const int missingSomewhere = static_cast<int>(
            std::count_if(absent[d].begin(), absent[d].end(), [](int n) { return n > 0; }));
        // The three drugs must each have been out at some time, not all on the same visit.
        EXPECT_GE(missingSomewhere, 3) << "district " << d + 1;
    }
}

TEST(Tutorial, StapOneMakesThreeUnitsAffordableAndStapTwoAProfit) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Session s{seed};
        s.act("nieuwspel");
        Answer a = s.act("updatedrugs", fields({{"stap", "1"}}));
        ASSERT_EQ(a.status, "ok");
        // Index 10 in the list is drug number 11 in the requests, which count from one.
        const std::int64_t price = std::stoll(drugsList(a, 0)[10]);
        ASSERT_GT(price, 0);
        ASSERT_LE(price * R.tutorialUnits, R.startCash);
        a = s.act("koopdrugs", fields({{"drugsnummer", "11"}, {"aantal", "3"}}));
        ASSERT_EQ(a.status, "ok");
        // This draw comes from the session's own generator, so it also shifts the game's later
        // draws.
        const std::string to = std::to_string(s.rng.between(2, 8));
        ASSERT_EQ(s.act("verplaats", fields({{"naarwijk", to}, {"intro", "ja"}})).status, "ok");
        a = s.act("aangekomen", fields({{"intro", "ja"}}));
        // Zero officers and an empty name together mean that nobody was met; a fight would block
        // the tour.
        ASSERT_EQ(named(a, "gevechtpolitie"), "0");
        ASSERT_EQ(named(a, "gevechtnaam"), "");
        a = s.act("updatedrugs", fields({{"stap", "2"}}));
        ASSERT_EQ(a.status, "ok");
        const std::int64_t dearer = std::stoll(drugsList(a, 0)[10]);
        EXPECT_GT(dearer, std::stoll(drugsList(a, 2)[10]));
        a = s.act("verkoopdrugs", fields({{"drugsnummer", "11"}, {"aantal", "3"}}));
        ASSERT_EQ(a.status, "ok");
        // Bought at 300 and sold at 400, for example, three units leave 300 more than the start
        // cash.
        EXPECT_GT(std::stoll(child(a, 2)), R.startCash) << "seed " << seed;
    }
}

// A repeated stap is answered with ok and the same prices, so sending it again cannot roll a new
// price. Comparing the encoded text checks the stored game as a whole instead of field by field.
TEST(Tutorial, EachStapWorksOncePerGame) {
    Session s{8};
    s.act("nieuwspel");
    const Answer first = s.act("updatedrugs", fields({{"stap", "1"}}));
    const std::string after = encodeGame(s.g());
    const Answer again = s.act("updatedrugs", fields({{"stap", "1"}}));
    EXPECT_EQ(again.status, "ok");
    EXPECT_FALSE(again.gameChanged);
    EXPECT_EQ(encodeGame(s.g()), after);
    EXPECT_EQ(drugsList(again, 0), drugsList(first, 0));
    // Stap 2 needs a trip after stap 1.
    EXPECT_TRUE(s.refusedUnchanged("updatedrugs", fields({{"stap", "2"}}), "ongeldig"));
    s.act("verplaats", fields({{"naarwijk", "3"}, {"intro", "ja"}}));
    EXPECT_TRUE(s.act("updatedrugs", fields({{"stap", "2"}})).gameChanged);
    const std::string done = encodeGame(s.g());
    // With stap 2 done, asking for either stap again leaves the game as it is.
    EXPECT_FALSE(s.act("updatedrugs", fields({{"stap", "2"}})).gameChanged);
    EXPECT_FALSE(s.act("updatedrugs", fields({{"stap", "1"}})).gameChanged);
    EXPECT_EQ(encodeGame(s.g()), done);
}

// A lower cash lowers the tour's price, but never below its lowest: emptying the pocket
// (into the bank, say) before stap 1 must not buy the drug for next to nothing.
TEST(Tutorial, StapOneFitsALowerCashButNeverUndercutsTheMarket) {
    // Both bounds are inclusive; equal ones pin the price to a single value.
    struct Case {
        std::int64_t cash;
        std::int64_t lo;
        std::int64_t hi;
    };
    const std::int64_t floor = R.tutorialPriceLo;
    ASSERT_GE(floor, R.drugs[10].lo);
    // Three units must fit the cash, so 1200 caps the price at 1200 / 3 = 400. For 899 the share
    // would be 299, and the floor is expected instead, even though the player then cannot pay for
    // three.
    const std::vector<Case> cases{
        {0, floor, floor},   {2, floor, floor},  {600, floor, floor},
        {899, floor, floor}, {1200, floor, 400}, {R.startCash, floor, R.tutorialPriceHi},
    };
    for (const auto& c : cases) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            Session s{plainGame(), seed};
            s.g().cash = c.cash;
            // Only the cash in hand may steer the price, so a full bank must make no difference.
            s.g().bank = 1'000'000;
            const Answer a = s.act("updatedrugs", fields({{"stap", "1"}}));
            ASSERT_EQ(a.status, "ok");
            const std::int64_t price = std::stoll(drugsList(a, 0)[10]);
            EXPECT_GE(price, c.lo) << "cash " << c.cash;
            EXPECT_LE(price, c.hi) << "cash " << c.cash;
        }
    }
}

// The guided tour's mark keeps the first two trips of a game free of fights, even with the
// most attention there is; on any later trip the mark counts for nothing, so a client
// cannot send it to travel safely.
TEST(Arrival, OnlyTheToursTwoTripsMeetNobody) {
    int fightsOnTourTrips = 0;
    int fightsOnLaterMarkedTrips = 0;
    int fightsWithoutTheMark = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        for (const bool marked : {true, false}) {
            Session s{plainGame(), seed};
            s.g().prostitutes = 10;
            // The marked and unmarked runs use the same seed and start, so they travel the same
            // districts and differ in the mark alone.
            Random route{seed};
            for (int trip = 0; trip < 6; ++trip) {
                Fields f = fields({{"naarwijk", nextDistrict(s.g(), route)}});
                if (marked) {
                    f["intro"] = "ja";
                }
                ASSERT_EQ(s.act("verplaats", f).status, "ok");
                // The fight is read before the arrival report because the trip request has already
                // decided it.
                const bool fight = s.g().fight.running();
                // The count starts at zero, so the tour covers trips 0 and 1, and the later marked
                // trips are 2 to 5.
                if (!marked)
                    fightsWithoutTheMark += fight ? 1 : 0;
                else if (trip < R.tourTrips)
                    fightsOnTourTrips += fight ? 1 : 0;
                else
                    fightsOnLaterMarkedTrips += fight ? 1 : 0;
                s.act("aangekomen", marked ? fields({{"intro", "ja"}}) : fields({}));
                s.g().fight = Fight{};
            }
        }
    }
    EXPECT_EQ(fightsOnTourTrips, 0);
    // Without plenty of fights here, the zero for the tour would prove nothing.
    EXPECT_GT(fightsWithoutTheMark, 200);
    // Four of the six trips: about as many fights as four unmarked trips bring.
    EXPECT_GT(fightsOnLaterMarkedTrips, fightsWithoutTheMark * 4 / 6 * 8 / 10);
}

// The fight is rolled when the trip starts, so a client that leaves out the arrival report
// meets it all the same: the next trip waits for the fight. The arrival starts the
// opponent's clock; repeated reports change nothing.
TEST(Arrival, TheFightIsMetEvenWithoutTheArrivalReport) {
    int fights = 0;
    int quiet = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        Session s{plainGame(), seed};
        s.g().prostitutes = 10;
        const std::int64_t cash = s.g().cash;
        ASSERT_EQ(s.act("verplaats", fields({{"naarwijk", "5"}})).status, "ok");
        EXPECT_TRUE(s.g().arrivalPending);
        // The seed decides which branch runs; the counters at the end make sure that both are well
        // covered.
        if (s.g().fight.running()) {
            ++fights;
            EXPECT_EQ(named(s.act("status"), "gevechtpolitie"),
                      std::to_string(s.g().fight.officers));
            EXPECT_TRUE(s.refusedUnchanged("verplaats", fields({{"naarwijk", "6"}}), "gevecht"));
            s.nowMs += 12000; // the trip's travel time
            const Answer a = s.act("aangekomen");
            EXPECT_TRUE(a.gameChanged);
            // The clock starts at arrival, not departure, so the 12000 ms of travel do not count
            // as time in the fight.
            EXPECT_EQ(s.g().fight.lastRoundMs, s.nowMs);
            EXPECT_TRUE(named(a, "gevechtnaam") != "" || named(a, "gevechtpolitie") != "0");
        } else {
            ++quiet;
            // A second trip before the arrival simply replaces the first one.
            ASSERT_EQ(s.act("verplaats", fields({{"naarwijk", "6"}})).status, "ok");
            EXPECT_EQ(s.g().district, 6);
            if (s.g().fight.opponent != Opponent::rival) {
                EXPECT_EQ(s.g().cash, cash); // nobody robbed him on the way
            }
            // The loan is updated per trip started, not per arrival: two trips with no report in
            // between still apply loanAfterTrip twice.
            EXPECT_EQ(s.g().loan, loanAfterTrip(R, loanAfterTrip(R, R.startLoan)));
            EXPECT_TRUE(s.act("aangekomen").gameChanged);
        }
        EXPECT_FALSE(s.g().arrivalPending);
        const std::string after = encodeGame(s.g());
        for (int i = 0; i < 3; ++i) {
            // Time moves on between the reports, so one that restarted the opponent's clock would
            // show in the encoded text.
            s.nowMs += 1000;
            const Answer again = s.act("aangekomen");
            EXPECT_EQ(again.status, "ok");
            EXPECT_FALSE(again.gameChanged);
        }
        EXPECT_EQ(encodeGame(s.g()), after);
    }
    EXPECT_GT(fights, 50);
    EXPECT_GT(quiet, 50);
}

TEST(Arrival, FightsHaveTheRightShape) {
    int police = 0;
    int rivals = 0;
    std::array<bool, 12> seenOfficers{};
    for (std::uint64_t seed = 1; seed <= 2000 && (police < 50 || rivals < 50); ++seed) {
        Session s{plainGame(), seed};
        s.act("verplaats", fields({{"naarwijk", "8"}}));
        const Answer a = s.act("aangekomen");
        const Fight& f = s.g().fight;
        if (f.opponent == Opponent::police) {
            ++police;
            const int officers = std::stoi(*named(a, "gevechtpolitie"));
            EXPECT_GE(officers, R.officersLo);
            EXPECT_LE(officers, R.officersHi);
            seenOfficers[static_cast<std::size_t>(officers)] = true;
            EXPECT_EQ(named(a, "gevechtnaam"), "");
        } else if (f.opponent == Opponent::rival) {
            ++rivals;
            EXPECT_EQ(named(a, "gevechtpolitie"), "0");
            EXPECT_NE(std::find(R.rivalNames.begin(), R.rivalNames.end(), *named(a, "gevechtnaam")),
                      R.rivalNames.end());
            const int hoeren = std::stoi(*named(a, "gevechthoeren"));
            const int wapens = std::stoi(*named(a, "gevechtwapens"));
            EXPECT_TRUE(hoeren >= R.rivalProstitutesLo && hoeren <= R.rivalProstitutesHi);
            EXPECT_TRUE(wapens >= R.rivalWeaponsLo && wapens <= R.rivalWeaponsHi);
            EXPECT_LE(wapens, app_numbers::weaponBase + hoeren);
            EXPECT_EQ(named(a, "gevechtgezondheid"), std::to_string(R.rivalHealth));
        }
    }
    EXPECT_GE(police, 50);
    EXPECT_GE(rivals, 50);
    for (int n = R.officersLo; n <= R.officersHi; ++n)
        EXPECT_TRUE(seenOfficers[static_cast<std::size_t>(n)]) << n;
}

// A bigger group draws more officers.
TEST(Arrival, ABigGroupMeetsMoreOfficers) {
    int most = 0;
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        Session s{plainGame(), seed};
        s.g().prostitutes = 10;
        s.act("verplaats", fields({{"naarwijk", "8"}}));
        most = std::max(most, s.g().fight.officers);
    }
    // Equality demands that the top is reached within these seeds and not exceeded. The extra is a
    // whole-number division: if one more officer came per 4 prostitutes, 10 would bring 2.
    EXPECT_EQ(most, R.officersHi + 10 / R.prostitutesPerExtraOfficer);
}

// Share of arrivals that start a fight, over many seeded trips.
double fightRate(int transport, int prostitutes) {
    Game g = plainGame();
    g.owned = {true, true, true, true, true, true};
    g.transport = transport;
    g.prostitutes = prostitutes;
    g.loan = 0; // no debt, so the loan shark's men never come
    Session s{g, static_cast<std::uint64_t>(transport * 100 + prostitutes)};
    Random route{77};
    const int trips = 4000;
    int fights = 0;
    for (int i = 0; i < trips; ++i) {
        s.act("verplaats", fields({{"naarwijk", nextDistrict(s.g(), route)}}));
        s.act("aangekomen");
        if (s.g().fight.running()) ++fights;
        s.g().fight = Fight{};
        s.g().trips = 0; // the rate of a game's first trips, before the heat grows
    }
    return static_cast<double>(fights) / trips;
}

// The heat of the trips played and of the group grows the chance of a fight, in percent of
// itself and up to its most; a table without fights stays without.
TEST(Arrival, TheHeatGrowsWithTheTripsAndTheGroup) {
    struct Case {
        std::int64_t trips;
        int prostitutes;
        int fightChanceMax;
        int expected;
    };
    RulesTable rules = R;
    rules.heatTripsPerPercent = 10;
    rules.heatPercentPerProstitute = 1;
    rules.heatMaxPercent = 15;
    rules.fightChanceByTransport = {30, 27, 25, 23, 21, 19};
    rules.fightChancePerProstitute = 2;
    const Case cases[] = {
        {0, 0, 45, 30},   {9, 0, 45, 30},    {10, 0, 45, 30}, {70, 0, 45, 32},
        {150, 0, 45, 34}, {900, 0, 45, 34},  {0, 5, 45, 42},  {100, 5, 45, 46},
        {0, 10, 45, 49},  {900, 10, 45, 51}, {900, 10, 0, 0}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        rules.fightChanceMax = c.fightChanceMax;
        Game g = plainGame();
        g.trips = c.trips;
        g.prostitutes = c.prostitutes;
        EXPECT_EQ(arrivalFightChance(rules, g), c.expected) << c.trips << " " << c.prostitutes;
    }
}

TEST(Arrival, FasterTransportMeetsFewerPeopleABiggerGroupMore) {
    const double onFoot = fightRate(1, 0);
    const double byCar = fightRate(4, 0);
    const double bySportsCar = fightRate(6, 0);
    const double withGroup = fightRate(1, 10);
    // The table counts from zero: transport 1 is entry 0 and transport 6 is entry 5.
    EXPECT_NEAR(onFoot, R.fightChanceByTransport[0] / 100.0, 0.04);
    EXPECT_NEAR(bySportsCar, R.fightChanceByTransport[5] / 100.0, 0.04);
    // The added margins keep a difference that is mere chance from passing as an effect of the
    // transport or the group.
    EXPECT_GT(onFoot, byCar + 0.05);
    EXPECT_GT(byCar, bySportsCar + 0.02);
    EXPECT_GT(withGroup, onFoot + 0.1);
}

// The leaderboard's figure: stock counts at this district's prices, and nothing where the
// drug is not for sale; a loan larger than the money makes it negative.
TEST(Market, NetWorthValuesTheStockHere) {
    Game g = plainGame();
    g.cash = 100;
    g.bank = 50;
    g.loan = 30;
    g.units = {};
    g.prices = {};
    g.units[0] = 2;
    g.prices[0] = 10;
    g.units[1] = 3;    // not for sale here
    g.prices[2] = 999; // for sale, none carried
    // 100 + 50 - 30 is 120, and two units at 10 add 20. The three units at price 0 and the price
    // of 999 without units add nothing.
    EXPECT_EQ(netWorth(g), 140);
    g.loan = 500;
    // Money and stock come to 170, less the loan of 500; the result is not cut off at zero.
    EXPECT_EQ(netWorth(g), -330);
}

// The day of a moment: midnight in the rules' zone begins it, also before 1970.
TEST(Market, TheDayBeginsAtMidnightInTheRulesZone) {
    constexpr std::int64_t hour = 3600 * 1000;
    constexpr std::int64_t day = 24 * hour;
    struct Case {
        int zoneMinutes;
        std::int64_t nowMs;
        std::int64_t day;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, day - 1, 0},
        {0, day, 1},
        {0, -1, -1},
        {0, 20'820 * day + 13 * hour, 20'820},
        {60, day - hour - 1, 0}, // 23:59:59.999 in Amsterdam's winter
        {60, day - hour, 1},
        {-300, 5 * hour - 1, -1}, // New York's winter: 23:59 the day before
        {-300, 5 * hour, 0},
    };
    for (const Case& c : cases) {
        RulesTable rules = R;
        rules.dayZoneMinutes = c.zoneMinutes;
        EXPECT_EQ(dayOf(rules, c.nowMs), c.day) << c.zoneMinutes << " " << c.nowMs;
    }
}

// The daily city's prices come from a source of its own for each day, trip and district:
// the game's own dice do not move them, and any other key gives other prices.
TEST(Market, TheDailyCityKeepsItsPricesApartFromTheGamesDice) {
    const auto pricesAt = [](std::int64_t day, std::int64_t trips, int district,
                             std::uint64_t dice) {
        Game g = plainGame();
        g.day = day;
        g.trips = trips;
        g.district = district;
        Random rng(dice);
        const std::string message = rollArrivalPrices(R, g, rng, true).en;
        return ::testing::PrintToString(g.prices) + message;
    };
    const std::string base = pricesAt(20'820, 37, 3, 1);
    EXPECT_EQ(pricesAt(20'820, 37, 3, 999), base);
    for (const std::string& other : {pricesAt(20'821, 37, 3, 1), pricesAt(20'820, 38, 3, 1),
                                     pricesAt(20'820, 37, 4, 1), pricesAt(20'819, 37, 3, 1)})
        EXPECT_NE(other, base);
    RulesTable reseeded = R;
    reseeded.citySeed = R.citySeed + 1;
    Game g = plainGame();
    g.day = 20'820;
    g.trips = 37;
    g.district = 3;
    Random rng(1);
    rollArrivalPrices(reseeded, g, rng, true);
    EXPECT_NE(::testing::PrintToString(g.prices), base.substr(0, base.find(']') + 1));
    // A game of no day rolls its own prices from its own dice.
    EXPECT_NE(pricesAt(-1, 37, 3, 1), pricesAt(-1, 37, 3, 2));
}

// A scored run ends at the run's trips or at death, once; a game that is not the day's run
// never ends one. The new game of a day is scored unless the day's run is taken.
TEST(Market, ARunEndsOnceAtItsTripsOrAtDeath) {
    struct Case {
        bool scored;
        RunEnd before;
        std::int64_t trips;
        int health;
        RunEnd after;
    };
    const Case cases[] = {
        {true, RunEnd::running, R.scoreTrips - 1, 50, RunEnd::running},
        {true, RunEnd::running, R.scoreTrips, 50, RunEnd::complete},
        {true, RunEnd::running, R.scoreTrips + 5, 50, RunEnd::complete},
        {true, RunEnd::running, 3, 0, RunEnd::died},
        {true, RunEnd::running, R.scoreTrips, 0, RunEnd::died},
        {true, RunEnd::complete, R.scoreTrips + 1, 0, RunEnd::complete},
        {true, RunEnd::died, R.scoreTrips + 1, 50, RunEnd::died},
        {false, RunEnd::running, R.scoreTrips, 0, RunEnd::running},
    };
    for (const Case& c : cases) {
        Game g = plainGame();
        g.day = 5;
        g.scored = c.scored;
        g.runEnd = c.before;
        g.trips = c.trips;
        g.health = c.health;
        settleRun(R, g);
        EXPECT_EQ(g.runEnd, c.after) << c.trips << " " << c.health;
        EXPECT_EQ(runScore(g), c.after == RunEnd::died ? 0 : netWorth(g));
    }

    Session s;
    s.nowMs = 20'820LL * 24 * 3600 * 1000 + 1000;
    EXPECT_EQ(named(s.act("nieuwspel"), "telt"), "ja");
    EXPECT_EQ(s.g().day, 20'820);
    EXPECT_TRUE(s.g().scored);
    // The game at hand is the day's run: the next one is not, nor one the store says came
    // after it; the next day's is.
    EXPECT_EQ(named(s.act("nieuwspel"), "telt"), "nee");
    s.nowMs += 24LL * 3600 * 1000;
    Answer taken = act(s.rules, "nieuwspel", {}, s.game, s.rng, s.nowMs, NewGameTerms{true});
    EXPECT_EQ(named(taken, "telt"), "nee");
    EXPECT_EQ(named(s.act("nieuwspel"), "telt"), "ja");
    EXPECT_EQ(s.g().day, 20'821);
}

} // namespace
} // namespace sw::game::test
