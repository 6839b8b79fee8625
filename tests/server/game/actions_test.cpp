/*
 * Plays game actions against a session held in memory and checks both the answers and the game
 * they leave. A test builds a Game, wraps it in a Session, sends an action name with its text
 * fields through act(), then reads the answer by status, by position or by name. Child 1 is the
 * status, so child 2 is elements[0] of the answer. Refusals go through refusedUnchanged() or
 * compare encodeGame() before and after. Where chance matters, a test fixes the seed, or sets
 * chances in the session's rules to 0 or 100.
 */
#include "game/rules.hpp"
#include "game/turn.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace sw::game::test {
namespace {

// Follows a session from no game at all to a running one. The second child of "check" tells the
// two apart: "0" without a game, "1" with one.
TEST(Actions, CheckNewGameAndContinue) {
    Session s;
    Answer a = s.act("check");
    EXPECT_EQ(child(a, 1), "ok");
    EXPECT_EQ(child(a, 2), "0");
    EXPECT_FALSE(a.gameChanged);
    EXPECT_EQ(s.act("doorgaanspel").status, "geenspel");
    EXPECT_EQ(s.act("status").status, "geenspel");
    // The trip carries a valid district, so "geenspel" can come from nothing but the missing game.
    EXPECT_EQ(s.act("verplaats", fields({{"naarwijk", "2"}})).status, "geenspel");

    a = s.act("nieuwspel");
    EXPECT_EQ(a.status, "ok");
    EXPECT_TRUE(a.gameChanged);
    ASSERT_TRUE(s.game.has_value());
    EXPECT_EQ(child(s.act("check"), 2), "1");
    a = s.act("doorgaanspel");
    EXPECT_EQ(a.status, "ok");
    // Continuing is a read: gameChanged stays false, unlike for "nieuwspel".
    EXPECT_FALSE(a.gameChanged);

    // A new game replaces the running one, also in the middle of a fight.
    s.g().cash = 1;
    s.g().fight.opponent = Opponent::police;
    s.g().fight.officers = 2;
    s.act("nieuwspel");
    EXPECT_EQ(s.g().cash, 2000);
    EXPECT_FALSE(s.g().fight.running());
}

// Pins the starting values of a new game and the names under which "status" reports them.
TEST(Actions, NewGameStatusByName) {
    Session s;
    s.act("nieuwspel");
    const Answer a = s.act("status");
    ASSERT_EQ(a.status, "ok");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"plaats", "1"},           {"typevervoer", "1"},
        {"geldcontant", "2000"},   {"geldbank", "0"},
        {"lening", "15000"},       {"vervoerfiets", "nee"},
        {"vervoerbrommer", "nee"}, {"vervoerauto", "nee"},
        {"vervoermotor", "nee"},   {"vervoersportauto", "nee"},
        {"gezondheid", "100"},     {"aantalhoeren", "0"},
        {"aantalwapens", "0"},     {"gevechtpolitie", "0"},
        {"gevechtnaam", ""},       {"gevechthoeren", "0"},
        {"gevechtwapens", "0"},    {"gevechtgezondheid", "0"},
    };
    EXPECT_TRUE(namedAre(a, expected));
    // The answer holds three lists of 11 drugs: list 0 has the prices here, list 1 the units
    // carried and list 2 the price paid for them. An index is the drug number minus 1.
    const auto prices = drugsList(a, 0);
    ASSERT_EQ(prices.size(), 11U);
    EXPECT_EQ(drugsList(a, 1), std::vector<std::string>(11, "0"));
    EXPECT_EQ(drugsList(a, 2), std::vector<std::string>(11, "0"));
    int onSale = 0;
    for (const auto& p : prices)
        onSale += p != "0" ? 1 : 0;
    // Prices are rolled, so the test bounds how many drugs are on sale instead of naming them. A
    // price of "0" means not on sale.
    EXPECT_GE(onSale, R.minOnSale);
    // neverSold[0] is a bit mask for district 1, where a new game starts: bit i stands for drug i
    // + 1, so bit 4 would keep drug 5 at price 0.
    for (std::size_t i = 0; i < prices.size(); ++i)
        if ((R.neverSold[0] >> i & 1U) != 0) {
            EXPECT_EQ(prices[i], "0") << "drug " << i + 1;
        }
}

// Uses a game filled in by hand, so that owned transport and the opponent's figures differ from
// the defaults of a new game and a mixed-up field would show.
TEST(Actions, StatusReportsOwnedTransportAndTheFight) {
    Game g = plainGame();
    // owned is indexed by transport number minus 1: index 2 is transport 3, the "brommer", and
    // index 5 is transport 6, the "sportauto".
    g.owned[2] = g.owned[5] = true;
    g.transport = 6;
    g.fight.opponent = Opponent::rival;
    g.fight.name = "Bolle Jan";
    g.fight.prostitutes = 3;
    g.fight.weapons = 2;
    g.fight.health = 80;
    Session s{g};
    const Answer a = s.act("status");
    EXPECT_TRUE(namedAre(a, {{"typevervoer", "6"},
                             {"vervoerfiets", "nee"},
                             {"vervoerbrommer", "ja"},
                             {"vervoersportauto", "ja"},
                             {"gevechtnaam", "Bolle Jan"},
                             {"gevechthoeren", "3"},
                             {"gevechtwapens", "2"},
                             {"gevechtgezondheid", "80"},
                             {"gevechtpolitie", "0"}}));
}

// Checks which names count as game actions. The match is exact: "Status" with a capital and the
// empty name are not game actions, nor are the account actions such as "login".
TEST(Actions, GameActionNames) {
    for (const char* name :
         {"check",         "doorgaanspel", "nieuwspel",   "status",        "verplaats",
          "aangekomen",    "updatedrugs",  "koopdrugs",   "verkoopdrugs",  "koopvervoer",
          "wisselvervoer", "opereer",      "huurhoer",    "leen",          "betaalterug",
          "koopwapen",     "geldstorten",  "geldopnemen", "gevechtstatus", "schiet",
          "vlucht",        "sluitgevecht", "overleden"})
        EXPECT_TRUE(isGameAction(name)) << name;
    for (const char* name : {"login", "checklogin", "maakaccount", "", "Status", "cheat"})
        EXPECT_FALSE(isGameAction(name)) << name;
    Session s{plainGame()};
    // A name that is no game action is still answered when it reaches the game: "onbekend", with
    // the game left alone.
    EXPECT_TRUE(s.refusedUnchanged("cheat", {}, "onbekend"));
}

// What the client reads by position after each successful action.
TEST(Actions, AnswersCarryValuesWhereTheClientReadsThem) {
    struct Case {
        const char* actie;
        Fields f;
        std::vector<std::string> children; // from the 2nd child on
    };
    // Rich enough for each purchase below, with a debt, a bank balance, a wound and two units of
    // drug 3, so that all the actions in the table can succeed from this one game.
    Game base = plainGame();
    base.cash = 100000;
    base.bank = 1000;
    base.loan = 8000;
    base.health = 90;
    base.prostitutes = 1;
    base.units[2] = 2;
    base.paid[2] = 250;
    // The numbers follow from the base game. Three units of drug 4 at 400 take 1200 off 100000,
    // leaving 98800. Surgery at health 90 costs 10 * 1500 + 1500 = 16500, leaving 83500. Two hires
    // at 35000 leave 30000 and make a group of 3. Repaying "0" clears the whole debt of 8000,
    // leaving 92000.
    const std::vector<Case> cases{
        {"koopdrugs", fields({{"drugsnummer", "4"}, {"aantal", "3"}}), {"98800"}},
        {"verkoopdrugs", fields({{"drugsnummer", "3"}, {"aantal", "2"}}), {"100600"}},
        {"koopvervoer", fields({{"vervoer", "4"}}), {"4", "95000"}},
        {"wisselvervoer", fields({{"vervoer", "1"}}), {"1"}},
        {"opereer", {}, {"83500", "100"}},
        {"huurhoer", fields({{"aantal", "2"}}), {"30000", "3"}},
        {"leen", fields({{"bedrag", "5000"}}), {"105000", "13000"}},
        {"leen", fields({{"bedrag", "20000"}}), {"120000", "28000"}},
        {"betaalterug", fields({{"bedrag", "5000"}}), {"95000", "3000"}},
        {"betaalterug", fields({{"bedrag", "0"}}), {"92000", "0"}},
        {"koopwapen", fields({{"id", "4"}}), {"85000", "1"}},
        {"geldstorten", fields({{"bedrag", "0500"}}), {"99500", "1500"}},
        {"geldopnemen", fields({{"bedrag", "1000"}}), {"101000", "0"}},
    };
    for (const auto& c : cases) {
        // A fresh session per case, so that one action's spending does not shift the numbers of
        // the next.
        Session s{at(base, c.actie)};
        const Answer a = s.act(c.actie, c.f);
        ASSERT_EQ(a.status, "ok") << c.actie;
        // Switching to the transport already in use succeeds without changing the game, so
        // "wisselvervoer" is excused from the check.
        EXPECT_TRUE(a.gameChanged || std::string{c.actie} == "wisselvervoer") << c.actie;
        // Child 1 is the status, so the expected values start at child 2.
        for (std::size_t i = 0; i < c.children.size(); ++i)
            EXPECT_EQ(child(a, i + 2), c.children[i]) << c.actie << " child " << i + 2;
    }
}

// Follows one drug through two purchases and two sales in the same session; each step builds on
// the units and the price paid that the step before left.
TEST(Actions, TradesUpdateTheMarketAndThePricePaid) {
    Session s{plainGame()};
    s.g().cash = 5000;
    // Index 3 is drug 4. Three units at 150 cost 450, which takes the cash from 5000 to 4550.
    s.g().prices[3] = 150;
    Answer a = s.act("koopdrugs", fields({{"drugsnummer", "4"}, {"aantal", "3"}}));
    ASSERT_EQ(a.status, "ok");
    EXPECT_EQ(child(a, 2), "4550");
    EXPECT_EQ(drugsList(a, 1)[3], "3");
    EXPECT_EQ(drugsList(a, 2)[3], "150");
    // The price paid is the weighted average of all units carried, rounded half up.
    s.g().prices[3] = 201;
    a = s.act("koopdrugs", fields({{"drugsnummer", "4"}, {"aantal", "1"}}));
    EXPECT_EQ(drugsList(a, 1)[3], "4");
    EXPECT_EQ(drugsList(a, 2)[3], "163");        // 651 / 4 = 162.75
    EXPECT_EQ(averagePaid(1, 100, 1, 101), 101); // 100.5 rounds up
    EXPECT_EQ(averagePaid(2, 100, 1, 101), 100); // 100.33 rounds down
    // Selling keeps the price paid of what is left and clears it with the last unit.
    a = s.act("verkoopdrugs", fields({{"drugsnummer", "4"}, {"aantal", "3"}}));
    EXPECT_EQ(drugsList(a, 2)[3], "163");
    s.g().prices[3] = 0; // not on sale here: the last unit goes for nothing
    // Taken just before the sale, because a unit sold at price 0 must leave the cash exactly as it
    // is. "01" also shows that a leading zero is accepted for an amount of units.
    const std::int64_t cash = s.g().cash;
    a = s.act("verkoopdrugs", fields({{"drugsnummer", "4"}, {"aantal", "01"}}));
    ASSERT_EQ(a.status, "ok");
    EXPECT_EQ(child(a, 2), std::to_string(cash));
    EXPECT_EQ(drugsList(a, 1)[3], "0");
    EXPECT_EQ(drugsList(a, 2)[3], "0");
}

// Without prostitutes there is room for exactly 20 units: the 20th fits and one more is refused.
// The room counts all drugs together, since the refused unit is of another drug.
TEST(Actions, PocketRoomGrowsWithProstitutes) {
    Session s{plainGame()};
    // Plenty of cash, so that room is the limit that these purchases meet.
    s.g().cash = 1'000'000;
    EXPECT_EQ(s.act("koopdrugs", fields({{"drugsnummer", "1"}, {"aantal", "20"}})).status, "ok");
    EXPECT_TRUE(s.refusedUnchanged("koopdrugs", fields({{"drugsnummer", "2"}, {"aantal", "1"}}),
                                   "geenruimte"));
    // With three prostitutes, 30 units fit on top of the 20 already carried, so the room is at
    // least 50.
    s.g().prostitutes = 3;
    EXPECT_EQ(s.act("koopdrugs", fields({{"drugsnummer", "2"}, {"aantal", "30"}})).status, "ok");
    // Losing prostitutes can leave more units than room; buying then waits.
    s.g().prostitutes = 1;
    EXPECT_TRUE(s.refusedUnchanged("koopdrugs", fields({{"drugsnummer", "2"}, {"aantal", "1"}}),
                                   "geenruimte"));
    // Selling is allowed while the player carries more than fits; otherwise he could not get back
    // under the limit.
    EXPECT_EQ(s.act("verkoopdrugs", fields({{"drugsnummer", "2"}, {"aantal", "30"}})).status, "ok");
}

// Refused actions answer a status other than "ok" and leave the stored game as it was.
TEST(Actions, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        const char* actie;
        Fields f;
        const char* status;
    };
    // Nineteen digits, one more than a number may have, so it is refused as "ongeldig". Eighteen
    // nines still parse, which is why the "huge" cases below get the refusal of a game rule, such
    // as "geenruimte" or "teveel", instead.
    const std::string tooLong(19, '1');
    const std::vector<Case> cases{
        {"trip home", "verplaats", fields({{"naarwijk", "1"}}), "ongeldig"},
        {"trip to 0", "verplaats", fields({{"naarwijk", "0"}}), "ongeldig"},
        {"trip to 9", "verplaats", fields({{"naarwijk", "9"}}), "ongeldig"},
        {"trip to -3", "verplaats", fields({{"naarwijk", "-3"}}), "ongeldig"},
        {"trip to a word", "verplaats", fields({{"naarwijk", "cs"}}), "ongeldig"},
        {"trip nowhere", "verplaats", {}, "ongeldig"},
        {"buy drug 0", "koopdrugs", fields({{"drugsnummer", "0"}, {"aantal", "1"}}), "ongeldig"},
        {"buy drug 12", "koopdrugs", fields({{"drugsnummer", "12"}, {"aantal", "1"}}), "ongeldig"},
        {"buy none", "koopdrugs", fields({{"drugsnummer", "1"}, {"aantal", "0"}}), "ongeldig"},
        {"buy negative", "koopdrugs", fields({{"drugsnummer", "1"}, {"aantal", "-5"}}), "ongeldig"},
        {"buy fraction", "koopdrugs", fields({{"drugsnummer", "1"}, {"aantal", "1.5"}}),
         "ongeldig"},
        {"buy huge", "koopdrugs", fields({{"drugsnummer", "1"}, {"aantal", "999999999999999999"}}),
         "geenruimte"},
        {"buy overlong", "koopdrugs", fields({{"drugsnummer", "1"}, {"aantal", tooLong}}),
         "ongeldig"},
        {"buy beyond cash", "koopdrugs", fields({{"drugsnummer", "11"}, {"aantal", "2"}}),
         "geengeld"},
        {"buy not on sale", "koopdrugs", fields({{"drugsnummer", "5"}, {"aantal", "1"}}),
         "geenaanbod"},
        {"sell none carried", "verkoopdrugs", fields({{"drugsnummer", "2"}, {"aantal", "1"}}),
         "geenvoorraad"},
        {"sell more than carried", "verkoopdrugs", fields({{"drugsnummer", "1"}, {"aantal", "3"}}),
         "geenvoorraad"},
        {"sell huge", "verkoopdrugs",
         fields({{"drugsnummer", "1"}, {"aantal", "999999999999999999"}}), "geenvoorraad"},
        {"buy shoes", "koopvervoer", fields({{"vervoer", "1"}}), "ongeldig"},
        {"buy transport 7", "koopvervoer", fields({{"vervoer", "7"}}), "ongeldig"},
        {"buy owned bicycle", "koopvervoer", fields({{"vervoer", "2"}}), "inbezit"},
        {"buy sports car", "koopvervoer", fields({{"vervoer", "6"}}), "geengeld"},
        {"switch to car", "wisselvervoer", fields({{"vervoer", "4"}}), "nietinbezit"},
        {"switch to 0", "wisselvervoer", fields({{"vervoer", "0"}}), "ongeldig"},
        {"surgery too dear", "opereer", {}, "geengeld"},
        {"hire none", "huurhoer", fields({{"aantal", "0"}}), "ongeldig"},
        {"hire beyond 10", "huurhoer", fields({{"aantal", "9"}}), "teveel"},
        {"hire huge", "huurhoer", fields({{"aantal", "999999999999999999"}}), "teveel"},
        {"hire beyond cash", "huurhoer", fields({{"aantal", "1"}}), "geengeld"},
        {"borrow 6000", "leen", fields({{"bedrag", "6000"}}), "ongeldig"},
        {"borrow nothing", "leen", fields({{"bedrag", ""}}), "ongeldig"},
        {"repay a word", "betaalterug", fields({{"bedrag", "all"}}), "ongeldig"},
        {"repay negative", "betaalterug", fields({{"bedrag", "-100"}}), "ongeldig"},
        {"gun 0", "koopwapen", fields({{"id", "0"}}), "ongeldig"},
        {"gun 6", "koopwapen", fields({{"id", "6"}}), "ongeldig"},
        {"gun 1", "koopwapen", fields({{"id", "1"}}), "uitverkocht"},
        {"gun 5", "koopwapen", fields({{"id", "5"}}), "uitverkocht"},
        {"gun too dear", "koopwapen", fields({{"id", "4"}}), "geengeld"},
        {"deposit more than cash", "geldstorten", fields({{"bedrag", "1001"}}), "geengeld"},
        {"deposit negative", "geldstorten", fields({{"bedrag", "-1"}}), "ongeldig"},
        {"deposit empty", "geldstorten", fields({{"bedrag", ""}}), "ongeldig"},
        {"deposit with space", "geldstorten", fields({{"bedrag", "5 "}}), "ongeldig"},
        {"deposit hex", "geldstorten", fields({{"bedrag", "0x10"}}), "ongeldig"},
        {"deposit exponent", "geldstorten", fields({{"bedrag", "1e3"}}), "ongeldig"},
        {"deposit overlong", "geldstorten", fields({{"bedrag", tooLong}}), "ongeldig"},
        {"deposit missing", "geldstorten", {}, "ongeldig"},
        {"withdraw more than bank", "geldopnemen", fields({{"bedrag", "51"}}), "geengeld"},
        {"withdraw 18 nines", "geldopnemen", fields({{"bedrag", "999999999999999999"}}),
         "geengeld"},
        {"tutorial stap 3", "updatedrugs", fields({{"stap", "3"}}), "ongeldig"},
        {"tutorial stap 2 first", "updatedrugs", fields({{"stap", "2"}}), "ongeldig"},
        {"shoot without fight", "schiet", fields({{"raak", "politie"}}), "geengevecht"},
        {"flee with nee", "vlucht", fields({{"gevlucht", "nee"}}), "ongeldig"},
        {"die while alive", "overleden", {}, "nietdood"},
    };
    // Set so that each case fails on the rule it names. Drug 11 at 600 makes two units cost 1200
    // against 1000 in cash; price 0 takes drug 5 off sale; two units of drug 1 are carried where a
    // case sells three; two prostitutes plus nine would be 11, over the limit of 10.
    Game base = plainGame();
    base.cash = 1000;
    base.bank = 50;
    base.health = 50;
    base.owned[1] = true;
    base.prices[4] = 0;
    base.prices[10] = 600;
    base.units[0] = 2;
    base.paid[0] = 90;
    base.prostitutes = 2;
    for (const auto& c : cases) {
        // The game is placed for the action first. Place actions are refused with "elders" outside
        // their own district, which would hide the status that the case is about.
        const Game start = at(base, c.actie);
        Session s{start};
        const Answer a = s.act(c.actie, c.f);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_FALSE(a.gameChanged) << c.what;
        // Comparing the encoded text covers all that is stored, not just the fields that a case
        // touches.
        EXPECT_EQ(encodeGame(*s.game), encodeGame(start)) << c.what;
    }
}

// A running fight blocks trading, travelling and the places, while reading the game stays
// possible.
TEST(Actions, TripsAndTradesWaitForTheFight) {
    Game g = plainGame();
    // Cash, lowered health and a carried unit meet the other conditions of several actions below,
    // so that the fight is what stops them.
    g.cash = 1'000'000;
    g.health = 80;
    g.units[0] = 1;
    g.paid[0] = 1;
    g.fight.opponent = Opponent::police;
    g.fight.officers = 2;
    // Just now, so that the fight is attended and not ended as left alone.
    g.fight.lastRoundMs = g.fight.openMs = Session{}.nowMs;
    const std::vector<std::pair<const char*, Fields>> blocked{
        {"verplaats", fields({{"naarwijk", "2"}})},
        {"koopdrugs", fields({{"drugsnummer", "1"}, {"aantal", "1"}})},
        {"verkoopdrugs", fields({{"drugsnummer", "1"}, {"aantal", "1"}})},
        {"updatedrugs", fields({{"stap", "1"}})},
        {"koopvervoer", fields({{"vervoer", "2"}})},
        {"wisselvervoer", fields({{"vervoer", "1"}})},
        {"opereer", {}},
        {"huurhoer", fields({{"aantal", "1"}})},
        {"leen", fields({{"bedrag", "5000"}})},
        {"betaalterug", fields({{"bedrag", "0"}})},
        {"koopwapen", fields({{"id", "4"}})},
        {"geldstorten", fields({{"bedrag", "5"}})},
        {"geldopnemen", fields({{"bedrag", "0"}})},
        {"sluitgevecht", {}},
    };
    // The game is not moved to the district of each action, so the fight has to be reported ahead
    // of "elders".
    for (const auto& [actie, f] : blocked) {
        Session s{g};
        EXPECT_TRUE(s.refusedUnchanged(actie, f, "gevecht")) << actie;
    }
    // These three only report on the game, so they are answered during the fight too. "aangekomen"
    // is how a client learns whom the player met.
    Session s{g};
    EXPECT_EQ(s.act("status").status, "ok");
    EXPECT_EQ(s.act("aangekomen").status, "ok");
    EXPECT_EQ(s.act("doorgaanspel").status, "ok");
}

// Two trips in one session, so that the second one's interest is charged on the debt as the first
// one rounded it.
TEST(Actions, TripAnswerAndInterest) {
    // The seed fixes the dice of the trip. The cash must arrive as 1234, which a robbery on the
    // way would have changed.
    Session s{plainGame(), 21};
    s.g().cash = 1234;
    s.g().bank = 77;
    s.g().health = 64;
    Answer a = s.act("verplaats", fields({{"naarwijk", "7"}}));
    ASSERT_EQ(a.status, "ok");
    EXPECT_TRUE(a.gameChanged);
    EXPECT_EQ(child(a, 2), "7");
    // Child 3 is checked by name, not by text, because the message depends on what the trip rolls.
    EXPECT_EQ(a.elements[1].name, "bericht");
    EXPECT_EQ(child(a, 4), "1234");
    // 77 is too little to earn a whole unit of interest, so the bank stays as it was.
    EXPECT_EQ(child(a, 5), "77");
    EXPECT_EQ(child(a, 6), "15750"); // 15000 + 5 %
    EXPECT_EQ(child(a, 7), "64");
    EXPECT_EQ(drugsList(a, 0).size(), 11U);
    EXPECT_EQ(s.g().district, 7);
    // A fight still running would refuse the next trip with "gevecht".
    s.g().fight = Fight{}; // whoever was met on the way
    a = s.act("verplaats", fields({{"naarwijk", "3"}}));
    EXPECT_EQ(child(a, 6), "16538"); // 15750 * 1.05 = 16537.5, rounded half up
    // Interest is 5 % rounded half up; it stops at the money cap.
    EXPECT_EQ(loanAfterTrip(R, 0), 0);
    EXPECT_EQ(loanAfterTrip(R, 9), 9);   // 0.45
    EXPECT_EQ(loanAfterTrip(R, 10), 11); // 0.5
    EXPECT_EQ(loanAfterTrip(R, 30), 32); // 1.5
    EXPECT_EQ(loanAfterTrip(R, R.maxMoney), R.maxMoney);
    // One below the cap, the interest would go far past it; the result is cut to maxMoney.
    EXPECT_EQ(loanAfterTrip(R, R.maxMoney - 1), R.maxMoney);
}

// The bank pays its interest on every trip, rounded down, never more than its most a trip,
// up to the money cap.
TEST(Actions, TheBankPaysInterestPerTrip) {
    struct Case {
        std::int64_t bank, most, after;
    };
    RulesTable capped = R;
    capped.bankInterestPermillePerTrip = 5;
    // At 5 per mille, 100'000 earns 500. 200'200 earns 1001, cut to the most of 1000, giving
    // 201'200. A most of 0 means no limit, so 50'000'000 then earns its full 250'000. 199 earns
    // 0.995, which rounds down to nothing.
    for (const Case& c : {Case{100'000, 1000, 100'500}, Case{200'000, 1000, 201'000},
                          Case{200'200, 1000, 201'200}, Case{50'000'000, 1000, 50'001'000},
                          Case{50'000'000, 0, 50'250'000}, Case{199, 1000, 199}}) {
        capped.bankInterestMaxPerTrip = c.most;
        EXPECT_EQ(bankAfterTrip(capped, c.bank), c.after) << c.bank << " " << c.most;
    }
    EXPECT_EQ(bankAfterTrip(R, 0), 0);
    // Worked out from the rules table, so that the check still holds when the rate or the most a
    // trip is changed there.
    EXPECT_EQ(bankAfterTrip(R, 100000),
              100000 + std::min<std::int64_t>(R.bankInterestMaxPerTrip,
                                              100000 * R.bankInterestPermillePerTrip / 1000));
    EXPECT_EQ(bankAfterTrip(R, 199), 199); // less than a unit of interest
    EXPECT_EQ(bankAfterTrip(R, R.maxMoney), R.maxMoney);
    EXPECT_EQ(bankAfterTrip(R, R.maxMoney - 1), R.maxMoney);
    Session s{plainGame(), 21};
    s.g().bank = 200000;
    const Answer a = s.act("verplaats", fields({{"naarwijk", "7"}}));
    // The trip has to credit the same interest that bankAfterTrip() gives, and the answer has to
    // show the balance after it.
    EXPECT_EQ(child(a, 5), std::to_string(bankAfterTrip(R, 200000)));
}

// A rival who meets the player takes part of the cash he carries, never the bank's money;
// the answer of the trip carries what is left.
TEST(Actions, RivalsRobTheCashCarried) {
    // The share that the rival takes is rolled, so many seeds are tried and the result is checked
    // against a range.
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        Session s{plainGame(), seed};
        // Any transport then meets somebody on the trip. fightChanceMax has to go up too, and a
        // police share of 0 makes the opponent a rival.
        s.rules.fightChanceByTransport.fill(100);
        s.rules.fightChanceMax = 100;
        s.rules.policeShare = 0;
        // No debt, so the loan shark's men cannot take any of the cash and confuse the sum.
        s.g().loan = 0;
        s.g().cash = 100000;
        s.g().bank = 5000;
        const Answer a = s.act("verplaats", fields({{"naarwijk", "4"}}));
        ASSERT_TRUE(s.g().fight.running());
        // The highest percentage taken gives the least cash left, so Hi belongs to the lower bound
        // and Lo to the upper one.
        EXPECT_GE(s.g().cash, 100000 - 100000 * R.rivalRobPercentHi / 100);
        EXPECT_LE(s.g().cash, 100000 - 100000 * R.rivalRobPercentLo / 100);
        EXPECT_EQ(child(a, 4), std::to_string(s.g().cash));
        EXPECT_EQ(s.g().bank, bankAfterTrip(R, 5000));
    }
}

// The loan shark doesn't like to wait: a debt older than its due time meets his men. They
// add their fee, take the cash carried towards the debt and fight unless that paid it all.
// Only paying the debt off stops his clock; a new debt starts it again.
TEST(Actions, TheLoanSharksMenComeForAnOverdueDebt) {
    struct Case {
        const char* what;
        std::int64_t trips;
        std::int64_t cash;
        bool come;
        bool fight;
    };
    // Both sides of the due time. The trip adds one to the count: starting from loanDueTrips - 1
    // it reaches exactly loanDueTrips, which is still in time, and starting from loanDueTrips it
    // goes one past it.
    const std::vector<Case> cases{
        {"not yet due", R.loanDueTrips - 1, 3000, false, false},
        {"overdue, short of cash", R.loanDueTrips, 3000, true, true},
        {"overdue, cash covers it", R.loanDueTrips, 50000, true, false},
    };
    for (const auto& c : cases) {
        Session s{plainGame(), 3};
        // The men come for certain once the debt is overdue, and nobody else is met, so a fight
        // after this trip must be with them.
        s.rules.enforcerChance = 100;
        s.rules.fightChanceByTransport.fill(0);
        s.g().loan = 10000;
        s.g().loanSince = 0;
        s.g().trips = c.trips; // the trip below makes it trips + 1
        s.g().cash = c.cash;
        const Answer a = s.act("verplaats", fields({{"naarwijk", "4"}}));
        ASSERT_EQ(a.status, "ok") << c.what;
        // The order matters: interest comes first and the fee is taken on the raised debt. 10000
        // becomes 10500, and the fee is a percentage of that, cut to enforcerFeeMax.
        const std::int64_t owed = loanAfterTrip(R, 10000);
        const std::int64_t withFee =
            owed + std::min(R.enforcerFeeMax, percentOf(owed, R.enforcerFeePercent));
        // With 3000 in cash all of it goes to the debt, so the share for their trouble is a
        // percentage of 0. With 50000 the debt is paid first and the share comes from what
        // remains.
        const std::int64_t taken = c.come ? std::min(c.cash, withFee) : 0;
        // What the debt left of the cash, they take a share of for their trouble.
        const std::int64_t trouble = c.come ? percentOf(c.cash - taken, R.enforcerTakePercent) : 0;
        EXPECT_EQ(child(a, 4), std::to_string(c.cash - taken - trouble)) << c.what;
        // The debt shown includes the fee when they came, less what they took; otherwise it has
        // grown by the interest alone.
        EXPECT_EQ(child(a, 6), std::to_string(c.come ? withFee - taken : owed)) << c.what;
        EXPECT_EQ(s.g().fight.running(), c.fight) << c.what;
        if (c.fight) {
            EXPECT_EQ(s.g().fight.name, R.enforcerName);
            EXPECT_EQ(s.g().fight.health, R.enforcerHealth);
            EXPECT_EQ(s.g().fight.prostitutes, R.enforcerProstitutes);
            EXPECT_EQ(named(s.act("aangekomen"), "gevechtnaam"), R.enforcerName);
            // The stored game keeps his men, stronger than any rival, as they are.
            EXPECT_EQ(decodeGame(R, encodeGame(s.g())), s.g());
        }
    }

    // Borrowing from nothing starts the clock; borrowing more does not move it.
    Session s{plainGame(), 4};
    s.g().loan = 0;
    s.g().trips = 40;
    ASSERT_EQ(s.act("leen", fields({{"bedrag", "5000"}})).status, "ok");
    EXPECT_EQ(s.g().loanSince, 40);
    s.g().trips = 45;
    ASSERT_EQ(s.act("leen", fields({{"bedrag", "5000"}})).status, "ok");
    EXPECT_EQ(s.g().loanSince, 40);
    EXPECT_FALSE(loanOverdue(R, s.g()));
    // Counted from the first loan at trip 40, not from the second at 45. One trip more than
    // loanDueTrips is the first count that is overdue.
    s.g().trips = 40 + R.loanDueTrips + 1;
    EXPECT_TRUE(loanOverdue(R, s.g()));
    s.g().cash = 1'000'000;
    ASSERT_EQ(s.act("betaalterug", fields({{"bedrag", "0"}})).status, "ok");
    // The trip count is still past the due time, so it is the cleared debt that ends it.
    EXPECT_FALSE(loanOverdue(R, s.g()));
}

// Men who collect in full a debt beyond what the loan shark lends against leave a beating
// behind, never a fatal one; a smaller debt paid, or a debt they must fight for, costs none.
TEST(Actions, TheLoanSharksMenBeatAPlayerWhoseBigDebtTheyCollect) {
    const std::int64_t beyond = app_numbers::loanRefusedAbove; // the trip's interest lifts it over
    struct Case {
        const char* what;
        std::int64_t loan;
        std::int64_t cash;
        int health;
        bool fight;
        int healthAfter;
    };
    // Checks the limits of the beating, set to 25 points below: 100 drops to 75, while 20 stops at
    // 1 instead of going under zero. The third row fights over the debt and the fourth owes 10500
    // after interest, still within what the loan shark accepts, so neither loses health.
    const std::vector<Case> cases{
        {"big debt paid", beyond, 1'000'000, 100, false, 75},
        {"big debt, beaten to the last point", beyond, 1'000'000, 20, false, 1},
        {"big debt, short of cash", beyond, 3000, 100, true, 100},
        {"debt he still lends against, paid", 10000, 1'000'000, 100, false, 100},
    };
    for (const auto& c : cases) {
        Session s{plainGame(), 5};
        s.rules.enforcerChance = 100;
        s.rules.enforcerBeating = 25;
        s.rules.fightChanceByTransport.fill(0);
        s.g().loan = c.loan;
        s.g().loanSince = 0;
        // The trip below makes the count one more than loanDueTrips, which is what makes the debt
        // overdue.
        s.g().trips = s.rules.loanDueTrips;
        s.g().cash = c.cash;
        s.g().health = c.health;
        const Answer a = s.act("verplaats", fields({{"naarwijk", "4"}}));
        ASSERT_EQ(a.status, "ok") << c.what;
        EXPECT_EQ(named(a, "woekeraarmannen"), "ja") << c.what;
        EXPECT_EQ(s.g().fight.running(), c.fight) << c.what;
        // Either the debt is cleared and there is no fight, or something is still owed and there
        // is one.
        EXPECT_EQ(s.g().loan == 0, !c.fight) << c.what;
        EXPECT_EQ(s.g().health, c.healthAfter) << c.what;
        EXPECT_EQ(child(a, 7), std::to_string(c.healthAfter)) << c.what;
        // The answer reports the points really lost, not the rule's 25: the player at 20 who is
        // left with 1 reads 19.
        EXPECT_EQ(named(a, "woekeraarklappen"), std::to_string(c.health - c.healthAfter)) << c.what;
    }
}

// After a trip without an opponent, the arrival answer still carries the opponent's elements, as
// zeros and an empty name, so a client can read the same names either way.
TEST(Actions, ArrivalAnswerByName) {
    Session s{plainGame()};
    s.g().prostitutes = 2;
    s.g().weapons = 1;
    s.act("verplaats", fields({{"naarwijk", "2"}, {"intro", "ja"}}));
    const Answer a = s.act("aangekomen", fields({{"intro", "ja"}}));
    ASSERT_EQ(a.status, "ok");
    EXPECT_TRUE(namedAre(a, {{"gezondheid", "100"},
                             {"aantalhoeren", "2"},
                             {"aantalwapens", "1"},
                             {"gevechtpolitie", "0"},
                             {"gevechtnaam", ""},
                             {"gevechthoeren", "0"},
                             {"gevechtwapens", "0"},
                             {"gevechtgezondheid", "0"}}));
}

TEST(Actions, LoanSharkRules) {
    struct Case {
        std::int64_t loan;
        const char* amount;
        const char* status;
    };
    // The limit looks at the debt before the new loan and depends on the amount. 5000 is lent up
    // to a debt of 50000, even though that makes 55000; 20000 is lent up to 45000. One unit above
    // either limit gives "weiger".
    const std::vector<Case> cases{
        {0, "5000", "ok"},          {40000, "5000", "ok"},  {50000, "5000", "ok"},
        {50001, "5000", "weiger"},  {45000, "20000", "ok"}, {45001, "20000", "weiger"},
        {50001, "20000", "weiger"}, {0, "05000", "ok"},
    };
    for (const auto& c : cases) {
        Session s{plainGame()};
        s.g().loan = c.loan;
        const std::string before = encodeGame(s.g());
        const Answer a = s.act("leen", fields({{"bedrag", c.amount}}));
        EXPECT_EQ(a.status, c.status) << c.loan << " " << c.amount;
        if (a.status != "ok") {
            EXPECT_EQ(encodeGame(s.g()), before);
        }
    }
}

TEST(Actions, RepaymentIsCutToCashAndDebt) {
    struct Case {
        std::int64_t cash;
        std::int64_t loan;
        const char* amount;
        std::int64_t cashAfter;
        std::int64_t loanAfter;
    };
    // What is repaid is the smallest of the amount asked, the cash and the debt, with "0" asking
    // for everything. In the third row that is the smaller of 4000 and 8000, so 4000 of the debt
    // remains.
    const std::vector<Case> cases{
        {4000, 3000, "0", 1000, 0},    // everything
        {4000, 8000, "4000", 0, 4000}, // a good start
        {4000, 8000, "0", 0, 4000},    // as much as the cash allows
        {6000, 5001, "5000", 1000, 1}, // the fixed 5000
        {4000, 8000, "9000", 0, 4000}, // more than the cash: cut to the cash
        {9000, 3000, "5000", 6000, 0}, // more than the debt: cut to the debt
        {0, 3000, "0", 0, 3000},       // no cash: nothing repaid, still "ok"
    };
    for (const auto& c : cases) {
        Session s{plainGame()};
        s.g().cash = c.cash;
        s.g().loan = c.loan;
        const Answer a = s.act("betaalterug", fields({{"bedrag", c.amount}}));
        ASSERT_EQ(a.status, "ok");
        EXPECT_EQ(child(a, 2), std::to_string(c.cashAfter));
        EXPECT_EQ(child(a, 3), std::to_string(c.loanAfter));
    }
    Session s{plainGame()};
    s.g().loan = 0;
    // Having no debt is refused, whereas having a debt but no cash is answered "ok" with nothing
    // repaid.
    EXPECT_TRUE(s.refusedUnchanged("betaalterug", fields({{"bedrag", "0"}}), "geenlening"));
}

TEST(Actions, PlacePricesAndLimits) {
    // Hospital: (100 - health) * 1500 + 1500, cash exactly the price is enough.
    for (const auto& [health, price] : std::vector<std::pair<int, std::int64_t>>{
             {99, 3000}, {90, 16500}, {50, 76500}, {1, 150000}}) {
        Session s{at(plainGame(), "opereer")};
        s.g().health = health;
        s.g().cash = price - 1;
        EXPECT_TRUE(s.refusedUnchanged("opereer", {}, "geengeld")) << health;
        s.g().cash = price;
        const Answer a = s.act("opereer");
        EXPECT_EQ(child(a, 2), "0");
        EXPECT_EQ(child(a, 3), "100");
    }
    // With cash to spare, full health is the reason for the refusal: surgery is not sold to a
    // player at 100.
    Session healthy{at(plainGame(), "opereer")};
    healthy.g().cash = 1'000'000;
    EXPECT_TRUE(healthy.refusedUnchanged("opereer", {}, "gezond"));

    // Prostitutes: 35000 each, at most 10 in the group.
    Session hire{at(plainGame(), "huurhoer")};
    // One short of two hires at 35000, then exactly enough.
    hire.g().cash = 69999;
    EXPECT_TRUE(hire.refusedUnchanged("huurhoer", fields({{"aantal", "2"}}), "geengeld"));
    hire.g().cash = 70000;
    EXPECT_EQ(child(hire.act("huurhoer", fields({{"aantal", "2"}})), 3), "2");
    // From 7, four more would make 11 and is refused; three more reaches 10, which is still
    // allowed.
    hire.g().prostitutes = 7;
    hire.g().cash = 1'000'000;
    EXPECT_TRUE(hire.refusedUnchanged("huurhoer", fields({{"aantal", "4"}}), "teveel"));
    EXPECT_EQ(child(hire.act("huurhoer", fields({{"aantal", "3"}})), 3), "10");

    // Guns: 2 plus one per prostitute.
    Session guns{at(plainGame(), "koopwapen")};
    guns.g().cash = 1'000'000;
    EXPECT_EQ(guns.act("koopwapen", fields({{"id", "4"}})).status, "ok");
    EXPECT_EQ(guns.act("koopwapen", fields({{"id", "4"}})).status, "ok");
    EXPECT_TRUE(guns.refusedUnchanged("koopwapen", fields({{"id", "4"}}), "teveel"));
    // The limit rises from 2 to 2 + 3 = 5 guns. Two are owned already, so three more can be bought
    // and the next is refused.
    guns.g().prostitutes = 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(guns.act("koopwapen", fields({{"id", "4"}})).status, "ok");
    EXPECT_TRUE(guns.refusedUnchanged("koopwapen", fields({{"id", "4"}}), "teveel"));
    EXPECT_EQ(guns.g().weapons, 5);

    // Transport: bought once, then switched freely.
    Session ride{plainGame()};
    ride.g().cash = 5000;
    // Transport 4 costs 5000, which is all the cash there is, and buying it also puts it in use.
    EXPECT_EQ(child(ride.act("koopvervoer", fields({{"vervoer", "4"}})), 3), "0");
    EXPECT_EQ(ride.g().transport, 4);
    EXPECT_EQ(child(ride.act("wisselvervoer", fields({{"vervoer", "1"}})), 2), "1");
    const Answer same = ride.act("wisselvervoer", fields({{"vervoer", "1"}}));
    EXPECT_EQ(same.status, "ok");
    EXPECT_FALSE(same.gameChanged);
    // Switching back to transport 1 did not give up number 4. The cash is 0 by now, so "inbezit"
    // is reported ahead of "geengeld".
    EXPECT_TRUE(ride.refusedUnchanged("koopvervoer", fields({{"vervoer", "4"}}), "inbezit"));
}

// Moves 1200 back and forth between cash and bank in one session, so the sums of each step start
// from the step before.
TEST(Actions, BankTakesDigitsAsTyped) {
    Session s{at(plainGame(), "geldstorten")};
    s.g().cash = 1200;
    Answer a = s.act("geldstorten", fields({{"bedrag", "05"}}));
    EXPECT_EQ(child(a, 2), "1195");
    EXPECT_EQ(child(a, 3), "5");
    // An amount of 0 is accepted and moves nothing, so there is no changed game to store.
    a = s.act("geldstorten", fields({{"bedrag", "0"}}));
    EXPECT_EQ(a.status, "ok");
    EXPECT_FALSE(a.gameChanged);
    a = s.act("geldstorten", fields({{"bedrag", "1195"}}));
    EXPECT_EQ(child(a, 2), "0");
    EXPECT_EQ(child(a, 3), "1200");
    a = s.act("geldopnemen", fields({{"bedrag", "000000000000001200"}}));
    EXPECT_EQ(child(a, 2), "1200");
    EXPECT_EQ(child(a, 3), "0");
    // However many zeros were typed in front.
    a = s.act("geldstorten", fields({{"bedrag", std::string(40, '0') + "7"}}));
    EXPECT_EQ(child(a, 2), "1193");
    EXPECT_EQ(child(a, 3), "7");
    // Nothing passes the money cap.
    s.g().bank = R.maxMoney;
    EXPECT_TRUE(s.refusedUnchanged("geldstorten", fields({{"bedrag", "1"}}), "teveel"));
    s.g().bank = 0;
    s.g().cash = R.maxMoney;
    // The session was placed at the bank. It has to move to the loan shark, or the loan would be
    // refused with "elders" before the cap is reached.
    s.g().district = app_numbers::loanSharkDistrict;
    EXPECT_TRUE(s.refusedUnchanged("leen", fields({{"bedrag", "5000"}}), "teveel"));
}

// A place's actions work in its own district only; elsewhere they are refused and the
// game stays as it was, even with every other condition met.
TEST(Actions, PlacesWorkOnlyInTheirDistricts) {
    const std::vector<std::pair<const char*, Fields>> actions{
        {"leen", fields({{"bedrag", "5000"}})},     {"betaalterug", fields({{"bedrag", "0"}})},
        {"huurhoer", fields({{"aantal", "1"}})},    {"geldstorten", fields({{"bedrag", "5"}})},
        {"geldopnemen", fields({{"bedrag", "5"}})}, {"opereer", {}},
        {"koopwapen", fields({{"id", "4"}})},
    };
    // Cash for the purchases, money in the bank to withdraw and a health of 50 to treat, so that
    // the district alone decides between "ok" and "elders".
    Game rich = plainGame();
    rich.cash = 1'000'000;
    rich.bank = 1000;
    rich.health = 50;
    for (const auto& [actie, f] : actions) {
        // Tries all the districts for each action, so a place that worked in a second one would
        // fail the test too.
        for (int district = 1; district <= districtCount; ++district) {
            Game g = rich;
            g.district = district;
            Session s{g};
            if (district == placeOf(actie)) {
                EXPECT_EQ(s.act(actie, f).status, "ok") << actie << " in " << district;
            } else {
                EXPECT_TRUE(s.refusedUnchanged(actie, f, "elders")) << actie << " in " << district;
            }
        }
    }
}

// The amounts the bank and the loan shark send as they are typed or chosen: leading zeros,
// 0 from an empty pocket, "repay everything" with no cash. None creates money or repays
// more than the cash.
TEST(Actions, AmountsTheAppSendsAreTakenSafely) {
    struct Case {
        const char* what;
        const char* actie;
        const char* bedrag;
        std::int64_t cash, bank, loan;
        std::int64_t cashAfter, bankAfter, loanAfter;
    };
    // Columns are the cash, bank and debt before, then the same three after. "0007" withdraws 7:
    // the cash goes from 40 to 47 and the bank from 10 to 3.
    const std::vector<Case> cases{
        {"deposit 05", "geldstorten", "05", 1200, 0, 0, 1195, 5, 0},
        {"deposit 0 with no cash", "geldstorten", "0", 0, 300, 0, 0, 300, 0},
        {"deposit 000 with no cash", "geldstorten", "000", 0, 300, 0, 0, 300, 0},
        {"withdraw 0 from an empty bank", "geldopnemen", "0", 40, 0, 0, 40, 0, 0},
        {"withdraw 0007", "geldopnemen", "0007", 40, 10, 0, 47, 3, 0},
        {"repay everything with no cash", "betaalterug", "0", 0, 500, 3000, 0, 500, 3000},
        {"repay everything with less cash", "betaalterug", "0", 1000, 500, 3000, 0, 500, 2000},
        {"repay 5000 with less cash", "betaalterug", "5000", 1000, 0, 8000, 0, 0, 7000},
        {"repay 05000", "betaalterug", "05000", 9000, 0, 8000, 4000, 0, 3000},
        {"repay more than the debt", "betaalterug", "5000", 9000, 0, 1000, 8000, 0, 0},
    };
    for (const auto& c : cases) {
        Game g = at(plainGame(), c.actie);
        g.cash = c.cash;
        g.bank = c.bank;
        g.loan = c.loan;
        Session s{g};
        const Answer a = s.act(c.actie, fields({{"bedrag", c.bedrag}}));
        ASSERT_EQ(a.status, "ok") << c.what;
        EXPECT_EQ(s.g().cash, c.cashAfter) << c.what;
        EXPECT_EQ(s.g().bank, c.bankAfter) << c.what;
        EXPECT_EQ(s.g().loan, c.loanAfter) << c.what;
        EXPECT_EQ(child(a, 2), std::to_string(c.cashAfter)) << c.what;
        // Money only moves: what the player owns net never grows.
        EXPECT_LE(s.g().cash + s.g().bank - s.g().loan, c.cash + c.bank - c.loan) << c.what;
    }
    // Beyond what there is: refused, nothing moves.
    Game poor = at(plainGame(), "geldstorten");
    poor.cash = 0;
    Session s{poor};
    // The same zero-padded form that is accepted when there is cash is refused here for lack of
    // it.
    EXPECT_TRUE(s.refusedUnchanged("geldstorten", fields({{"bedrag", "01"}}), "geengeld"));
    EXPECT_TRUE(s.refusedUnchanged("geldopnemen", fields({{"bedrag", "1"}}), "geengeld"));
}

// Number fields are plain decimal digits, as many zeros in front as were typed; anything
// else, or more digits than any amount needs, is no number at all.
TEST(Actions, NumberFieldsAreDigitsAsText) {
    // Leading zeros do not count towards the length, so a zero before 18 nines still parses, while
    // 1 followed by 18 zeros has 19 digits and does not. Eighteen digits fit in 64 bits. Empty
    // text is no number, but a hundred zeros is 0.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"0", 0},
        {"007", 7},
        {std::string(100, '0') + "5", 5},
        {std::string(100, '0'), 0},
        {"999999999999999999", 999'999'999'999'999'999},
        {"0999999999999999999", 999'999'999'999'999'999},
        {"1000000000000000000", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseDigits(R, text), value) << '"' << text << '"';
}

// Whatever a client sends, the game stays a valid stored game and every refusal leaves it
// exactly as it was.
TEST(Actions, RandomPlayKeepsTheGameValid) {
    const std::vector<std::string> actions{
        "status",      "verplaats",     "aangekomen",   "koopdrugs",   "verkoopdrugs",
        "koopvervoer", "wisselvervoer", "opereer",      "huurhoer",    "leen",
        "betaalterug", "koopwapen",     "geldstorten",  "geldopnemen", "gevechtstatus",
        "schiet",      "vlucht",        "sluitgevecht", "updatedrugs", "doorgaanspel",
        "check",       "overleden"};
    // Mixes usable numbers, amounts and words with malformed ones. The picks below use fixed upper
    // bounds, 21 for the 22 actions and 24 for these 25 values, so a change to either list needs
    // its bound changed with it.
    const std::vector<std::string> values{"0",
                                          "1",
                                          "2",
                                          "3",
                                          "4",
                                          "5",
                                          "6",
                                          "7",
                                          "8",
                                          "9",
                                          "10",
                                          "11",
                                          "12",
                                          "20",
                                          "5000",
                                          "20000",
                                          "-1",
                                          "",
                                          "999999999999999999",
                                          "ja",
                                          "nee",
                                          "politie",
                                          "hoer",
                                          "speler",
                                          "x"};
    const std::vector<std::string> names{"naarwijk", "drugsnummer", "aantal", "vervoer",  "bedrag",
                                         "id",       "stap",        "raak",   "gevlucht", "intro"};
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Session s{seed};
        // The choices of the client have a generator of their own, seeded from the loop, so that a
        // failing run can be repeated.
        Random pick{seed * 7919};
        s.act("nieuwspel");
        // Enough to make purchases that cost more than a new game's 2000 come up in the run.
        s.g().cash = 200000;
        for (int step = 0; step < 400; ++step) {
            // A step can leave the session without a game; a new one lets the remaining steps
            // still test something.
            if (!s.game) s.act("nieuwspel");
            const auto& actie = actions[static_cast<std::size_t>(pick.between(0, 21))];
            Fields f;
            // Any field may be missing, and any may hold a value meant for another, since names
            // and values are paired without regard to the action.
            for (const auto& n : names)
                if (pick.percent(50)) f[n] = values[static_cast<std::size_t>(pick.between(0, 24))];
            // Up to six seconds pass between actions, so that rounds of a fight can fall due.
            s.nowMs += pick.between(0, 6000);
            const std::string before = encodeGame(*s.game);
            const Answer a = s.act(actie, f);
            // Without a game there is nothing left to validate or compare.
            if (!s.game) continue;
            ASSERT_TRUE(isValid(R, *s.game)) << actie << "\n" << encodeGame(*s.game);
            // Storing and reading back must give an equal game, whatever state the random play has
            // reached.
            ASSERT_EQ(decodeGame(R, encodeGame(*s.game)), s.game);
            // A refusal changes nothing but the opponent's rounds that fell due.
            if (!a.gameChanged) {
                ASSERT_EQ(encodeGame(*s.game), before) << actie << " " << a.status;
            } else if (a.status != "ok") {
                // ... or a fight left alone, ended before the action and said at the end.
                const bool away = !a.elements.empty() && a.elements.back().name == "afwezig";
                ASSERT_TRUE(actie == "schiet" || actie == "vlucht" || away)
                    << actie << " " << a.status;
            }
        }
    }
}

// What a trip costs the player is in its answer, after the seven children every app reads by
// position (kept in their order): the event's Dutch line, the rival's take, and whether the
// loan shark's men came and what they took. One table of trips, each meeting one loss.
TEST(Actions, TheTripAnswerTellsWhatWasLost) {
    struct Case {
        const char* what;
        int eventChance;
        int fightChance;
        int enforcerChance;
        std::int64_t cash;
        bool rival;
        bool men;
    };
    // Each row turns on one of the three chances and leaves the others at 0, so a loss found
    // afterwards has one possible cause. In the last row the men come although there is nothing to
    // take.
    const std::vector<Case> cases{
        {"a quiet trip", 0, 0, 0, 3000, false, false},
        {"a price event", 100, 0, 0, 3000, false, false},
        {"a rival on the way", 0, 100, 0, 100000, true, false},
        {"the men, short of cash", 0, 0, 100, 3000, false, true},
        {"the men, paid in full", 0, 0, 100, 50000, false, true},
        {"the men, nothing to take", 0, 0, 100, 0, false, true},
    };
    const std::vector<std::string> first{"plaats", "bericht",    "geldcontant", "geldbank",
                                         "lening", "gezondheid", "drugs"};
    const std::vector<std::string> added{"berichtnl", "beroofd", "woekeraarmannen",
                                         "woekeraargenomen", "woekeraarklappen"};
    for (const auto& c : cases) {
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            Session s{plainGame(), seed};
            s.rules.eventChance = c.eventChance;
            s.rules.fightChanceByTransport.fill(c.fightChance);
            s.rules.fightChanceMax = 100;
            s.rules.policeShare = 0;
            s.rules.enforcerChance = c.enforcerChance;
            s.g().loan = 10000;
            s.g().loanSince = 0;
            // The debt becomes overdue on the trip in every row, so the chance of the men coming
            // is what tells the rows apart.
            s.g().trips = R.loanDueTrips;
            s.g().cash = c.cash;
            const Answer a = s.act("verplaats", fields({{"naarwijk", "4"}}));
            ASSERT_EQ(a.status, "ok") << c.what;
            // All twelve elements are there on a quiet trip too; what did not happen reads as 0,
            // "nee" or empty text. The size is asserted first because the loops below index by
            // position.
            ASSERT_EQ(a.elements.size(), first.size() + added.size()) << c.what;
            for (std::size_t i = 0; i < first.size(); ++i)
                EXPECT_EQ(a.elements[i].name, first[i]) << c.what;
            for (std::size_t i = 0; i < added.size(); ++i)
                EXPECT_EQ(a.elements[first.size() + i].name, added[i]) << c.what;

            const std::string english = child(a, 3);
            const std::string dutch = *named(a, "berichtnl");
            EXPECT_EQ(english.empty(), c.eventChance == 0) << c.what;
            EXPECT_EQ(dutch.empty(), c.eventChance == 0) << c.what;
            if (c.eventChance > 0) {
                // A Dutch line equal to the English one would mean that the event fell back to its
                // English text.
                EXPECT_NE(dutch, english) << c.what;
            }

            // With one cause of loss per row, the drop in cash is exactly what that cause took.
            const std::int64_t taken = c.cash - s.g().cash;
            EXPECT_EQ(named(a, "beroofd"), std::to_string(c.rival ? taken : 0)) << c.what;
            if (c.rival) {
                EXPECT_GT(taken, 0) << c.what;
            }
            EXPECT_EQ(named(a, "woekeraarmannen"), c.men ? "ja" : "nee") << c.what;
            EXPECT_EQ(named(a, "woekeraargenomen"), std::to_string(c.men ? taken : 0)) << c.what;
            if (c.men) {
                // They take the debt with their fee, then a share of what is left.
                const std::int64_t owed = loanAfterTrip(R, 10000);
                std::int64_t fee = percentOf(owed, R.enforcerFeePercent);
                // A maximum of 0 stands for no maximum, so it must not cut the fee to nothing.
                if (R.enforcerFeeMax > 0) fee = std::min(fee, R.enforcerFeeMax);
                // With 3000 in cash against 10500 plus the fee, all 3000 goes to the debt and the
                // extra share is 0.
                const std::int64_t paid = std::min(c.cash, owed + fee);
                const std::int64_t extra = percentOf(c.cash - paid, R.enforcerTakePercent);
                EXPECT_EQ(taken, paid + extra) << c.what;
            }
            EXPECT_EQ(child(a, 6), std::to_string(s.g().loan)) << c.what;
        }
    }
}

// Each event text reads in both languages: the Dutch one with the drug's Dutch name, and an
// entry without Dutch texts shows its English line to Dutch players too.
TEST(Actions, PriceEventsSpeakBothLanguages) {
    struct Case {
        const char* what;
        EventText text;
        std::string nameNl;
        std::string en, nl;
    };
    // The four texts are what stands before and after the drug's name, first in English, then in
    // Dutch. A missing Dutch name falls back to the English one inside the Dutch text; missing
    // Dutch texts give the whole English line, even though the drug has a Dutch name.
    const std::vector<Case> cases{
        {"both languages",
         {"Cheap ", "!", "Goedkoop: ", "!"},
         "Spul",
         "Cheap Stuff!",
         "Goedkoop: Spul!"},
        {"no Dutch name",
         {"Cheap ", "!", "Goedkoop: ", "!"},
         "",
         "Cheap Stuff!",
         "Goedkoop: Stuff!"},
        {"no Dutch texts", {"Cheap ", "!", "", ""}, "Spul", "Cheap Stuff!", "Cheap Stuff!"},
    };
    for (const auto& c : cases) {
        RulesTable rules = builtInRules();
        // All the drugs get the same names, so the message does not depend on which one the event
        // picks.
        for (auto& d : rules.drugs) {
            d.name = "Stuff";
            d.nameNl = c.nameNl;
        }
        rules.eventChance = 100;
        // Crashes and soars get the same single text, so that the kind of event rolled makes no
        // difference to the expected line.
        rules.crashTexts = {c.text};
        rules.soarTexts = {c.text};
        Game g = plainGame();
        Random rng(5);
        const EventMessage m = rollPrices(rules, g, rng, true);
        EXPECT_EQ(m.en, c.en) << c.what;
        EXPECT_EQ(m.nl, c.nl) << c.what;
    }
}

} // namespace
} // namespace sw::game::test
