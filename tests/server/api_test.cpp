// Every game action over HTTP: the answer in the positions the app reads, the store behind
// it, refusals that change nothing, request ids and parallel purchases.

#include "backend_test.hpp"

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace sw::test {
namespace {

using Fields = std::map<std::string, std::string>;

// The elements of a status answer, by name (the app reads them in any order).
const std::vector<std::string> statusNames{
    "plaats",        "typevervoer",    "geldcontant",      "geldbank",       "lening",
    "vervoerfiets",  "vervoerbrommer", "vervoerauto",      "vervoermotor",   "vervoersportauto",
    "gezondheid",    "aantalhoeren",   "aantalwapens",     "gevechtpolitie", "gevechtnaam",
    "gevechthoeren", "gevechtwapens",  "gevechtgezondheid"};
const std::vector<std::string> arrivalNames{"gezondheid",     "aantalhoeren",     "aantalwapens",
                                            "gevechtpolitie", "gevechtnaam",      "gevechthoeren",
                                            "gevechtwapens",  "gevechtgezondheid"};

// The three lists of the `drugs` element: prices, units carried, prices paid.
std::vector<std::vector<std::string>> drugLists(const Answer& answer) {
    std::vector<std::vector<std::string>> lists;
    const auto drugs = answer.doc.document_element().child("drugs");
    for (auto list = drugs.first_child(); list; list = list.next_sibling()) {
        if (list.type() != pugi::node_element) continue;
        auto& values = lists.emplace_back();
        for (auto entry = list.first_child(); entry; entry = entry.next_sibling())
            if (entry.type() == pugi::node_element) values.push_back(entry.text().get());
    }
    return lists;
}

bool isWholeNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

void expectMarket(const Answer& answer, const std::string& what) {
    const auto lists = drugLists(answer);
    ASSERT_EQ(lists.size(), 3u) << what << ": " << answer.raw;
    for (const auto& list : lists) {
        ASSERT_EQ(list.size(), 11u) << what;
        for (const auto& value : list)
            EXPECT_TRUE(isWholeNumber(value)) << what << ": " << value;
    }
}

class ApiTest : public BackendTest {
  protected:
    std::unique_ptr<Answer> status(const Player& player) {
        auto answer = api->act(player, "status");
        EXPECT_EQ(answer->status(), "ok") << answer->raw;
        return answer;
    }
    std::string statusValue(const Player& player, const std::string& name) {
        return status(player)->named(name).value_or("<none>");
    }
    // A drug on sale here with its price, the dearest one the starting cash pays for (so
    // that amounts stay small). A district now and then has none such: then the last drug
    // is put on sale at 1500 in the stored game.
    std::pair<int, std::int64_t> dearestDrug(const Player& player) {
        const auto prices = drugLists(*status(player)).at(0);
        int best = 0;
        std::int64_t bestPrice = 0;
        for (int i = 0; i < 11; ++i) {
            const std::int64_t p = std::stoll(prices[i]);
            if (p > bestPrice && p <= 2000) {
                best = i + 1;
                bestPrice = p;
            }
        }
        if (best == 0) {
            changeGame(player, [](sw::game::Game& g) { g.prices[10] = 1500; });
            return {11, 1500};
        }
        return {best, bestPrice};
    }
};

// One action after the other on one game; after each the answer's numbered children must
// say what the next status says, since the app takes them over as the new state.
TEST_P(ApiTest, EachActionAnswersWhereTheAppReads) {
    const Player p = newPlayer("speler1");
    {
        const auto s = status(p);
        for (const auto& name : statusNames)
            EXPECT_TRUE(s->named(name)) << name;
        expectMarket(*s, "status");
        EXPECT_EQ(s->named("plaats"), "1");
        EXPECT_EQ(s->named("geldcontant"), "2000");
        EXPECT_EQ(s->named("lening"), "15000");
    }
    // Room for every purchase of the table below.
    changeGame(p, [](sw::game::Game& g) {
        g.cash = 500'000;
        g.health = 60;
    });
    const auto [drug, price] = dearestDrug(p);
    ASSERT_GT(drug, 0);

    struct Step {
        std::string actie;
        Fields fields;
        // Child position -> the status element that must hold the same value afterwards.
        std::map<int, std::string> positions;
        bool market = false;
    };
    const std::vector<Step> steps{
        {"check", {}, {}, false},
        {"doorgaanspel", {}, {}, false},
        {"koopdrugs",
         {{"drugsnummer", std::to_string(drug)}, {"aantal", "2"}},
         {{2, "geldcontant"}},
         true},
        {"verkoopdrugs",
         {{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}},
         {{2, "geldcontant"}},
         true},
        {"koopvervoer", {{"vervoer", "4"}}, {{2, "typevervoer"}, {3, "geldcontant"}}, false},
        {"wisselvervoer", {{"vervoer", "1"}}, {{2, "typevervoer"}}, false},
        {"opereer", {}, {{2, "geldcontant"}, {3, "gezondheid"}}, false},
        {"huurhoer", {{"aantal", "2"}}, {{2, "geldcontant"}, {3, "aantalhoeren"}}, false},
        {"koopwapen", {{"id", "4"}}, {{2, "geldcontant"}, {3, "aantalwapens"}}, false},
        {"leen", {{"bedrag", "5000"}}, {{2, "geldcontant"}, {3, "lening"}}, false},
        {"betaalterug", {{"bedrag", "0"}}, {{2, "geldcontant"}, {3, "lening"}}, false},
        {"geldstorten", {{"bedrag", "1234"}}, {{2, "geldcontant"}, {3, "geldbank"}}, false},
        {"geldopnemen", {{"bedrag", "234"}}, {{2, "geldcontant"}, {3, "geldbank"}}, false},
        {"verplaats",
         {{"naarwijk", "4"}},
         {{4, "geldcontant"}, {5, "geldbank"}, {6, "lening"}, {7, "gezondheid"}},
         true},
    };
    const std::map<std::string, int> places{{"opereer", app_numbers::hospitalDistrict},
                                            {"huurhoer", app_numbers::prostitutesDistrict},
                                            {"koopwapen", app_numbers::armsDealerDistrict},
                                            {"leen", app_numbers::loanSharkDistrict},
                                            {"betaalterug", app_numbers::loanSharkDistrict},
                                            {"geldstorten", app_numbers::bankDistrict},
                                            {"geldopnemen", app_numbers::bankDistrict}};
    for (const auto& step : steps) {
        if (const auto place = places.find(step.actie); place != places.end())
            changeGame(p, [&](sw::game::Game& g) { g.district = place->second; });
        const auto answer = api->act(p, step.actie, step.fields);
        ASSERT_EQ(answer->status(), "ok") << step.actie << ": " << answer->raw;
        const auto after = status(p);
        for (const auto& [position, name] : step.positions)
            EXPECT_EQ(answer->child(position), after->named(name))
                << step.actie << " child " << position << " vs " << name << ": " << answer->raw;
        if (step.market) {
            expectMarket(*answer, step.actie);
            EXPECT_EQ(drugLists(*answer), drugLists(*after)) << step.actie;
        }
    }
    EXPECT_EQ(api->act(p, "check")->child(2), "1");
    EXPECT_EQ(statusValue(p, "plaats"), "4");
    EXPECT_EQ(statusValue(p, "vervoerauto"), "ja");
    EXPECT_EQ(statusValue(p, "gezondheid"), "100");

    const auto arrived = api->act(p, "aangekomen");
    ASSERT_EQ(arrived->status(), "ok") << arrived->raw;
    const auto after = status(p);
    for (const auto& name : arrivalNames)
        EXPECT_EQ(arrived->named(name), after->named(name)) << name;

    // A new game replaces the old one.
    ASSERT_EQ(api->act(p, "nieuwspel")->status(), "ok");
    EXPECT_EQ(statusValue(p, "geldcontant"), "2000");
}

TEST_P(ApiTest, TheTourPutsItsDrugOnSale) {
    const Player p = newPlayer("toerist");
    const auto first = api->act(p, "updatedrugs", {{"stap", "1"}});
    ASSERT_EQ(first->status(), "ok") << first->raw;
    expectMarket(*first, "updatedrugs 1");
    const std::int64_t price = std::stoll(drugLists(*first)[0][10]);
    EXPECT_GT(price, 0);
    EXPECT_LE(price * 3, 2000);
    EXPECT_EQ(drugLists(*first), drugLists(*status(p)));
}

// A police fight set up in the store, played through its actions.
TEST_P(ApiTest, FightActionsAnswerWhereTheAppReads) {
    const Player p = newPlayer("vechter");
    changeGame(p, [this](sw::game::Game& g) {
        g.weapons = 1;
        g.fight.opponent = sw::game::Opponent::police;
        g.fight.officers = 2;
        g.fight.lastRoundMs = server->now();
    });
    EXPECT_EQ(statusValue(p, "gevechtpolitie"), "2");

    // No time has passed, so the opponent has not acted yet: the poll only reports.
    const auto polled = api->act(p, "gevechtstatus");
    ASSERT_EQ(polled->status(), "ok") << polled->raw;
    EXPECT_EQ(polled->count(), 5);
    EXPECT_EQ(polled->child(2), "");
    const auto afterPoll = status(p);
    EXPECT_EQ(polled->child(3), afterPoll->named("aantalhoeren"));
    EXPECT_EQ(polled->child(4), afterPoll->named("aantalwapens"));
    EXPECT_EQ(polled->child(5), afterPoll->named("gezondheid"));

    const auto shot = api->act(p, "schiet", {{"raak", "politie"}});
    ASSERT_EQ(shot->status(), "ok") << shot->raw;
    EXPECT_EQ(shot->child(2), statusValue(p, "gevechtpolitie"));
    // Within the reload time a shot is refused and changes nothing.
    const std::string before = storedGame(p);
    EXPECT_NE(api->act(p, "schiet", {{"raak", "politie"}})->status(), "ok");
    EXPECT_EQ(storedGame(p), before);

    EXPECT_EQ(statusValue(p, "gevechtpolitie"), "1");
    EXPECT_NE(api->act(p, "sluitgevecht")->status(), "ok"); // the fight still runs
    ASSERT_EQ(api->act(p, "vlucht", {{"gevlucht", "ja"}})->status(), "ok");
    EXPECT_EQ(statusValue(p, "gevechtpolitie"), "0");
    EXPECT_EQ(api->act(p, "sluitgevecht")->status(), "ok");
}

// A fight left alone ends at the first action after the away time (not at "status", which
// only reads), with what it cost at the end of the answer: where an older app reads nothing,
// so the poll's children stay where it reads them.
TEST_P(ApiTest, AFightLeftAloneEndsAtTheNextActionAndSaysWhatItCost) {
    const auto fightOf = [this](const Player& p) {
        changeGame(p, [this](sw::game::Game& g) {
            g.weapons = 1;
            g.cash = 5000;
            g.units[0] = 10;
            g.paid[0] = 100;
            g.fight.opponent = sw::game::Opponent::police;
            g.fight.officers = 3;
            g.fight.lastRoundMs = g.fight.openMs = server->now();
        });
    };
    const auto& R = sw::game::builtInRules();
    for (const std::string actie : {"doorgaanspel", "gevechtstatus"}) {
        SCOPED_TRACE(actie);
        const Player p = newPlayer("weg" + actie.substr(0, 6));
        fightOf(p);
        server->advance(R.fightAwayMs);
        EXPECT_EQ(statusValue(p, "gevechtpolitie"), "3");
        EXPECT_EQ(statusValue(p, "gezondheid"), "100");
        const auto a = api->act(p, actie);
        ASSERT_EQ(a->status(), "ok") << a->raw;
        const int last = a->count();
        const pugi::xml_node away = a->doc.document_element().last_child();
        ASSERT_STREQ(away.name(), "afwezig") << a->raw;
        if (actie == "gevechtstatus") {
            // The poll's five children come first, as before.
            EXPECT_EQ(last, 6);
            EXPECT_EQ(a->child(2), "");
            EXPECT_EQ(a->child(5), statusValue(p, "gezondheid"));
        } else {
            EXPECT_EQ(last, 2);
        }
        const int lost = std::stoi(away.child_value("afwezigleven"));
        EXPECT_GE(lost, R.fightAwayDamageLo);
        EXPECT_LE(lost, R.fightAwayDamageHi);
        EXPECT_STREQ(away.child_value("afwezigtegen"), "politie");
        EXPECT_STREQ(away.child_value("afwezigcontant"), "500");
        EXPECT_STREQ(away.child_value("afwezigdrugs"), "1");
        // Stored: the status shows the fight over and the figures it left.
        EXPECT_EQ(statusValue(p, "gevechtpolitie"), "0");
        EXPECT_EQ(statusValue(p, "gezondheid"), std::to_string(100 - lost));
        EXPECT_EQ(statusValue(p, "geldcontant"), "4500");
        // Said once: the next action carries nothing of it.
        const auto again = api->act(p, actie);
        EXPECT_STRNE(again->doc.document_element().last_child().name(), "afwezig");
    }
    // Just before the away time the fight goes on.
    const Player near = newPlayer("bijna");
    fightOf(near);
    server->advance(R.fightAwayMs - 1);
    const auto polled = api->act(near, "gevechtstatus");
    EXPECT_EQ(polled->count(), 5) << polled->raw;
}

// A flight the record does not believe is answered as the app expects, and its claim is
// stored with the game and taken into the next one.
TEST_P(ApiTest, ADoubtedFlightIsStoredAndOutlivesTheGame) {
    const Player p = newPlayer("vluchter");
    const sw::game::Claims edge{60, 60, 60 * 4900};
    changeGame(p, [&](sw::game::Game& g) {
        g.flights = edge;
        g.fight.opponent = sw::game::Opponent::police;
        g.fight.officers = 2;
        g.fight.lastRoundMs = g.fight.openMs = server->now();
    });
    const auto refused = api->act(p, "vlucht", {{"gevlucht", "ja"}});
    ASSERT_EQ(refused->status(), "nietgevlucht") << refused->raw;
    EXPECT_EQ(statusValue(p, "gevechtpolitie"), "2");
    sw::game::Claims stored;
    changeGame(p, [&](sw::game::Game& g) { stored = g.flights; });
    EXPECT_EQ(stored.trials, edge.trials + 1);
    EXPECT_EQ(stored.successes, edge.successes + 1);
    ASSERT_EQ(api->act(p, "nieuwspel")->status(), "ok");
    sw::game::Claims kept;
    changeGame(p, [&](sw::game::Game& g) { kept = g.flights; });
    EXPECT_EQ(kept, stored);
}

TEST_P(ApiTest, DeathEndsTheGame) {
    const Player p = newPlayer("sterveling");
    EXPECT_NE(api->act(p, "overleden")->status(), "ok"); // alive: refused
    changeGame(p, [](sw::game::Game& g) {
        g.health = 0;
        g.fight.opponent = sw::game::Opponent::rival;
        g.fight.name = "Bolle Jan";
        g.fight.health = sw::game::builtInRules().rivalHealth;
        g.fight.weapons = 1;
    });
    ASSERT_EQ(api->act(p, "overleden")->status(), "ok");
    EXPECT_EQ(api->act(p, "check")->child(2), "0");
    EXPECT_NE(api->act(p, "status")->status(), "ok");
    EXPECT_NE(api->act(p, "doorgaanspel")->status(), "ok");
}

TEST_P(ApiTest, WithoutAGameOnlyCheckAndNewGameWork) {
    const auto p = api->registerAccount("nieuweling", "geheim1");
    ASSERT_TRUE(p);
    EXPECT_EQ(api->act(*p, "check")->child(2), "0");
    for (const char* actie : {"status", "doorgaanspel", "verplaats", "koopdrugs", "geldstorten"})
        EXPECT_NE(api->act(*p, actie, {{"naarwijk", "2"}, {"bedrag", "1"}})->status(), "ok")
            << actie;
    EXPECT_EQ(api->act(*p, "nieuwspel")->status(), "ok");
    EXPECT_EQ(api->act(*p, "check")->child(2), "1");
}

// Requests no rule allows: each is refused and the stored game stays exactly as it was.
TEST_P(ApiTest, RefusalsChangeNothing) {
    const Player p = newPlayer("weigeraar");
    const auto [drug, price] = dearestDrug(p);
    ASSERT_GT(drug, 0);
    const std::string d = std::to_string(drug);
    const std::vector<std::pair<std::string, Fields>> refused{
        {"koopdrugs", {{"drugsnummer", d}, {"aantal", "0"}}},
        {"koopdrugs", {{"drugsnummer", d}, {"aantal", "-1"}}},
        {"koopdrugs", {{"drugsnummer", d}, {"aantal", "1.5"}}},
        {"koopdrugs", {{"drugsnummer", d}, {"aantal", "99999999999999999999999"}}},
        {"koopdrugs", {{"drugsnummer", d}, {"aantal", "21"}}},
        {"koopdrugs", {{"drugsnummer", "12"}, {"aantal", "1"}}},
        {"koopdrugs", {{"drugsnummer", "0"}, {"aantal", "1"}}},
        {"koopdrugs", {{"aantal", "1"}}},
        {"verkoopdrugs", {{"drugsnummer", d}, {"aantal", "1"}}},
        {"verplaats", {{"naarwijk", "1"}}},
        {"verplaats", {{"naarwijk", "9"}}},
        {"verplaats", {{"naarwijk", ""}}},
        {"koopvervoer", {{"vervoer", "6"}}},
        {"koopvervoer", {{"vervoer", "1"}}},
        {"koopvervoer", {{"vervoer", "7"}}},
        {"wisselvervoer", {{"vervoer", "2"}}},
        {"opereer", {}},
        {"huurhoer", {{"aantal", "1"}}},
        {"huurhoer", {{"aantal", "0"}}},
        {"koopwapen", {{"id", "4"}}},
        {"koopwapen", {{"id", "9"}}},
        {"leen", {{"bedrag", "7000"}}},
        {"leen", {{"bedrag", "-5000"}}},
        {"betaalterug", {{"bedrag", "x"}}},
        {"geldstorten", {{"bedrag", "2001"}}},
        {"geldstorten", {{"bedrag", "-5"}}},
        {"geldopnemen", {{"bedrag", "1"}}},
        {"updatedrugs", {{"stap", "2"}}},
        {"updatedrugs", {{"stap", "7"}}},
        {"schiet", {{"raak", "politie"}}},
        {"vlucht", {}},
        {"overleden", {}},
        {"bestaatniet", {}},
    };
    const std::string before = storedGame(p);
    ASSERT_FALSE(before.empty());
    for (const auto& [actie, fields] : refused) {
        const auto answer = api->act(p, actie, fields);
        EXPECT_NE(answer->status(), "ok")
            << actie << " " << formBody(fields) << ": " << answer->raw;
        EXPECT_FALSE(answer->status().empty()) << actie;
        EXPECT_EQ(storedGame(p), before) << actie << " " << formBody(fields);
    }
    EXPECT_EQ(statusValue(p, "geldcontant"), "2000");
}

// A lost answer: the app sends the same request id again, and the server answers what it
// answered before without buying twice. Another session's ids are its own.
TEST_P(ApiTest, ARepeatedRequestIdIsAnsweredWithoutActingAgain) {
    const Player p = newPlayer("herhaler");
    const auto [drug, price] = dearestDrug(p);
    ASSERT_GT(drug, 0);
    const Fields buy{{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}, {"verzoekid", "r1"}};
    const auto first = api->act(p, "koopdrugs", buy);
    ASSERT_EQ(first->status(), "ok") << first->raw;
    const auto again = api->act(p, "koopdrugs", buy);
    EXPECT_EQ(again->raw, first->raw);
    EXPECT_EQ(statusValue(p, "geldcontant"), std::to_string(2000 - price));

    // A trip repeated: one move, one round of interest.
    const Fields trip{{"naarwijk", "2"}, {"verzoekid", "r2"}};
    const auto moved = api->act(p, "verplaats", trip);
    ASSERT_EQ(moved->status(), "ok");
    const std::string loan = statusValue(p, "lening");
    EXPECT_EQ(api->act(p, "verplaats", trip)->raw, moved->raw);
    EXPECT_EQ(statusValue(p, "lening"), loan);

    // The same id in another session of the account is a new request.
    const auto other = api->login("herhaler", "geheim1");
    ASSERT_TRUE(other);
    ASSERT_EQ(api->act(*other, "nieuwspel")->status(), "ok");
    const auto [drug2, price2] = dearestDrug(*other);
    const auto fresh =
        api->act(*other, "koopdrugs",
                 {{"drugsnummer", std::to_string(drug2)}, {"aantal", "1"}, {"verzoekid", "r1"}});
    EXPECT_EQ(fresh->status(), "ok") << fresh->raw;
    EXPECT_EQ(statusValue(*other, "geldcontant"), std::to_string(2000 - price2));

    // A malformed id is refused before anything happens.
    EXPECT_NE(api->act(p, "status", {{"verzoekid", "r-1"}})->status(), "ok");
}

// A request id sent again with another action or other fields is not the same request: it
// is refused with a status of its own, acts on nothing, and leaves the first request's
// answer for that request's own retries.
TEST_P(ApiTest, ARequestIdReusedForAnotherRequestIsRefused) {
    const Player p = newPlayer("hergebruiker");
    const auto [drug, price] = dearestDrug(p);
    ASSERT_GT(drug, 0);
    const Fields buy{{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}, {"verzoekid", "r1"}};
    const auto first = api->act(p, "koopdrugs", buy);
    ASSERT_EQ(first->status(), "ok") << first->raw;
    const std::string game = storedGame(p);
    const std::vector<std::pair<std::string, Fields>> others{
        {"verplaats", {{"naarwijk", "2"}, {"verzoekid", "r1"}}},
        {"koopdrugs",
         {{"drugsnummer", std::to_string(drug)}, {"aantal", "2"}, {"verzoekid", "r1"}}},
        {"koopdrugs",
         {{"drugsnummer", std::to_string(drug)},
          {"aantal", "1"},
          {"extra", ""},
          {"verzoekid", "r1"}}},
        {"verkoopdrugs",
         {{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}, {"verzoekid", "r1"}}},
    };
    for (const auto& [actie, fields] : others) {
        const auto answer = api->act(p, actie, fields);
        EXPECT_EQ(answer->status(), "hergebruikt") << actie << " " << formBody(fields);
        EXPECT_EQ(storedGame(p), game) << actie;
    }
    EXPECT_EQ(api->act(p, "koopdrugs", buy)->raw, first->raw);
    EXPECT_EQ(statusValue(p, "geldcontant"), std::to_string(2000 - price));
}

// The death path: the game ends and a new one starts, and the answers kept for retries live
// on in the account's row, each with its own request: a purchase of the dead game, the
// "overleden" and the "nieuwspel" repeated are each answered as before, and the repeated
// "nieuwspel" starts no second game.
TEST_P(ApiTest, AnswersKeptForRetriesOutliveTheGameThatEnds) {
    const Player p = newPlayer("gestorven");
    const auto [drug, price] = dearestDrug(p);
    ASSERT_GT(drug, 0);
    const Fields buy{{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}, {"verzoekid", "b1"}};
    const auto bought = api->act(p, "koopdrugs", buy);
    ASSERT_EQ(bought->status(), "ok") << bought->raw;

    // Shot dead by the police, whose fight runs on.
    changeGame(p, [](sw::game::Game& g) {
        g.fight.opponent = sw::game::Opponent::police;
        g.fight.officers = 1;
        g.fight.lastRoundMs = g.fight.openMs = 1;
        g.health = 0;
    });
    const Fields death{{"verzoekid", "d1"}};
    const auto died = api->act(p, "overleden", death);
    ASSERT_EQ(died->status(), "ok") << died->raw;
    EXPECT_EQ(api->act(p, "check")->child(2), "0");
    EXPECT_EQ(api->act(p, "koopdrugs", buy)->raw, bought->raw);
    EXPECT_EQ(api->act(p, "overleden", death)->raw, died->raw);

    const Fields start{{"verzoekid", "n1"}};
    const auto started = api->act(p, "nieuwspel", start);
    ASSERT_EQ(started->status(), "ok") << started->raw;
    const auto [drug2, price2] = dearestDrug(p);
    ASSERT_EQ(
        api->act(p, "koopdrugs",
                 {{"drugsnummer", std::to_string(drug2)}, {"aantal", "1"}, {"verzoekid", "b2"}})
            ->status(),
        "ok");
    EXPECT_EQ(api->act(p, "nieuwspel", start)->raw, started->raw);
    EXPECT_EQ(statusValue(p, "geldcontant"), std::to_string(2000 - price2));
    EXPECT_EQ(api->act(p, "koopdrugs", buy)->raw, bought->raw);
    EXPECT_EQ(api->act(p, "overleden", death)->raw, died->raw);
    EXPECT_EQ(statusValue(p, "geldcontant"), std::to_string(2000 - price2));
}

// "status" is asked on several connections (so on several of the server's threads) while the
// game changes in between, through the protocol and in the store itself: each answer shows
// the game as it is.
TEST_P(ApiTest, StatusOnEveryConnectionFollowsTheGame) {
    const Player p = newPlayer("volger");
    std::vector<std::unique_ptr<Protocol>> connections;
    for (int i = 0; i < 6; ++i)
        connections.push_back(std::make_unique<Protocol>(server->port()));
    const auto cashSeen = [&](Protocol& on) {
        return on.act(p, "status")->named("geldcontant").value_or("<none>");
    };
    for (auto& c : connections)
        ASSERT_EQ(cashSeen(*c), "2000");
    const auto [drug, price] = dearestDrug(p);
    ASSERT_EQ(api->act(p, "koopdrugs", {{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}})
                  ->status(),
              "ok");
    for (auto& c : connections)
        EXPECT_EQ(cashSeen(*c), std::to_string(2000 - price));
    changeGame(p, [](sw::game::Game& g) { g.cash = 1234; });
    for (auto& c : connections)
        EXPECT_EQ(cashSeen(*c), "1234");
}

// Eight connections buy at once with cash for one purchase: exactly one gets it.
TEST_P(ApiTest, ParallelPurchasesNeverSpendMoreThanTheCash) {
    const Player p = newPlayer("haastig");
    // Plain variables: lambdas below take them (older compilers cannot capture bindings).
    const auto dearest = dearestDrug(p);
    const int drug = dearest.first;
    const std::int64_t price = dearest.second;
    ASSERT_GT(drug, 0);
    const std::int64_t cash = price + price / 2;
    changeGame(p, [cash](sw::game::Game& g) { g.cash = cash; });

    constexpr int buyers = 8;
    std::vector<std::future<std::string>> answers;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    for (int i = 0; i < buyers; ++i)
        answers.push_back(std::async(std::launch::async, [&, i] {
            Protocol own(server->port());
            start.wait();
            return own
                .act(p, "koopdrugs",
                     {{"drugsnummer", std::to_string(drug)},
                      {"aantal", "1"},
                      {"verzoekid", "k" + std::to_string(i)}})
                ->status();
        }));
    go.set_value();
    int bought = 0;
    for (auto& a : answers)
        bought += a.get() == "ok" ? 1 : 0;
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(statusValue(p, "geldcontant"), std::to_string(cash - price));
    EXPECT_EQ(drugLists(*status(p))[1][static_cast<std::size_t>(drug - 1)], "1");
}

// A retry that overtakes the first attempt: eight connections send one request id at once.
// It is acted on once, and every one of them gets that same answer.
TEST_P(ApiTest, OneRequestIdSentAtOnceActsOnce) {
    const Player p = newPlayer("ongeduldig");
    const auto dearest = dearestDrug(p);
    const int drug = dearest.first;
    const std::int64_t price = dearest.second;
    ASSERT_GT(drug, 0);
    constexpr int senders = 8;
    std::vector<std::future<std::string>> answers;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    for (int i = 0; i < senders; ++i)
        answers.push_back(std::async(std::launch::async, [&] {
            Protocol own(server->port());
            start.wait();
            return own
                .act(p, "koopdrugs",
                     {{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}, {"verzoekid", "z1"}})
                ->raw;
        }));
    go.set_value();
    std::vector<std::string> raw;
    for (auto& a : answers)
        raw.push_back(a.get());
    EXPECT_NE(raw[0].find("<status>ok</status>"), std::string::npos) << raw[0];
    for (const auto& r : raw)
        EXPECT_EQ(r, raw[0]);
    EXPECT_EQ(statusValue(p, "geldcontant"), std::to_string(2000 - price));
    EXPECT_EQ(drugLists(*status(p))[1][static_cast<std::size_t>(drug - 1)], "1");
}

SW_INSTANTIATE_BACKENDS(ApiTest);

// Every trip meets a price event, and the loan shark's men or else a rival.
class LossesApiTest : public BackendTest {
  protected:
    FixtureOptions options() override {
        FixtureOptions o;
        auto& r = o.dispatcher.rules;
        r.eventChance = 100;
        r.loanDueTrips = 0;
        r.enforcerChance = 100;
        r.fightChanceByTransport.fill(100);
        r.fightChanceMax = 100;
        r.policeShare = 0;
        return o;
    }
};

// Over HTTP on each store, the trip's answer keeps its first seven children where every app
// reads them (so an older one parses it as before), and after them says what the trip cost:
// the event's Dutch line, the rival's take, and the men's visit with what they took.
TEST_P(LossesApiTest, TheTripAnswerTellsItsLossesAfterTheChildrenTheAppReads) {
    struct Case {
        const char* who;
        bool debt;
    };
    for (const Case c : {Case{"mannen", true}, Case{"rivaal", false}}) {
        SCOPED_TRACE(c.who);
        const Player p = newPlayer(c.who);
        if (!c.debt) changeGame(p, [](sw::game::Game& g) { g.loan = 0; });
        const auto moved = api->act(p, "verplaats", {{"naarwijk", "4"}});
        ASSERT_EQ(moved->status(), "ok") << moved->raw;
        const auto after = api->act(p, "status");
        pugi::xml_node root = moved->doc.first_child();
        std::vector<std::string> names;
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
            names.emplace_back(n.name());
        EXPECT_EQ(names, (std::vector<std::string>{"status", "plaats", "bericht", "geldcontant",
                                                   "geldbank", "lening", "gezondheid", "drugs",
                                                   "berichtnl", "beroofd", "woekeraarmannen",
                                                   "woekeraargenomen", "woekeraarklappen"}));
        EXPECT_EQ(moved->child(4), after->named("geldcontant"));
        EXPECT_EQ(moved->child(6), after->named("lening"));
        EXPECT_FALSE(moved->child(3).empty());
        EXPECT_FALSE(moved->named("berichtnl").value_or("").empty());
        EXPECT_NE(moved->named("berichtnl"), moved->child(3));
        const std::string taken = std::to_string(2000 - std::stoll(moved->child(4)));
        EXPECT_EQ(moved->named("woekeraarmannen"), c.debt ? "ja" : "nee");
        EXPECT_EQ(moved->named("woekeraargenomen"), c.debt ? taken : "0");
        EXPECT_EQ(moved->named("beroofd"), c.debt ? "0" : taken);
        EXPECT_NE(taken, "0");
    }
}

SW_INSTANTIATE_BACKENDS(LossesApiTest);

} // namespace
} // namespace sw::test
