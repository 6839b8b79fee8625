// The game screen against the real game server on loopback: the loop a player plays (continue,
// buy a bicycle, buy with "max", travel, sell, leave by Menu and come back), with every figure
// on the screen checked against the server's own state after each step. Tables pin the rules
// the client computes itself, and a scripted server the answers the real one never sends.

#include "display/factory.hpp"
#include "getal.hpp"
#include "lagen.hpp"
#include "net.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "scn_gamescreen/vervoer.hpp"
#include "scn_menu.hpp"
#include "scn_splash.hpp"
#include "scripted_http_server.hpp"
#include "support/form_velden.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/instellingen.hpp"
#include "support/spel_stappen.hpp"
#include "support/test_spel.hpp"
#include "widgets/numpad.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using testing::FrontServer;
using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

// Every figure of the status panel and the market against the server's status answer.
void vergelijkMetServer(TestSpel& spel, const std::string& waar) {
    // This helper runs after many steps, so the label tells which of them a failure belongs to. An
    // ASSERT here ends only the helper; the test that called it goes on.
    SCOPED_TRACE(waar);
    const auto status = testing::serverStatus(spel);
    ASSERT_TRUE(status) << spel.debug();
    // A field that yields no number reads as -1, so a screen showing 0 for it still fails the
    // comparison.
    const auto getal = [&](const char* naam) { return leesGetal(*status, naam).value_or(-1); };
    const PaneelStaat& p = paneelStaat();
    EXPECT_EQ(p.contantTekst->text(), geldTekst(getal("geldcontant")));
    EXPECT_EQ(p.bankTekst->text(), geldTekst(getal("geldbank")));
    EXPECT_EQ(p.leningTekst->text(), "- " + geldTekst(getal("lening")));
    // The total is cash plus bank minus loan: 100 in cash with a loan of 5000 gives -4900.
    EXPECT_EQ(p.totaalTekst->text(),
              totaalTekst(getal("geldcontant"), getal("geldbank"), getal("lening")));
    EXPECT_EQ(p.strookGezondheid->text(), std::to_string(getal("gezondheid")) + "%");
    EXPECT_EQ(p.strookHoeren->text(), std::to_string(getal("aantalhoeren")));
    EXPECT_EQ(p.strookWapens->text(), std::to_string(getal("aantalwapens")));
    EXPECT_EQ(spelStaat().plaats, getal("plaats"));
    EXPECT_EQ(spelStaat().typeVervoer, getal("typevervoer"));

    // child() counts from 1: prices, numbers carried, and the price shown after the "@". Asking
    // for the third up front covers the uses of all three in the loop, while children.at(i) counts
    // from 0 and throws if a list is shorter than the rows.
    const net::XmlElement* drugs = status->firstNamed("drugs");
    ASSERT_TRUE(drugs && drugs->child(3));
    long long voorraad = 0;
    for (std::size_t i = 0; i < aantalDrugs; ++i) {
        const MarktRij& r = marktStaat().rijen[i];
        const std::string prijs = drugs->child(1)->children.at(i).text;
        const std::string stuks = drugs->child(2)->children.at(i).text;
        // A price of 0 means the drug is not for sale here, which the market shows as a dash.
        EXPECT_EQ(r.prijs->text(), prijs == "0" ? "-" : prijs) << "drug " << i + 1;
        EXPECT_EQ(r.inZak->text(), stuks == "0"
                                       ? spel.t("menurechts_niks")
                                       : stuks + " @ " + drugs->child(3)->children.at(i).text)
            << "drug " << i + 1;
        // The server's answer is summed here because the pocket percentage below is worked out
        // from the total carried over all drugs.
        voorraad += leesGetal(stuks).value_or(0);
    }
    EXPECT_EQ(p.strookZak->text(),
              std::to_string(zakPercentage(voorraad, static_cast<int>(getal("aantalhoeren")))) +
                  "%");
}

// Runs the client against a real server process, once per language. Each test keeps its game in a
// local variable, so the game is gone before the server and the folder it uses are destroyed.
class GameScreenTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // The account must exist before start(), which goes to the main menu with the same server
        // and folder.
        testing::maakAccount(server.callAdres(), map.pad(), "Gerrit", "geheim1");
    }

    std::unique_ptr<TestSpel> start() {
        return testing::startOpHoofdmenu(server.callAdres(), map.pad(), GetParam(), server.log());
    }

    FrontServer server{{"--rules", testing::regelsBestand("never_fight.toml").string()}};
    TijdelijkeMap map;
};

INSTANTIATE_TEST_SUITE_P(Talen, GameScreenTest, ::testing::Values("en", "nl"));

// One long scenario in which each step builds on the last: the cash left after the bicycle decides
// which drug is bought, and that drug is what the trip carries and the sale empties. Steps can't
// be reordered or dropped on their own.
TEST_P(GameScreenTest, ThePlayersLoopShowsTheServersFiguresAfterEveryStep) {
    auto spel = start();
    TestSpel& s = *spel;
    ASSERT_TRUE(testing::startSpel(s));
    EXPECT_EQ(s.spel().hoofd.huidigePagina, "gamescreen");
    ASSERT_TRUE(kaartStaat().gameLogo);
    vergelijkMetServer(s, "new game");

    // The status panel, and the bicycle after its question.
    ASSERT_TRUE(testing::neemVervoer(s, 2));
    testing::wachtTotRust(s);
    // Means of transport are numbered from 1 but stored from 0, so the bicycle, number 2, sits at
    // index 1.
    EXPECT_EQ(spelStaat().vervoerAanwezig[1], "ja");
    EXPECT_FALSE(s.spel().hoofd.wachtKlokAan);
    vergelijkMetServer(s, "bicycle bought");
    ASSERT_TRUE(testing::sluitStatusPaneel(s));

    // The market: the dearest drug the cash can pay for, bought with "max".
    ASSERT_TRUE(testing::openMarkt(s));
    // Drugs are numbered from 1, so 0 stands for "none found".
    int drug = 0;
    long long beste = 0;
    for (int i = 1; i <= aantalDrugs; ++i) {
        // A row without a readable price counts as 0 and can't beat beste, so drugs that are not
        // for sale drop out. Of equal prices the first is kept.
        const long long prijs = leesGetal(marktStaat().rijen[i - 1].prijs->text()).value_or(0);
        if (prijs > beste && prijs <= spelStaat().geldContant) {
            beste = prijs;
            drug = i;
        }
    }
    // Must stop the test here: with drug still 0, the index drug - 1 further down would wrap round
    // to a huge number.
    ASSERT_NE(drug, 0);
    // Worked out before the purchase, since buying lowers the cash. The two zeros are a new game's
    // prostitutes and stock, so the result is cash divided by price, rounded down, with 20 as the
    // ceiling.
    const long long verwacht = koopMaximum(spelStaat().geldContant, beste, 0, 0);
    const Vec2 koop = testing::koopKnop(s, drug);
    s.tik(koop.x, koop.y);
    s.frame();
    ASSERT_TRUE(s.spel().hoofd.numpadAan);
    const Vec2 max = testing::numpadToetsPlek(s, "max");
    s.tik(max.x, max.y);
    testing::wachtTotRust(s);
    EXPECT_FALSE(s.spel().hoofd.numpadAan);
    EXPECT_TRUE(s.spel().hoofd.actiesMogelijk);
    EXPECT_EQ(marktStaat().rijen[static_cast<std::size_t>(drug - 1)].voorraad,
              std::to_string(verwacht));
    vergelijkMetServer(s, "bought with max");
    ASSERT_TRUE(testing::sluitMarkt(s));

    // A trip by bicycle, the arrival, and selling it all at the new district's price.
    const int doel = spelStaat().plaats == 3 ? 4 : 3;
    ASSERT_TRUE(testing::reisNaar(s, doel));
    EXPECT_TRUE(marktStaat().borden[static_cast<std::size_t>(doel - 1)]->isVisible());
    vergelijkMetServer(s, "arrived");
    ASSERT_TRUE(testing::openMarkt(s));
    const Vec2 verkoop = testing::verkoopKnop(s, drug);
    s.tik(verkoop.x, verkoop.y);
    s.frame();
    // Reuses the spot of the "max" key found while buying, so it relies on the keypad opening in
    // the same place for a sale. Here "max" has to mean the whole stock, which the check for 0
    // below confirms.
    s.tik(max.x, max.y);
    testing::wachtTotRust(s);
    EXPECT_EQ(spelStaat().drugsVoorraad, 0);
    vergelijkMetServer(s, "sold");
    ASSERT_TRUE(testing::sluitMarkt(s));

    // Menu leaves for the main menu; Continue comes back to the same game.
    ASSERT_TRUE(testing::openStatusPaneel(s));
    s.tikOp("menulinks_knop_menu");
    ASSERT_TRUE(testing::wachtOpHoofdmenu(s));
    EXPECT_FALSE(gameScreenStaat().getoond);
    // The second argument picks Continue instead of a new game. Finding the player in the district
    // travelled to, and not in a fresh starting place, shows that the same game came back.
    ASSERT_TRUE(testing::startSpel(s, true));
    EXPECT_EQ(spelStaat().plaats, doel);
    vergelijkMetServer(s, "continued");
}

// Covers the two states that block other input, a trip under way and an open keypad, and checks
// that the screen takes actions again once the keypad is cancelled.
TEST_P(GameScreenTest, PanelsAndTripsWaitForEachOther) {
    auto spel = start();
    TestSpel& s = *spel;
    ASSERT_TRUE(testing::startSpel(s));

    // Touches between "verplaats" and its answer start no second trip.
    const Vec2 cs = testing::wijkPlek(3);
    const Vec2 hillesluis = testing::wijkPlek(8);
    // Two districts are tapped in a row. The first tap has to win, so the trip must end in 3 and
    // not in 8.
    s.tik(cs.x, cs.y);
    s.tik(hillesluis.x, hillesluis.y);
    s.frame();
    s.frame();
    ASSERT_TRUE(s.draaiTotDat([] { return spelStaat().markerOnTheMove; }));
    // While the marker moves, neither panel opens and the map starts nothing.
    const Vec2 strook = testing::statusStrook(s);
    s.tik(strook.x, strook.y);
    const Vec2 markt = testing::marktStrook(s);
    s.tik(markt.x, markt.y);
    s.tik(hillesluis.x, hillesluis.y);
    // Gives a panel that wrongly reacted time to open; checking straight after the taps could miss
    // it.
    s.draaiVoor(400);
    EXPECT_FALSE(spelStaat().menuLinksOpen);
    EXPECT_FALSE(spelStaat().menuRechtsOpen);
    // The limit leaves ample room for a slow trip: the longest in the travel table below takes
    // 19200 ms.
    ASSERT_TRUE(s.draaiTotDat([] { return spelStaat().plaats == 3; }, 30'000));
    testing::wachtTotRust(s);
    vergelijkMetServer(s, "one trip");

    // While the keypad is open, neither panel opens and the map does not react.
    ASSERT_TRUE(testing::openMarkt(s));
    // Looks for the first drug with a price, since a dash means there is nothing to buy. The bound
    // keeps the index within the rows even if no drug is for sale.
    int teKoop = 1;
    while (teKoop < aantalDrugs &&
           marktStaat().rijen[static_cast<std::size_t>(teKoop - 1)].prijs->text() == "-")
        ++teKoop;
    const Vec2 koop = testing::koopKnop(s, teKoop);
    s.tik(koop.x, koop.y);
    s.frame();
    ASSERT_TRUE(s.spel().hoofd.numpadAan);
    s.tik(strook.x, strook.y);
    s.tik(hillesluis.x, hillesluis.y);
    s.draaiVoor(400);
    // Only the status panel is checked here, because the market is already open and holds the
    // keypad's row.
    EXPECT_FALSE(spelStaat().menuLinksOpen);
    EXPECT_FALSE(spelStaat().verplaatsOnderweg);
    const Vec2 annuleren = testing::numpadToetsPlek(s, "annuleren");
    s.tik(annuleren.x, annuleren.y);
    s.frame();
    EXPECT_FALSE(s.spel().hoofd.numpadAan);
    EXPECT_EQ(numpadStaat().numpadNummer, 0);
    EXPECT_TRUE(s.spel().hoofd.actiesMogelijk);
}

// --- the rules the client computes itself ------------------------------------------------

TEST(GameScreenRegels, TravelTimesFollowTheMeansInUse) {
    TestSpel spel;
    struct Geval {
        int vervoer;
        const char* van;
        const char* naar;
        long long ms;
    };
    // The times fit a distance per pair multiplied by 30, 20, 15, 10, 8 or 7 for means 1 to 6.
    // Spangen to hillesluis is 640, so 640 x 30 = 19200 on means 1 and 640 x 7 = 4480 on means 6;
    // cs to oudewesten is 80, giving 2400 and 560. Staying in the same district still takes 100
    // ms, not 0.
    for (const Geval& g : std::vector<Geval>{{1, "spangen", "tussendijken", 3000},
                                             {1, "cs", "oudewesten", 2400},
                                             {6, "cs", "oudewesten", 560},
                                             {4, "hillesluis", "spangen", 6400},
                                             {1, "spangen", "hillesluis", 19200},
                                             {2, "spangen", "hillesluis", 12800},
                                             {3, "spangen", "hillesluis", 9600},
                                             {5, "spangen", "hillesluis", 5120},
                                             {6, "spangen", "hillesluis", 4480},
                                             {3, "dijkzigt", "dijkzigt", 100}}) {
        // berekenSnelheid takes only the two districts and reads the means of transport from the
        // shared state, so this has to be set before each call.
        spelStaat().typeVervoer = g.vervoer;
        EXPECT_EQ(berekenSnelheid(g.van, g.naar), g.ms) << g.van << " -> " << g.naar;
        EXPECT_EQ(berekenSnelheid(g.naar, g.van), g.ms) << "the table is symmetric";
    }
}

TEST(GameScreenRegels, TheBuyMaximumIsWhatCashAndPocketAllowWhicheverIsLess) {
    struct Geval {
        Geld contant;
        long long prijs;
        int hoeren;
        long long voorraad;
        long long maximum;
    };
    // The pocket holds 20, plus 10 per prostitute, less what is carried. In the first row cash
    // pays for 1000 / 300 = 3 and there is room for 5, so 3; in the fifth there is room for 30 - 5
    // = 25 while cash would pay for 10000. A price of 0 gives 0 rather than a division by zero.
    for (const Geval& g : std::vector<Geval>{{1000, 300, 0, 15, 3},
                                             {1000, 300, 3, 45, 3},
                                             {1000, 300, 3, 50, 0},
                                             {100000, 10, 0, 0, 20},
                                             {100000, 10, 1, 5, 25},
                                             {5, 300, 0, 0, 0},
                                             // More carried than the pocket holds: below 0.
                                             {1000, 10, 0, 25, -5},
                                             {1000, 0, 0, 0, 0}}) {
        EXPECT_EQ(koopMaximum(g.contant, g.prijs, g.hoeren, g.voorraad), g.maximum)
            << g.contant << " / " << g.prijs << ", " << g.hoeren << " prostitutes, " << g.voorraad;
    }
}

TEST(GameScreenRegels, ThePocketLoadRoundsHalvesUp) {
    struct Geval {
        long long voorraad;
        int hoeren;
        long long procent;
    };
    // Load is stock times 100 over the same capacity of 20 plus 10 per prostitute. 1 of 40 is 2.5
    // and becomes 3, 7 of 30 is 23.3 and becomes 23. An over-full pocket is not capped: 30 of 20
    // reads 150.
    for (const Geval& g : std::vector<Geval>{
             {15, 0, 75}, {7, 1, 23}, {1, 2, 3}, {3, 2, 8}, {0, 0, 0}, {30, 0, 150}, {1, 0, 5}}) {
        EXPECT_EQ(zakPercentage(g.voorraad, g.hoeren), g.procent) << g.voorraad << "/" << g.hoeren;
    }
}

TEST(GameScreenRegels, MoneyIsShownInFullWhateverItsSize) {
    for (const char* taal : {"en", "nl"}) {
        SpelOpties opties;
        opties.taal = taal;
        TestSpel spel(opties);
        // The currency sign comes from the language's own texts, so the expected strings hold for
        // both languages.
        const std::string v = spel.t("valuta");
        EXPECT_EQ(geldTekst(5000), v + " 5000");
        EXPECT_EQ(totaalTekst(100, 0, 5000), v + " -4900");
        EXPECT_EQ(totaalTekst(0, 0, 0), v + " 0");
        // Beyond 2^53, where a double would round.
        EXPECT_EQ(geldTekst(9'007'199'254'740'993LL), v + " 9007199254740993");
        const Geld grootst = std::numeric_limits<Geld>::max();
        // Twice the largest Geld no longer fits in a Geld, so the sum can't simply be added up in
        // that type; the text must still show every digit.
        EXPECT_EQ(totaalTekst(grootst, grootst, 0), v + " 18446744073709551614");
        EXPECT_EQ(totaalTekst(0, 0, grootst), v + " -9223372036854775807");
    }
}

TEST(GameScreenRegels, TheKeypadsDisplayNeverPassesTheMaximum) {
    TestSpel spel;
    // Keys by index: digits 1-10 are "0"-"9", 32 is "c".
    const auto typ = [](std::vector<int> toetsen, long long maximum) {
        // Starts from the display's empty state, "0", and feeds each result back in as the next
        // key's starting point.
        std::string display = "0";
        for (const int toets : toetsen)
            display = numpadToets(display, toets, maximum);
        return display;
    };
    // Keys 1, 2, 3 are "0", "1", "2"; the leading zero disappears, leaving "12".
    EXPECT_EQ(typ({1, 2, 3}, 1000), "12");
    // "3" then "0" would make 30, above the maximum of 25, so the display jumps to 25 instead of
    // refusing the key.
    EXPECT_EQ(typ({4, 1}, 25), "25");
    // "c" wipes only the last digit, so 25 becomes 2, and a further "c" brings the display back to
    // "0" rather than to an empty text.
    EXPECT_EQ(typ({4, 1, 32}, 25), "2");
    EXPECT_EQ(typ({4, 1, 32, 32}, 25), "0");
    EXPECT_EQ(typ({32}, 25), "0");
    EXPECT_EQ(typ({6, 8}, 0), "0");
    // koopMaximum can return a negative number, as its own table shows, so the keypad has to cope
    // with one.
    EXPECT_EQ(typ({6}, -3), "0") << "an over-full pocket offers nothing";
    // The round brackets make 25 copies of key 10, the "9". That is 25 digits, where a long long
    // holds at most 19.
    EXPECT_EQ(typ(std::vector<int>(25, 10), std::numeric_limits<long long>::max()),
              std::to_string(std::numeric_limits<long long>::max()))
        << "a number too long to hold is capped, not wrapped";
}

// --- answers the real server never sends ----------------------------------------------------

class GameScreenAntwoordTest : public ::testing::Test {
  protected:
    // Opens the game screen directly, without splash or menu. Replies must be set on the server
    // before this call, because the screen asks for its status while it starts.
    std::unique_ptr<TestSpel> start() {
        SpelOpties opties;
        opties.callAdres = server.url();
        auto spel = std::make_unique<TestSpel>(opties);
        // The front scenes' logo, where the splash leaves it.
        splashStaat().logo = newImage(laag(Laag::scherm), "images/logo.png", spel->w() / 2.0f,
                                      spel->h() / 6.0f, 100.0f, 50.0f);
        spel->spel().engine.gotoScene("scn_gamescreen");
        spel->draaiTotDat([] { return gameScreenStaat().getoond; });
        spel->draaiVoor(1100);
        return spel;
    }

    sw::test::ScriptedHttpServer server;
};

// Builds one list of the drugs answer: lijst("v", {"3", "0"}) gives <v><x>3</x><x>0</x></v>.
// Values go in unescaped, so they must be plain text.
std::string lijst(const std::string& naam, const std::vector<std::string>& waarden) {
    std::string xml = "<" + naam + ">";
    for (const auto& w : waarden)
        xml += "<x>" + w + "</x>";
    return xml + "</" + naam + ">";
}

TEST_F(GameScreenAntwoordTest, AStatusOfAnyKindShowsTheScreenWithWhatItHolds) {
    // Not "ok", two cash elements (the last counts), money beyond 2^53, a drugs list longer
    // than the rows and a shorter stock list.
    std::vector<std::string> prijzen(14, "7");
    // Makes the second drug unavailable, to test the dash and the disabled buy button.
    prijzen[1] = "0";
    server.setDefaultReply(sw::test::ScriptedReply::answer(
        200, "<a><status>vreemd</status><geldcontant>1</geldcontant>"
             "<geldcontant>9007199254740993</geldcontant><lening>5000</lening><plaats>6</plaats>"
             "<drugs>" +
                 lijst("p", prijzen) + lijst("v", {"3", "0"}) + lijst("b", {"150", "0"}) +
                 "</drugs></a>"));
    auto spel = start();
    EXPECT_TRUE(gameScreenStaat().getoond);
    EXPECT_EQ(spelStaat().geldContant, 9'007'199'254'740'993LL);
    EXPECT_EQ(spelStaat().plaats, 6);
    EXPECT_EQ(spelStaat().huidigePlaats, "tarwewijk");
    const PaneelStaat& p = paneelStaat();
    EXPECT_EQ(p.contantTekst->text(), "$ 9007199254740993");
    // 9007199254740993 less the loan of 5000; the answer has no bank element, which counts as 0.
    EXPECT_EQ(p.totaalTekst->text(), "$ 9007199254735993");
    const auto& rijen = marktStaat().rijen;
    EXPECT_EQ(rijen[0].inZak->text(), "3 @ 150");
    EXPECT_EQ(rijen[1].prijs->text(), "-");
    EXPECT_EQ(rijen[1].koopKnop->sequence(), "1disabled");
    EXPECT_EQ(rijen[1].inZak->text(), "None");
    EXPECT_EQ(rijen[1].verkoopKnop->sequence(), "1disabled");
    // Rows the short stock list does not reach count as none carried.
    EXPECT_EQ(rijen[10].prijs->text(), "7");
    // Only the 3 of the first drug count; the second is 0 and the remaining rows have no stock
    // entry.
    EXPECT_EQ(spelStaat().drugsVoorraad, 3);
    EXPECT_TRUE(marktStaat().borden[5]->isVisible());
    EXPECT_FALSE(marktStaat().borden[0]->isVisible());
}

TEST_F(GameScreenAntwoordTest, ATeardownDuringATripLeavesNothingToActOnAndASecondOneDoesNothing) {
    server.setDefaultReply(sw::test::ScriptedReply::answer(
        200, "<a><status>ok</status><plaats>1</plaats><geldcontant>100</geldcontant></a>"));
    // Answers just the trip request; other requests get the default reply. Its cash of 1 differs
    // from the default's 100, so the check at the end can tell whether the arrival was processed.
    server.enqueue(sw::test::ScriptedReply::answer(
                       200,
                       "<a><status>ok</status><plaats>8</plaats><b/><geldcontant>1</geldcontant>"
                       "<geldbank>2</geldbank><lening>3</lening><gezondheid>44</gezondheid></a>")
                       .forBodyContaining("actie=verplaats"));
    auto spel = start();
    mapMover(8);
    ASSERT_TRUE(spel->draaiTotDat([] { return spelStaat().markerOnTheMove; }));
    spel->draaiVoor(1000);
    verlaatGameScreen();
    const Ms weg = spel->nu();
    // Keeps hold of the screen layer, so that its removal can still be checked after the teardown.
    const auto scherm = gameScreenStaat().scherm;
    spel->draaiVoor(300);
    verlaatGameScreen(); // a second leave within the 1300 ms
    // Counted from the first leave. Had the second leave, 300 ms later, restarted the 1300 ms
    // teardown, the layer would stay until 1600 ms and still be there at this point, 1400 ms.
    spel->draaiTot(weg + afbraakMs + 100);
    EXPECT_TRUE(scherm->isRemoved());
    EXPECT_FALSE(gameScreenStaat().getoond);
    EXPECT_FALSE(spelStaat().markerOnTheMove);
    // The trip's arrival never came: no money taken over, no "aangekomen" sent.
    spel->draaiVoor(20'000);
    EXPECT_EQ(spelStaat().geldContant, 100);
    int checks = 0;
    for (const auto& verzoek : server.requests()) {
        const auto velden = testing::leesFormulier(verzoek.body);
        EXPECT_NE(velden.at("actie"), "aangekomen");
        if (velden.at("actie") == "check") ++checks;
    }
    // Leaving sends one "check"; a second would mean that the repeated leave had done its work
    // again.
    EXPECT_EQ(checks, 1);
}

TEST_F(GameScreenAntwoordTest, TheTeardownTakes1300MsWithTheLogoBackAtTheTopAfterOne) {
    server.setDefaultReply(sw::test::ScriptedReply::answer(200, "<a><status>ok</status></a>"));
    auto spel = start();
    const auto scherm = gameScreenStaat().scherm;
    const auto gameLogo = kaartStaat().gameLogo;
    verlaatGameScreen();
    const Ms begin = spel->nu();
    // Just before the first second is over: the splash logo is still hidden and the fade has not
    // begun.
    spel->draaiTot(begin + 990);
    EXPECT_FALSE(splashStaat().logo->isVisible());
    EXPECT_FLOAT_EQ(scherm->alpha(), 1.0f);
    spel->draaiTot(begin + 1010);
    // The game's logo must end up upright at the height where start() put the splash logo, so that
    // one can take over from the other without a visible jump.
    EXPECT_NEAR(gameLogo->y(), spel->h() / 6.0f, 0.5f);
    EXPECT_FLOAT_EQ(gameLogo->rotation(), 0.0f);
    EXPECT_TRUE(splashStaat().logo->isVisible());
    // Halfway through the fade, which runs from 1000 to 1300 ms, so the layer must be partly
    // transparent.
    spel->draaiTot(begin + 1150);
    EXPECT_GT(scherm->alpha(), 0.0f);
    EXPECT_LT(scherm->alpha(), 1.0f);
    EXPECT_TRUE(server.requests().size() == 1) << "only the status so far";
    // A little past 1300 ms, leaving room for the frame in which the layer is removed.
    spel->draaiTot(begin + 1340);
    EXPECT_TRUE(scherm->isRemoved());
    spel->draaiVoor(500);
    const auto verzoeken = server.requests();
    // The "check" request goes out only after the teardown; stopping here on a wrong count keeps
    // the index 1 below within range.
    ASSERT_EQ(verzoeken.size(), 2u);
    EXPECT_EQ(testing::leesFormulier(verzoeken[1].body).at("actie"), "check");
}

} // namespace
} // namespace sw::client
