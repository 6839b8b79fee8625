// The places: the decision rules of each (the hospital's price, the loan shark's table, the
// arms dealer's limit, the prostitutes' buttons, the bank's keypad), and one scenario per
// place against the real game server on loopback, started in the place's district by a rules
// file: visit, act, and compare the client's state and its status panel with the server's
// "status" answer. The phone's back key in each place removes it at once and leaves the game
// screen, the computer's Escape closes only the place; the bank takes the computer's digits;
// the bank's tour steps, touched or typed; a refused request leaves the screen usable and the
// panel equal to the server.

#include "getal.hpp"
#include "net.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/places/bank.hpp"
#include "scn_gamescreen/places/bezoek.hpp"
#include "scn_gamescreen/places/hoeren.hpp"
#include "scn_gamescreen/places/plaatsen.hpp"
#include "scn_gamescreen/places/wapens.hpp"
#include "scn_gamescreen/places/woekeraar.hpp"
#include "scn_gamescreen/places/ziekenhuis.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "scn_gamescreen/tutorial/driver.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/test_spel.hpp"
#include "widgets/alert.hpp"
#include "widgets/melding.hpp"
#include "widgets/numpad.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace sw::client {
namespace {

using testing::FrontServer;
using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

// ---------------------------------------------------------------- the decision rules

TEST(Ziekenhuis, PriceAndTheThreeOutcomes) {
    EXPECT_EQ(prijsZiekenhuis(99), 3000);
    EXPECT_EQ(prijsZiekenhuis(90), 16500);
    EXPECT_EQ(prijsZiekenhuis(50), 76500);
    EXPECT_EQ(prijsZiekenhuis(1), 150000);
    EXPECT_EQ(ziekenhuisUitkomst(100, 0), ZiekenhuisUitkomst::gezond);
    EXPECT_EQ(ziekenhuisUitkomst(100, 1'000'000), ZiekenhuisUitkomst::gezond);
    EXPECT_EQ(ziekenhuisUitkomst(99, 3000), ZiekenhuisUitkomst::aanbod);
    EXPECT_EQ(ziekenhuisUitkomst(99, 2999), ZiekenhuisUitkomst::tehoog);
    EXPECT_EQ(ziekenhuisUitkomst(1, 150000), ZiekenhuisUitkomst::aanbod);
}

TEST(Woekeraar, EveryRowOfTheTable) {
    struct Geval {
        int knop;
        Geld lening;
        Geld contant;
        WoekeraarUitkomst verwacht;
    };
    const std::vector<Geval> gevallen{
        // Button 1: refused above 50000, warned above 40000.
        {1, 50001, 0, {"woekeraar_weiger", "", 0}},
        {1, 50000, 0, {"woekeraar_waarschuw", "leen", 5000}},
        {1, 40001, 0, {"woekeraar_waarschuw", "leen", 5000}},
        {1, 40000, 0, {"woekeraar_goed", "leen", 5000}},
        {1, 0, 0, {"woekeraar_goed", "leen", 5000}},
        // Button 2.
        {2, 0, 9000, {"woekeraar_geenlening", "", 0}},
        {2, 8000, 4000, {"woekeraar_nietgenoeg", "betaalterug", 4000}},
        {2, 100, 0, {"woekeraar_nietgenoeg", "betaalterug", 0}},
        {2, 3000, 4000, {"woekeraar_alles", "betaalterug", 0}},
        {2, 5000, 6000, {"woekeraar_alles", "betaalterug", 0}},
        {2, 5001, 6000, {"woekeraar_blij", "betaalterug", 5000}},
        // Button 3: 20,000 up to a debt of 45000, then 5000 up to 50000.
        {3, 50001, 0, {"woekeraar_weiger", "", 0}},
        {3, 50000, 0, {"woekeraar_max", "leen", 5000}},
        {3, 45001, 0, {"woekeraar_max", "leen", 5000}},
        {3, 45000, 0, {"woekeraar_veel", "leen", 20000}},
        // Button 4.
        {4, 0, 1000, {"woekeraar_geenlening", "", 0}},
        {4, 8000, 4000, {"woekeraar_nietgenoeg", "betaalterug", 4000}},
        {4, 8000, 0, {"woekeraar_nietgenoeg", "betaalterug", 0}},
        {4, 3000, 4000, {"woekeraar_alles", "betaalterug", 0}},
        {4, 4000, 4000, {"woekeraar_alles", "betaalterug", 0}},
    };
    for (const Geval& g : gevallen)
        EXPECT_EQ(woekeraarUitkomst(g.knop, g.lening, g.contant), g.verwacht)
            << "button " << g.knop << ", loan " << g.lening << ", cash " << g.contant;
}

TEST(Wapenhandelaar, LimitThenCashThenOffer) {
    // Without prostitutes: 0 and 1 weapon may buy, 2 is the limit; with 3 the limit is 5.
    EXPECT_EQ(wapenUitkomst(4, 0, 0, 15000), "wapens_wapenkopen");
    EXPECT_EQ(wapenUitkomst(4, 1, 0, 15000), "wapens_wapenkopen");
    EXPECT_EQ(wapenUitkomst(4, 2, 0, 15000), "wapens_nietmeer");
    EXPECT_EQ(wapenUitkomst(4, 4, 3, 15000), "wapens_wapenkopen");
    EXPECT_EQ(wapenUitkomst(4, 5, 3, 15000), "wapens_nietmeer");
    EXPECT_EQ(wapenUitkomst(4, 0, 0, 14999), "wapens_geld");
    // Both fail: the limit speaks first.
    EXPECT_EQ(wapenUitkomst(4, 2, 0, 0), "wapens_nietmeer");
    for (int gun : {1, 2, 3, 5})
        EXPECT_EQ(wapenUitkomst(gun, 0, 0, 1'000'000), "wapens_wapenuitverkocht");
}

TEST(Hoeren, LimitAndPrice) {
    EXPECT_EQ(berekenMaxHoeren(70000), 2);
    EXPECT_EQ(berekenMaxHoeren(69999), 1);
    EXPECT_EQ(berekenMaxHoeren(34999), 0);
    EXPECT_EQ(berekenMaxHoeren(-5), 0);
    auto aan = [](int hoeren, Geld contant) {
        std::vector<int> uit;
        for (int n = 1; n <= 10; ++n)
            if (hoerenKnopAan(n, hoeren, berekenMaxHoeren(contant))) uit.push_back(n);
        return uit;
    };
    EXPECT_EQ(aan(10, 10'000'000), std::vector<int>{});
    EXPECT_EQ(aan(0, 34999), std::vector<int>{});
    EXPECT_EQ(aan(7, 5 * 35000), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(aan(0, 70000), (std::vector<int>{1, 2}));
    EXPECT_EQ(aan(0, 69999), std::vector<int>{1});
}

// Keys 7..15 are the digits 1..9, 16 is C, 17 is 0.
std::string typ(std::string getal, const std::vector<int>& knoppen, Geld maximum) {
    for (int knop : knoppen)
        getal = bankToets(getal, knop, maximum);
    return getal;
}

TEST(Bank, KeypadRules) {
    EXPECT_EQ(typ("", {11, 17, 17}, 10000), "500");
    EXPECT_EQ(typ("500", {16}, 10000), "50");
    EXPECT_EQ(typ("50", {16, 16}, 10000), "");
    EXPECT_EQ(typ("", {16}, 10000), "");
    // The cap at the maximum: 2, 20, 200, then 1200.
    EXPECT_EQ(typ("", {8}, 1200), "2");
    EXPECT_EQ(typ("", {8, 17}, 1200), "20");
    EXPECT_EQ(typ("", {8, 17, 17}, 1200), "200");
    EXPECT_EQ(typ("", {8, 17, 17, 17}, 1200), "1200");
    // No cash: every digit turns the amount into 0.
    EXPECT_EQ(typ("", {15}, 0), "0");
    EXPECT_EQ(typ("", {17, 11}, 0), "0");
    // Leading zeros stay as typed.
    EXPECT_EQ(typ("", {17, 11}, 100), "05");
    // Keys outside the keypad change nothing.
    EXPECT_EQ(typ("12", {1, 3, 6, 18}, 100), "12");
    // Zeros in front can make it long, never longer than the keypad takes.
    EXPECT_EQ(typ("", std::vector<int>(40, 17), 100).size(), bankGetalMaxLengte);
    // A number too long to hold is past every maximum.
    EXPECT_EQ(typ("", std::vector<int>(25, 15), 1'000'000'000'000'000'000), "1000000000000000000");
}

TEST(Bank, OnlyTheKeyOfTheTourStepReacts) {
    for (int knop = 1; knop <= 18; ++knop)
        EXPECT_TRUE(bankKnopActief(knop, 0));
    const std::vector<std::pair<int, int>> stappen{{15, 3},  {16, 11}, {17, 17},
                                                   {18, 17}, {19, 3},  {20, 18}};
    for (const auto& [stap, open] : stappen)
        for (int knop = 1; knop <= 18; ++knop)
            EXPECT_EQ(bankKnopActief(knop, stap), knop == open)
                << "step " << stap << " key " << knop;
    for (int knop = 1; knop <= 18; ++knop) {
        EXPECT_FALSE(bankKnopActief(knop, 14));
        EXPECT_FALSE(bankKnopActief(knop, 3));
    }
}

TEST(Bank, TheComputersKeysAreItsKeys) {
    struct Geval {
        int index;
        const char* pagina;
        int knop;
    };
    const std::vector<Geval> gevallen{
        // "0" is the keypad's 0, "1" to "9" its digits.
        {1, "storten", 17},
        {2, "storten", 7},
        {10, "opnemen", 15},
        {6, "main", 11},
        {numpadToetsC, "storten", 16},
        {numpadToetsAnnuleren, "main", 18},
        {numpadToetsAnnuleren, "opnemen", 18},
        // Enter is Ok, which the summary has not (its left key deposits).
        {numpadToetsOk, "storten", 3},
        {numpadToetsOk, "opnemen", 3},
        {numpadToetsOk, "main", 0},
        // The keypad's "max" and what it has not.
        {numpadToetsMax, "storten", 0},
        {0, "storten", 0},
        {11, "storten", 0},
    };
    for (const Geval& g : gevallen)
        EXPECT_EQ(bankKnopVoorToets(g.index, g.pagina), g.knop)
            << "index " << g.index << " on " << g.pagina;
}

TEST(Plaatsen, OneByDistrict) {
    EXPECT_EQ(plaatsVanWijk(1), Plaats::woekeraar);
    EXPECT_EQ(plaatsVanWijk(2), Plaats::hoeren);
    EXPECT_EQ(plaatsVanWijk(3), Plaats::bank);
    EXPECT_EQ(plaatsVanWijk(5), Plaats::ziekenhuis);
    EXPECT_EQ(plaatsVanWijk(6), Plaats::wapenhandelaar);
    for (int wijk : {0, 4, 7, 8, 9})
        EXPECT_EQ(plaatsVanWijk(wijk), Plaats::geen);
}

// ---------------------------------------------------------------- against the server

// What the server holds, from its "status" answer.
struct ServerStand {
    Geld contant = 0;
    Geld bank = 0;
    Geld lening = 0;
    long long gezondheid = 0;
    long long hoeren = 0;
    long long wapens = 0;
};

class PlaatsTest : public ::testing::Test {
  protected:
    // A server whose new games start in `wijk` with these extra rules, an account, and a
    // launch that starts a new game without the tour and waits for the game screen.
    void start(int wijk, const std::string& regels, const std::string& taal = "en") {
        {
            std::ofstream uit(map.pad() / "rules.toml");
            uit << "startDistrict = " << wijk << "\n"
                << "fightChanceByTransport = [0, 0, 0, 0, 0, 0]\n"
                << regels;
        }
        server = std::make_unique<FrontServer>(
            std::vector<std::string>{"--rules", (map.pad() / "rules.toml").string()});
        testing::maakAccount(server->callAdres(), documenten.pad(), "Plaats", "geheim1");
        SpelOpties opties = testing::frontOpties(server->callAdres(), documenten.pad());
        opties.taal = taal;
        spel = std::make_unique<TestSpel>(opties);
        ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel)) << spel->debug() << server->log();
        spel->tikOp("hoofdmenu_nieuwspel");
        // These tests visit the places by themselves.
        spel->spel().settings.writeOptions("introduction", "yes");
        ASSERT_TRUE(spel->draaiTotDat([] {
            return gameScreenStaat().getoond && app().hoofd.actiesMogelijk &&
                   paneelStaat().contantTekst != nullptr;
        })) << spel->debug()
            << server->log();
        ASSERT_EQ(spelStaat().plaats, wijk);
    }

    // Opens the status panel and touches the visit button.
    void bezoek() {
        if (!spelStaat().menuLinksOpen) {
            spel->tik(0.05f * spel->w(), 0.08f * spel->h());
            ASSERT_TRUE(spel->draaiTotDat([] { return spelStaat().menuLinksOpen; }));
        }
        spel->tikOpTekst(paneelStaat().bezoekTekst->text());
        spel->draaiVoor(100);
    }

    ServerStand status() {
        std::optional<ServerStand> stand;
        askServer(
            Verzoek{{"actie", "status"}},
            [&stand](const net::XmlElement& root) {
                ServerStand s;
                s.contant = leesGetal(root, "geldcontant").value_or(-1);
                s.bank = leesGetal(root, "geldbank").value_or(-1);
                s.lening = leesGetal(root, "lening").value_or(-1);
                s.gezondheid = leesGetal(root, "gezondheid").value_or(-1);
                s.hoeren = leesGetal(root, "aantalhoeren").value_or(-1);
                s.wapens = leesGetal(root, "aantalwapens").value_or(-1);
                stand = s;
            },
            [](const net::XmlElement*, const std::string&) {});
        EXPECT_TRUE(spel->draaiTotDat([&stand] { return stand.has_value(); }));
        return stand.value_or(ServerStand{});
    }

    // The client's state and the status panel equal what the server holds.
    void vergelijkMetServer() {
        const ServerStand s = status();
        const SpelStaat& c = spelStaat();
        EXPECT_EQ(c.geldContant, s.contant);
        EXPECT_EQ(c.geldBank, s.bank);
        EXPECT_EQ(c.geldLening, s.lening);
        EXPECT_EQ(c.gezondheid, s.gezondheid);
        EXPECT_EQ(c.aantalHoeren, s.hoeren);
        EXPECT_EQ(c.aantalWapens, s.wapens);
        const PaneelStaat& p = paneelStaat();
        EXPECT_EQ(p.contantTekst->text(), geldTekst(s.contant));
        EXPECT_EQ(p.bankTekst->text(), geldTekst(s.bank));
        EXPECT_EQ(p.leningTekst->text(), "- " + geldTekst(s.lening));
        EXPECT_EQ(p.gezondheidTekst->text(), std::to_string(s.gezondheid) + "%");
        EXPECT_EQ(p.hoerenTekst->text(), std::to_string(s.hoeren));
        EXPECT_EQ(p.wapensTekst->text(), std::to_string(s.wapens));
    }

    // Touches an alert's button and waits out the 200 ms the closed alert still holds.
    void kies(const std::string& sleutel) {
        ASSERT_TRUE(spel->alertOpen());
        spel->tikOp(sleutel);
        spel->draaiTotDat([] { return !app().hoofd.wachtKlokAan; });
        spel->draaiVoor(250);
    }

    void tikOp(const std::shared_ptr<Object>& object) {
        spel->tik(object->x(), object->y());
        spel->frame();
        spel->draaiTotDat([] { return !app().hoofd.wachtKlokAan; });
    }

    void tikBank(int knop) {
        const Vec2 plek = bankStaat().knopPlek[static_cast<std::size_t>(knop - 1)];
        spel->tik(plek.x, plek.y);
        spel->frame();
        spel->draaiTotDat([] { return !app().hoofd.wachtKlokAan; });
    }

    void bankInDeTour();

    // Text and a key of the computer's keyboard, and the answer of what they sent.
    void typ(const std::string& tekst) {
        spel->typEcht(tekst);
        spel->frame();
    }
    void toets(const std::string& naam) {
        spel->toets(naam);
        spel->frame();
        spel->draaiTotDat([] { return !app().hoofd.wachtKlokAan; });
    }

    // The computer's Escape closes only the open place: the game screen stays and the controls
    // come back.
    void escapeSluit(const std::string& naam) {
        ASSERT_TRUE(plaatsSchermOpen(naam));
        spel->toets("Escape");
        spel->frame();
        EXPECT_FALSE(plaatsSchermOpen(naam));
        EXPECT_FALSE(overlayIsOpen(naam));
        EXPECT_EQ(plaatsStaat().groep, nullptr);
        spel->draaiVoor(plaatsTerugMs + 50);
        EXPECT_FALSE(gameScreenStaat().afbreken);
        EXPECT_EQ(app().hoofd.huidigePagina, "gamescreen");
        EXPECT_TRUE(app().hoofd.actiesMogelijk);
        EXPECT_EQ(spel->engine().input().keyListeners(), 0u);
    }

    // The back key removes the open place at once and leaves the game screen.
    void backKeySluit(const std::string& naam) {
        ASSERT_TRUE(plaatsSchermOpen(naam));
        spel->toets("back");
        spel->frame();
        EXPECT_FALSE(plaatsSchermOpen(naam));
        EXPECT_FALSE(overlayIsOpen(naam));
        EXPECT_EQ(plaatsStaat().groep, nullptr);
        EXPECT_TRUE(gameScreenStaat().afbreken);
    }

    TijdelijkeMap map;
    TijdelijkeMap documenten;
    std::unique_ptr<FrontServer> server;
    std::unique_ptr<TestSpel> spel;
};

TEST_F(PlaatsTest, HospitalHealsForThePriceAndTheFrameIsNotUsed) {
    start(5, "startHealth = 90\nstartCash = 20000\n");
    bezoek();
    ASSERT_TRUE(spel->toont(spel->spel().lang.tekst("bezoek_ziekenhuis_kosten", {16500})));
    // The hospital has no screen: the controls stay as they were.
    EXPECT_TRUE(app().hoofd.actiesMogelijk);
    kies("alert_ja");
    EXPECT_EQ(spelStaat().gezondheid, 100);
    EXPECT_EQ(spelStaat().geldContant, 3500);
    vergelijkMetServer();
    // Healthy now: the notice, and nothing is sent.
    bezoek();
    EXPECT_TRUE(spel->toontSleutel("bezoek_ziekenhuis_gezond"));
}

TEST_F(PlaatsTest, ProstitutesHireWithinCashAndTheScreenClosesItself) {
    start(2, "startCash = 80000\n");
    bezoek();
    ASSERT_TRUE(plaatsSchermOpen("hoeren"));
    EXPECT_FALSE(app().hoofd.actiesMogelijk);
    // Both panels slid shut as it opened.
    spel->draaiVoor(350);
    EXPECT_FALSE(spelStaat().menuLinksOpen);
    const auto& knoppen = hoerenStaat().knoppen;
    ASSERT_EQ(knoppen.size(), 11u);
    // 80000 pays for two: button 3 is grey and does nothing, not even its pressed look.
    const Color grijs = knoppen[2].vlak->fillColor();
    spel->raakAan(knoppen[2].vlak->x(), knoppen[2].vlak->y());
    spel->frame();
    EXPECT_EQ(knoppen[2].vlak->fillColor().r8(), grijs.r8());
    spel->laatLos(knoppen[2].vlak->x(), knoppen[2].vlak->y());
    spel->frame();
    EXPECT_TRUE(plaatsSchermOpen("hoeren"));
    tikOp(knoppen[1].vlak);
    EXPECT_FALSE(plaatsSchermOpen("hoeren"));
    EXPECT_EQ(spelStaat().aantalHoeren, 2);
    EXPECT_EQ(spelStaat().geldContant, 10000);
    vergelijkMetServer();
    // The controls act again 100 ms after the screen closed.
    spel->draaiVoor(150);
    EXPECT_TRUE(app().hoofd.actiesMogelijk);

    bezoek();
    backKeySluit("hoeren");
}

TEST_F(PlaatsTest, ARefusedHireStopsTheClockKeepsTheScreenAndTakesTheServersValues) {
    start(2, "startCash = 80000\n");
    // The client believes in more cash than the server holds.
    spelStaat().geldContant = 10'000'000;
    bezoek();
    tikOp(hoerenStaat().knoppen[4].vlak);
    EXPECT_FALSE(app().hoofd.wachtKlokAan);
    EXPECT_TRUE(plaatsSchermOpen("hoeren"));
    spel->draaiTotDat([] { return spelStaat().geldContant == 80000; });
    vergelijkMetServer();
    // The screen is still usable: Back closes it.
    tikOp(hoerenStaat().knoppen[10].vlak);
    EXPECT_FALSE(plaatsSchermOpen("hoeren"));
}

// The player left the district on another device while the place was open here: the refused
// hire ("elders") closes the place and shows the district the player is in, with a notice.
TEST_F(PlaatsTest, APlaceLeftOnAnotherDeviceClosesAndShowsWhereThePlayerIs) {
    start(2, "startCash = 80000\n", "nl");
    bezoek();
    ASSERT_TRUE(plaatsSchermOpen("hoeren"));
    bool verplaatst = false;
    askServer(
        Verzoek{{"actie", "verplaats"}, {"naarwijk", 3}},
        [&verplaatst](const net::XmlElement&) { verplaatst = true; },
        [](const net::XmlElement*, const std::string&) {});
    ASSERT_TRUE(spel->draaiTotDat([&verplaatst] { return verplaatst; })) << server->log();
    EXPECT_EQ(spelStaat().plaats, 2);

    tikOp(hoerenStaat().knoppen[1].vlak);
    ASSERT_TRUE(spel->draaiTotDat([] { return spelStaat().plaats == 3; })) << spel->debug();
    EXPECT_FALSE(plaatsSchermOpen("hoeren"));
    EXPECT_FALSE(app().hoofd.wachtKlokAan);
    EXPECT_EQ(spelStaat().aantalHoeren, 0);
    EXPECT_TRUE(spel->toontSleutel("melding_elders"));
    vergelijkMetServer();
    spel->draaiVoor(300);
    EXPECT_TRUE(app().hoofd.actiesMogelijk);
}

TEST_F(PlaatsTest, LoanSharkLendsAndTakesWhatTheCashAllows) {
    // A new game: cash 2000, loan 5500.
    start(1, "startLoan = 5500\n");
    bezoek();
    ASSERT_TRUE(plaatsSchermOpen("woekeraar"));
    EXPECT_TRUE(spel->toont(spel->spel().lang.tekst("woekeraar_regelb", {5500})));
    spel->tikOp("woekeraar_leena");
    ASSERT_TRUE(spel->toontSleutel("woekeraar_goed"));
    kies("alert_ok");
    EXPECT_FALSE(plaatsSchermOpen("woekeraar"));
    EXPECT_EQ(spelStaat().geldContant, 7000);
    EXPECT_EQ(spelStaat().geldLening, 10500);
    vergelijkMetServer();

    spel->draaiVoor(150);
    bezoek();
    spel->tikOp("woekeraar_leend");
    ASSERT_TRUE(spel->toont(spel->spel().lang.tekst("woekeraar_nietgenoeg", {7000})));
    kies("alert_ok");
    EXPECT_EQ(spelStaat().geldContant, 0);
    EXPECT_EQ(spelStaat().geldLening, 3500);
    vergelijkMetServer();

    spel->draaiVoor(150);
    bezoek();
    backKeySluit("woekeraar");
}

TEST_F(PlaatsTest, ArmsDealerSellsGunFourAndStaysOpen) {
    start(6, "startCash = 40000\n");
    bezoek();
    ASSERT_TRUE(plaatsSchermOpen("wapens"));
    spel->tikOpTekst(spel->t("valuta") + " 15.000,-");
    ASSERT_TRUE(spel->toontSleutel("wapens_wapenkopen"));
    kies("alert_ja");
    EXPECT_TRUE(plaatsSchermOpen("wapens"));
    EXPECT_EQ(spelStaat().aantalWapens, 1);
    EXPECT_EQ(spelStaat().geldContant, 25000);
    vergelijkMetServer();
    // The next touch uses the new count and cash: a second gun, then the limit of 2.
    spel->tikOpTekst(spel->t("valuta") + " 15.000,-");
    kies("alert_ja");
    EXPECT_EQ(spelStaat().aantalWapens, 2);
    spel->tikOpTekst(spel->t("valuta") + " 15.000,-");
    EXPECT_TRUE(spel->toontSleutel("wapens_nietmeer"));
    kies("alert_ok");
    spel->tikOp("wapens_uitverkocht");
    EXPECT_TRUE(spel->toontSleutel("wapens_wapenuitverkocht"));
    kies("alert_ok");
    vergelijkMetServer();
    // The exit sign closes the screen.
    tikOp(spel->beelden("images/exit-sign.png").at(0));
    EXPECT_FALSE(plaatsSchermOpen("wapens"));

    spel->draaiVoor(150);
    bezoek();
    backKeySluit("wapens");
}

// An alert a place raised holds the back key until it is answered: the place and the game
// screen stay, and the answer's action still reaches the server.
struct AlertGeval {
    const char* naam;
    int wijk;
    const char* regels;
    // The place's screen, "" for the hospital, which has none.
    const char* scherm;
    // Raises the alert once the place is visited.
    std::function<void(TestSpel&)> vraag;
    const char* antwoord;
    // What the answer did.
    std::function<void()> gedaan;
};

const std::vector<AlertGeval>& alertGevallen() {
    static const std::vector<AlertGeval> gevallen{
        {"ziekenhuis", 5, "startHealth = 90\nstartCash = 20000\n", "", [](TestSpel&) {}, "alert_ja",
         [] { EXPECT_EQ(spelStaat().gezondheid, 100); }},
        {"woekeraar", 1, "startLoan = 5500\n", "woekeraar",
         [](TestSpel& s) { s.tikOp("woekeraar_leena"); }, "alert_ok",
         [] { EXPECT_EQ(spelStaat().geldLening, 10500); }},
        {"wapens", 6, "startCash = 40000\n", "wapens",
         [](TestSpel& s) { s.tikOpTekst(s.t("valuta") + " 15.000,-"); }, "alert_ja",
         [] { EXPECT_EQ(spelStaat().aantalWapens, 1); }},
    };
    return gevallen;
}

class PlaatsAlertTest : public PlaatsTest,
                        public ::testing::WithParamInterface<std::tuple<std::size_t, std::string>> {
};

TEST_P(PlaatsAlertTest, TheBackKeyWaitsForTheAnswerWhichIsSent) {
    const AlertGeval& geval = alertGevallen().at(std::get<0>(GetParam()));
    start(geval.wijk, geval.regels, std::get<1>(GetParam()));
    bezoek();
    geval.vraag(*spel);
    ASSERT_TRUE(spel->alertOpen()) << geval.naam;
    const std::string tekst = alertStaat().alertTekst->text();

    // Neither the phone's back key nor the computer's Escape goes past the alert.
    spel->toets("back");
    spel->toets("Escape");
    spel->draaiVoor(afbraakMs + 500);
    EXPECT_TRUE(spel->alertOpen());
    EXPECT_EQ(alertStaat().alertTekst->text(), tekst);
    EXPECT_FALSE(gameScreenStaat().afbreken);
    EXPECT_EQ(app().hoofd.huidigePagina, "gamescreen");
    if (*geval.scherm) {
        EXPECT_TRUE(plaatsSchermOpen(geval.scherm));
    }

    kies(geval.antwoord);
    geval.gedaan();
    vergelijkMetServer();
    EXPECT_FALSE(gameScreenStaat().afbreken);
}

INSTANTIATE_TEST_SUITE_P(PlaatsenEnTalen, PlaatsAlertTest,
                         ::testing::Combine(::testing::Values(0u, 1u, 2u),
                                            ::testing::Values("en", "nl")));

class BankTest : public PlaatsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BankTest, DepositAsTypedWithdrawCappedBackAndStop) {
    start(3, "", GetParam());
    const Lang& l = spel->spel().lang;
    bezoek();
    ASSERT_TRUE(plaatsSchermOpen("bank"));
    EXPECT_TRUE(spel->toont(l.tekst("bank_saldo", {0})));
    EXPECT_TRUE(spel->toont(l.tekst("bank_contant", {2000})));
    // The keypad does nothing on the summary; keys 1, 2, 4 and 5 never do anything.
    for (int knop : {1, 2, 4, 5, 11})
        tikBank(knop);
    EXPECT_EQ(bankStaat().bankPagina, "main");

    tikBank(3);
    EXPECT_EQ(bankStaat().bankPagina, "storten");
    EXPECT_TRUE(spel->toont(l.tekst("bank_max", {2000})));
    for (int knop : {11, 17, 17})
        tikBank(knop);
    EXPECT_TRUE(spel->toont(l.tekst("bank_toetsbedrag", {"500"})));
    tikBank(16);
    EXPECT_TRUE(spel->toont(l.tekst("bank_toetsbedrag", {"50"})));
    tikBank(16);
    tikBank(16);
    EXPECT_TRUE(spel->toont(l.tekst("bank_toetsbedrag", {"0"})));
    // Ok with an empty amount sends nothing.
    tikBank(3);
    EXPECT_EQ(bankStaat().bankPagina, "storten");
    // "05" is sent as typed.
    tikBank(17);
    tikBank(11);
    EXPECT_TRUE(spel->toont(l.tekst("bank_toetsbedrag", {"05"})));
    tikBank(3);
    EXPECT_EQ(bankStaat().bankPagina, "main");
    EXPECT_EQ(spelStaat().geldBank, 5);
    EXPECT_EQ(spelStaat().geldContant, 1995);
    EXPECT_TRUE(spel->toont(l.tekst("bank_saldo", {5})));
    vergelijkMetServer();

    // Withdrawing: the amount is capped at the balance; Back returns without a request and
    // the next sub-page starts empty.
    tikBank(6);
    EXPECT_EQ(bankStaat().bankPagina, "opnemen");
    tikBank(15);
    EXPECT_EQ(bankStaat().bankGetal, "5");
    tikBank(6);
    EXPECT_EQ(bankStaat().bankPagina, "main");
    tikBank(6);
    EXPECT_EQ(bankStaat().bankGetal, "");
    tikBank(9);
    tikBank(3);
    EXPECT_EQ(spelStaat().geldBank, 2);
    EXPECT_EQ(spelStaat().geldContant, 1998);
    vergelijkMetServer();

    // Stop from a sub-page with an amount pending.
    tikBank(3);
    tikBank(7);
    tikBank(18);
    EXPECT_FALSE(plaatsSchermOpen("bank"));
    spel->draaiVoor(150);
    EXPECT_TRUE(app().hoofd.actiesMogelijk);

    bezoek();
    backKeySluit("bank");
}

TEST_P(BankTest, TheComputersKeysTypeAsItsKeysDo) {
    start(3, "", GetParam());
    const Lang& l = spel->spel().lang;
    bezoek();
    ASSERT_TRUE(plaatsSchermOpen("bank"));
    // The summary takes no digits, and Enter does not deposit.
    typ("5");
    toets("Return");
    EXPECT_EQ(bankStaat().bankPagina, "main");

    tikBank(3);
    typ("1a25");
    EXPECT_TRUE(spel->toont(l.tekst("bank_toetsbedrag", {"125"})));
    toets("Backspace");
    EXPECT_TRUE(spel->toont(l.tekst("bank_toetsbedrag", {"12"})));
    // Past the cash the amount is the cash, as with the keys.
    typ("0000");
    EXPECT_TRUE(spel->toont(l.tekst("bank_toetsbedrag", {"2000"})));
    toets("Backspace");
    toets("Keypad Enter");
    EXPECT_EQ(bankStaat().bankPagina, "main");
    EXPECT_EQ(spelStaat().geldBank, 200);
    EXPECT_EQ(spelStaat().geldContant, 1800);
    vergelijkMetServer();

    tikBank(6);
    typ("07");
    toets("Return");
    EXPECT_EQ(spelStaat().geldBank, 193);
    vergelijkMetServer();

    // Escape is Stop, from the summary as from a sub-page with an amount pending.
    escapeSluit("bank");
    bezoek();
    tikBank(3);
    typ("9");
    escapeSluit("bank");
    EXPECT_EQ(spelStaat().geldBank, 193);
}

INSTANTIATE_TEST_SUITE_P(Talen, BankTest, ::testing::Values("en", "nl"));

struct EscapeGeval {
    const char* naam;
    int wijk;
};

class PlaatsEscapeTest
    : public PlaatsTest,
      public ::testing::WithParamInterface<std::tuple<EscapeGeval, std::string>> {};

TEST_P(PlaatsEscapeTest, EscapeClosesThePlaceAndThePhonesBackKeyLeavesTheGame) {
    const auto& [geval, taal] = GetParam();
    start(geval.wijk, "", taal);
    // Twice: the place opens again as before, and Escape closes it again.
    for (int keer = 0; keer < 2; ++keer) {
        bezoek();
        // The status panel has slid shut, so the next visit finds it so.
        ASSERT_TRUE(spel->draaiTotDat([] { return !spelStaat().menuLinksOpen; }));
        escapeSluit(geval.naam);
    }
    bezoek();
    backKeySluit(geval.naam);
}

INSTANTIATE_TEST_SUITE_P(
    PlaatsenEnTalen, PlaatsEscapeTest,
    ::testing::Combine(::testing::Values(EscapeGeval{"woekeraar", 1}, EscapeGeval{"hoeren", 2},
                                         EscapeGeval{"bank", 3}, EscapeGeval{"wapens", 6}),
                       ::testing::Values("en", "nl")),
    [](const auto& param) {
        return std::string(std::get<0>(param.param).naam) + "_" + std::get<1>(param.param);
    });

// The bank visited at the tour's step 14: the status panel is opened outside the tour, then
// the tour stands at step 14 and holds the controls; the visit button still opens.
void PlaatsTest::bankInDeTour() {
    start(3, "");
    bezoek();
    tikBank(18);
    spel->draaiVoor(150);
    ASSERT_TRUE(spelStaat().menuLinksOpen);
    app().hoofd.introStap = 14;
    app().hoofd.actiesMogelijk = false;
    bezoek();
    ASSERT_TRUE(plaatsSchermOpen("bank"));
    ASSERT_EQ(app().hoofd.introStap, 15);
    ASSERT_NE(tutorialStaat().handPointer, nullptr);
}

TEST_F(PlaatsTest, TheTourLeadsThroughADepositAtTheBank) {
    bankInDeTour();
    if (HasFatalFailure()) return;

    // A key other than the step's changes nothing.
    tikBank(6);
    tikBank(11);
    EXPECT_EQ(bankStaat().bankPagina, "main");
    EXPECT_EQ(app().hoofd.introStap, 15);

    const std::vector<std::pair<int, int>> stappen{{3, 16}, {11, 17}, {17, 18}, {17, 19}, {3, 20}};
    for (const auto& [knop, volgende] : stappen) {
        const auto vorige = tutorialStaat().handPointer;
        tikBank(knop);
        EXPECT_EQ(app().hoofd.introStap, volgende)
            << bankStaat().bankPagina << " " << bankStaat().bankGetal;
        ASSERT_NE(tutorialStaat().handPointer, nullptr);
        EXPECT_TRUE(vorige->isRemoved());
    }
    EXPECT_EQ(spelStaat().geldBank, 500);
    tikBank(18);
    EXPECT_FALSE(plaatsSchermOpen("bank"));
    spel->draaiVoor(300);
    // Inside the tour the bank leaves the controls held.
    EXPECT_FALSE(app().hoofd.actiesMogelijk);
    vergelijkMetServer();
}

TEST_F(PlaatsTest, TheTourGatesTheTypedKeysAsItsTouchedOnes) {
    bankInDeTour();
    if (HasFatalFailure()) return;
    // Step 15 opens the deposit key alone: no digit, Backspace or Escape acts.
    typ("5");
    toets("Backspace");
    toets("Escape");
    ASSERT_TRUE(plaatsSchermOpen("bank"));
    EXPECT_EQ(bankStaat().bankPagina, "main");
    EXPECT_EQ(app().hoofd.introStap, 15);
    tikBank(3);
    ASSERT_EQ(app().hoofd.introStap, 16);

    // Each step's key, typed; a key of another step in between changes nothing.
    const std::vector<std::tuple<std::string, bool, int>> stappen{
        {"1", true, 16}, {"5", true, 17}, {"Return", false, 17}, {"0", true, 18},
        {"0", true, 19}, {"0", true, 19}, {"Return", false, 20}, {"3", true, 20}};
    for (const auto& [invoer, isTekst, volgende] : stappen) {
        if (isTekst) {
            typ(invoer);
        } else {
            toets(invoer);
        }
        EXPECT_EQ(app().hoofd.introStap, volgende) << invoer;
        ASSERT_TRUE(plaatsSchermOpen("bank")) << invoer;
    }
    EXPECT_EQ(spelStaat().geldBank, 500);
    toets("Escape");
    EXPECT_FALSE(plaatsSchermOpen("bank"));
    spel->draaiVoor(300);
    EXPECT_FALSE(app().hoofd.actiesMogelijk);
    EXPECT_FALSE(gameScreenStaat().afbreken);
    vergelijkMetServer();
}

} // namespace
} // namespace sw::client
