// The fight screen against the real game server on loopback, with rules of the test's own that
// make every trip meet the fight it needs (and an opponent who acts at once or never), and the
// client's dice chosen by the test: a police fight won by shooting, with the reload read off
// the button; a named opponent who runs; flights that work, fail on the dice or are refused by
// the server; Shoot without a weapon; the player's death and the road to the menu; the back
// key; the poll behind an alert; a fight left alone, told on Continue. A scripted server gives the
// letter sequences the real one cannot give on demand.

#include "dobbelsteen.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/fight/vechtscherm.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "scn_menu.hpp"
#include "scripted_http_server.hpp"
#include "support/dump_lezer.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/proces.hpp"
#include "support/test_spel.hpp"
#include "widgets/alert.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sw::client {
namespace {

using testing::FrontServer;
using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

// Every trip meets a fight; the game starts at the arms dealer, with the cash for a gun.
const char* const basisRegels = R"(
fightChanceByTransport = [100, 100, 100, 100, 100, 100]
fightChanceMax = 100
startDistrict = 6
startCash = 17000
reloadMs = 0
)";

// Police who never shoot back within a test.
const char* const stillePolitie = R"(
policeShare = 100
policeRoundMs = 86400000
)";

class VechtTest : public ::testing::Test {
  protected:
    // A server with these rules, an account, a new game, optionally a gun, and a trip that
    // meets the fight; returns when the fight screen is open.
    void begin(const std::string& regels, bool wapen, const std::string& taal = "en") {
        const auto pad = map.pad() / "regels.toml";
        std::ofstream(pad) << basisRegels << regels;
        server = std::make_unique<FrontServer>(std::vector<std::string>{"--rules", pad.string()});
        const auto documenten = map.pad() / "documenten";
        std::filesystem::create_directories(documenten);
        testing::maakAccount(server->callAdres(), documenten, "Vechter", "geheim1");
        SpelOpties opties = testing::frontOpties(server->callAdres(), documenten);
        opties.taal = taal;
        spel = std::make_unique<TestSpel>(opties);
        ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel)) << spel->debug() << server->log();
        spel->tikOp("hoofdmenu_nieuwspel");
        // No tour: these tests fight at once.
        spel->spel().settings.writeOptions("introduction", "yes");
        ASSERT_TRUE(spel->draaiTotDat([] { return gameScreenStaat().getoond; }));
        if (wapen) {
            bool klaar = false;
            askServer(
                {{"actie", "koopwapen"}, {"id", 4}},
                [&klaar](const net::XmlElement& root) {
                    spelStaat().aantalWapens = static_cast<int>(*leesGetal(root, "aantalwapens"));
                    klaar = true;
                },
                doNothing);
            ASSERT_TRUE(spel->draaiTotDat([&] { return klaar; })) << server->log();
        }
        dobbel(1);
        mapMover(5);
        ASSERT_TRUE(spel->draaiTotDat([] { return vechtStaat().open; })) << server->log();
        spel->frame();
        // The opponent's rounds fall due on the server's clock, which is the real one: a round
        // of 1 ms is only due at the first poll once a real millisecond has passed since the
        // trip opened the fight, and the app's clock in a test runs seconds in less than that.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    void dobbel(int worp) {
        spel->spel().state<Dobbelsteen>().worp = [worp] { return worp; };
    }

    std::string tekst(const char* sleutel, std::initializer_list<Waarde> waarden) const {
        return spel->spel().lang.tekst(sleutel, waarden);
    }

    // The game as the server now holds it.
    net::XmlElement serverStatus() {
        std::optional<net::XmlElement> antwoord;
        askServer(
            {{"actie", "status"}}, [&](const net::XmlElement& root) { antwoord = root; },
            doNothing);
        EXPECT_TRUE(spel->draaiTotDat([&] { return antwoord.has_value(); }));
        return antwoord.value_or(net::XmlElement{});
    }

    // What the client holds equals what the server holds.
    void zoalsDeServer() {
        const net::XmlElement root = serverStatus();
        const SpelStaat& s = spelStaat();
        EXPECT_EQ(leesGetal(root, "geldcontant"), s.geldContant);
        EXPECT_EQ(leesGetal(root, "aantalwapens"), s.aantalWapens);
        EXPECT_EQ(leesGetal(root, "aantalhoeren"), s.aantalHoeren);
        EXPECT_EQ(leesGetal(root, "gezondheid"), s.gezondheid);
        if (!vechtStaat().open) {
            EXPECT_EQ(leesGetal(root, "gevechtpolitie"), 0);
            EXPECT_EQ(root.firstNamed("gevechtnaam")->text, "");
        }
    }

    void tikKnop(const std::shared_ptr<Sprite>& knop) {
        spel->tik(knop->x(), knop->y());
        spel->frame();
    }
    std::size_t kogels() const { return spel->beelden("images/bullet.png").size(); }

    // The open fight's end alert is answered, and a trip to `wijk` meets the next fight.
    void reisVerder(int wijk) {
        spel->tikOp("alert_ok");
        ASSERT_TRUE(spel->draaiTotDat([] { return !vechtStaat().open; }));
        spel->draaiVoor(120);
        mapMover(wijk);
        ASSERT_TRUE(spel->draaiTotDat([] { return vechtStaat().open; })) << server->log();
        spel->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    TijdelijkeMap map;
    std::unique_ptr<FrontServer> server;
    std::unique_ptr<TestSpel> spel;
};

class PolitieTest : public VechtTest, public ::testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(Talen, PolitieTest, ::testing::Values("en", "nl"));

TEST_P(PolitieTest, ThreeCopsShotOneByOneWithTheReloadOnTheButton) {
    ASSERT_NO_FATAL_FAILURE(
        begin(std::string(stillePolitie) + "officersLo = 3\nofficersHi = 3\n", true, GetParam()));
    VechtStaat& v = vechtStaat();
    EXPECT_FALSE(spel->spel().hoofd.actiesMogelijk);
    EXPECT_TRUE(overlayIsOpen("vecht"));
    EXPECT_TRUE(spel->toontSleutel("gevecht_politie"));
    EXPECT_EQ(spel->beelden("images/politie.png").size(), 3u);
    EXPECT_EQ(spel->beelden("images/sil-male.png").size(), 1u);
    EXPECT_TRUE(spel->beelden("images/sil-female.png").empty());
    EXPECT_FALSE(spel->toont(tekst("gevecht_gezondheid", {0})));
    // The eleven slots: the middle first, then one step right, one step left; the first
    // figure stands in front.
    const auto& agenten = v.vechtPicTegenstander;
    ASSERT_EQ(agenten.size(), 3u);
    EXPECT_EQ(spel->beelden("images/politie.png").back(), agenten[0]);
    EXPECT_NEAR(agenten[0]->x(), 0.5f * spel->w(), 1.0f);
    EXPECT_GT(agenten[1]->x(), agenten[0]->x());
    EXPECT_LT(agenten[2]->x(), agenten[0]->x());

    // Two touches before the answer: one shot goes out.
    spel->tik(v.vechtKnopSchiet->x(), v.vechtKnopSchiet->y());
    spel->tik(v.vechtKnopSchiet->x(), v.vechtKnopSchiet->y());
    spel->frame();
    ASSERT_TRUE(spel->draaiTotDat([&] { return !v.schotOnderweg; }));
    const Ms antwoord = spel->nu();
    EXPECT_EQ(v.vechtGeraakt, "politie");
    EXPECT_EQ(spelStaat().inGevechtMetPolitie, 2);
    EXPECT_EQ(kogels(), 1u);
    EXPECT_TRUE(spel->toont(tekst("gevecht_schietwachten", {5})));
    spel->draaiVoor(kogelVluchtMs + 40);
    EXPECT_EQ(kogels(), 0u);
    EXPECT_EQ(spel->beelden("images/politie.png").size(), 2u);

    // While it reloads, a touch shows the pressed look and does nothing else.
    spel->raakAan(v.vechtKnopSchiet->x(), v.vechtKnopSchiet->y());
    spel->frame();
    EXPECT_EQ(v.vechtKnopSchiet->sequence(), "3normalpress");
    spel->laatLos(v.vechtKnopSchiet->x(), v.vechtKnopSchiet->y());
    spel->frame();
    EXPECT_EQ(v.vechtKnopSchiet->sequence(), "3normal");
    EXPECT_FALSE(v.schotOnderweg);
    for (int tel = 4; tel >= 1; --tel) {
        spel->draaiTot(antwoord + 1000 * (5 - tel) + 500);
        EXPECT_TRUE(spel->toont(tekst("gevecht_schietwachten", {tel}))) << tel;
        EXPECT_EQ(v.schietenWachttijd, tel);
    }
    spel->draaiTot(antwoord + 5100);
    EXPECT_TRUE(spel->toontSleutel("gevecht_schieten"));
    EXPECT_EQ(v.schietenWachttijd, 0);
    EXPECT_EQ(spelStaat().inGevechtMetPolitie, 2);

    tikKnop(v.vechtKnopSchiet);
    ASSERT_TRUE(spel->draaiTotDat([&] { return spelStaat().inGevechtMetPolitie == 1; }));
    spel->draaiVoor(5200);
    tikKnop(v.vechtKnopSchiet);
    ASSERT_TRUE(spel->draaiTotDat([&] { return spelStaat().inGevechtMetPolitie == 0; }));
    EXPECT_FALSE(spel->toontSleutel("gevecht_politiedood")) << "not before the bullet lands";
    ASSERT_TRUE(spel->wachtOp("gevecht_politiedood", 1000));
    EXPECT_TRUE(spel->beelden("images/politie.png").empty());

    spel->tikOp("alert_ok");
    ASSERT_TRUE(spel->draaiTotDat([&] { return !v.open; }));
    EXPECT_FALSE(overlayIsOpen("vecht"));
    EXPECT_TRUE(spel->beelden("images/gevecht.png").empty());
    EXPECT_FALSE(gevechtLoopt());
    EXPECT_FALSE(spel->spel().hoofd.actiesMogelijk);
    spel->draaiVoor(120);
    EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    zoalsDeServer();
}

TEST_F(VechtTest, AHitTheServerDoesNotBelieveFliesWideAndTakesNoFigure) {
    // The server doubts readily, and the game's record of shots already holds the three hits
    // of a first fight: in the second, the first claimed hit stands (four of four at about
    // 58 %), the next is booked as a miss.
    ASSERT_NO_FATAL_FAILURE(begin(std::string(stillePolitie) +
                                      "officersLo = 3\nofficersHi = 3\nclaimDoubtExponent = 1\n",
                                  true));
    VechtStaat& v = vechtStaat();
    for (int agenten = 2; agenten >= 0; --agenten) {
        tikKnop(v.vechtKnopSchiet);
        ASSERT_TRUE(spel->draaiTotDat([&] { return spelStaat().inGevechtMetPolitie == agenten; }));
        spel->draaiVoor(5200);
    }
    ASSERT_TRUE(spel->wachtOp("gevecht_politiedood", 1000));
    ASSERT_NO_FATAL_FAILURE(reisVerder(6));
    tikKnop(v.vechtKnopSchiet);
    ASSERT_TRUE(spel->draaiTotDat([&] { return !v.schotOnderweg; }));
    EXPECT_EQ(spelStaat().inGevechtMetPolitie, 2);
    spel->draaiVoor(5200);
    ASSERT_EQ(v.vechtPicTegenstander.size(), 2u);

    tikKnop(v.vechtKnopSchiet);
    ASSERT_TRUE(spel->draaiTotDat([&] { return !v.schotOnderweg; }));
    EXPECT_EQ(v.vechtGeraakt, "politie");
    EXPECT_EQ(spelStaat().inGevechtMetPolitie, 2);
    // On its way to the top right corner, not to an officer: followed to the end of its
    // flight, whichever frame it set out in.
    ASSERT_EQ(spel->beelden("images/bullet.png").size(), 1u);
    Vec2 laatst{};
    ASSERT_TRUE(spel->draaiTotDat(
        [&] {
            const auto kogel = spel->beelden("images/bullet.png");
            if (kogel.empty()) return true;
            laatst = {kogel[0]->x(), kogel[0]->y()};
            return false;
        },
        2 * kogelVluchtMs + 100));
    EXPECT_GT(laatst.x, 0.75f * spel->w());
    EXPECT_LT(laatst.y, 0.5f * spel->h());
    spel->draaiVoor(100);
    EXPECT_EQ(v.vechtPicTegenstander.size(), 2u);
    EXPECT_EQ(spel->beelden("images/politie.png").size(), 2u);
    EXPECT_FALSE(spel->alertOpen());
    zoalsDeServer();
}

TEST_F(VechtTest, ANamedOpponentWhoRunsEndsTheFight) {
    ASSERT_NO_FATAL_FAILURE(begin(R"(
policeShare = 0
rivalNames = ["Bolle Jan"]
rivalProstitutesLo = 2
rivalProstitutesHi = 2
rivalWeaponsLo = 3
rivalWeaponsHi = 3
rivalHealth = 10
rivalFleeChance = 100
rivalRoundMs = 1
)",
                                  true));
    EXPECT_TRUE(spel->toont(tekst("gevecht_naam", {"Bolle Jan"})));
    EXPECT_TRUE(spel->toont(tekst("gevecht_gezondheid", {10})));
    EXPECT_TRUE(spel->toont(tekst("gevecht_wapens", {3})));
    // The opponent and his two prostitutes above; the player alone below, mirrored.
    const auto mannen = spel->beelden("images/sil-male.png");
    ASSERT_EQ(mannen.size(), 2u);
    EXPECT_EQ(spel->beelden("images/sil-female.png").size(), 2u);
    EXPECT_LT(mannen[0]->y(), mannen[1]->y());
    EXPECT_FALSE(mannen[0]->isMirrored());
    EXPECT_TRUE(mannen[1]->isMirrored());
    EXPECT_GT(mannen[1]->height(), mannen[0]->height());

    // His letters come with the first poll, 2500 ms after the screen opened.
    ASSERT_TRUE(spel->wachtOpTekst(tekst("gevecht_tegenstandergevlucht", {"Bolle Jan"}), 3000));
    EXPECT_EQ(vechtStaat().geschiedenis, "v");
    spel->tikOp("alert_ok");
    ASSERT_TRUE(spel->draaiTotDat([] { return !vechtStaat().open; }));
    spel->draaiVoor(120);
    EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);
    zoalsDeServer();
}

TEST_F(VechtTest, WithoutAGunShootOnlyWarnsAndAFailedRollWaitsBeforeAFlightThatWorks) {
    ASSERT_NO_FATAL_FAILURE(begin(stillePolitie, false));
    VechtStaat& v = vechtStaat();
    tikKnop(v.vechtKnopSchiet);
    EXPECT_TRUE(spel->toontSleutel("gevecht_koopwapen"));
    EXPECT_FALSE(v.schotOnderweg);
    EXPECT_EQ(v.schietenWachttijd, 0);
    testing::kiesInAlert(*spel, spel->t("alert_ok"));

    // A failed roll tells the server nothing.
    dobbel(99);
    tikKnop(v.vechtKnopVlucht);
    EXPECT_FALSE(v.vluchtOnderweg);
    EXPECT_EQ(v.gevlucht, "nee");
    EXPECT_TRUE(spel->toontSleutel("gevecht_nietgevlucht"));
    const Ms rol = spel->nu();
    EXPECT_TRUE(spel->toont(tekst("gevecht_vluchtwachten", {5})));
    testing::kiesInAlert(*spel, spel->t("alert_ok"));
    // Touched again while it waits: still one countdown, never below 0.
    dobbel(1);
    tikKnop(v.vechtKnopVlucht);
    EXPECT_FALSE(v.vluchtOnderweg);
    EXPECT_FALSE(spel->alertOpen());
    spel->draaiTot(rol + 2500);
    EXPECT_TRUE(spel->toont(tekst("gevecht_vluchtwachten", {3})));
    spel->draaiTot(rol + 5100);
    EXPECT_TRUE(spel->toontSleutel("gevecht_vluchten"));
    EXPECT_EQ(v.vluchtenWachttijd, 0);
    spel->draaiVoor(3000);
    EXPECT_EQ(v.vluchtenWachttijd, 0);

    tikKnop(v.vechtKnopVlucht);
    EXPECT_EQ(v.gevlucht, "ja");
    ASSERT_TRUE(spel->wachtOp("gevecht_gevlucht", 1000));
    EXPECT_TRUE(v.open);
    spel->tikOp("alert_ok");
    EXPECT_FALSE(v.open);
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    spel->draaiVoor(120);
    EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);
    zoalsDeServer();
}

TEST_F(VechtTest, AFlightTheServerDoesNotBelieveFailsAndTheFightGoesOn) {
    // The server doubts readily: three flights of three fights, each at 49 %, stand; a fourth
    // in a row is more luck than it believes.
    ASSERT_NO_FATAL_FAILURE(begin(std::string(stillePolitie) + "claimDoubtExponent = 1\n", false));
    VechtStaat& v = vechtStaat();
    for (const int wijk : {6, 5, 6}) {
        tikKnop(v.vechtKnopVlucht);
        ASSERT_TRUE(spel->wachtOp("gevecht_gevlucht", 1000)) << server->log();
        ASSERT_NO_FATAL_FAILURE(reisVerder(wijk));
    }
    tikKnop(v.vechtKnopVlucht);
    ASSERT_TRUE(spel->wachtOp("gevecht_nietgevlucht", 1000));
    EXPECT_FALSE(v.vluchtOnderweg);
    EXPECT_EQ(v.gevlucht, "nee");
    EXPECT_EQ(v.vluchtenWachttijd, 5);
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    EXPECT_TRUE(v.open);
    EXPECT_TRUE(gevechtLoopt());
    const net::XmlElement root = serverStatus();
    EXPECT_GT(leesGetal(root, "gevechtpolitie").value_or(0), 0);
    zoalsDeServer();
}

TEST_P(PolitieTest, ThePlayersDeathLeadsToTheMenuWithoutContinue) {
    ASSERT_NO_FATAL_FAILURE(begin(R"(
policeShare = 100
officersLo = 1
officersHi = 1
policeRoundMs = 1
policeHitChance = 100
policeDamageLo = 100
policeDamageHi = 100
)",
                                  false, GetParam()));
    VechtStaat& v = vechtStaat();
    ASSERT_TRUE(spel->draaiTotDat([&] { return !v.geschiedenis.empty(); }, 6000));
    EXPECT_EQ(v.geschiedenis, "s");
    EXPECT_EQ(spelStaat().gezondheid, 0);
    EXPECT_EQ(kogels(), 1u);
    EXPECT_FALSE(spel->alertOpen());
    ASSERT_TRUE(spel->wachtOp("gevecht_politiewint", 1000));
    EXPECT_EQ(paneelStaat().strookGezondheid->text(), "0%");
    // Dead, the buttons rest.
    tikKnop(v.vechtKnopVlucht);
    EXPECT_FALSE(v.vluchtOnderweg);

    spel->tikOp("alert_ok");
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel)) << spel->debug() << server->log();
    EXPECT_FALSE(v.open);
    EXPECT_FALSE(overlayIsOpen("vecht"));
    EXPECT_TRUE(spel->beelden("images/gevecht.png").empty());
    EXPECT_EQ(spel->beelden("images/knopleegdisabled.png").size(), 1u);
    EXPECT_EQ(spel->spel().hoofd.huidigePagina, "menu");
}

TEST_F(VechtTest, TheBackKeyRemovesTheFightAtOnceAndLeavesForTheMenu) {
    ASSERT_NO_FATAL_FAILURE(begin(stillePolitie, true));
    spel->toets("back");
    spel->frame();
    EXPECT_FALSE(vechtStaat().open);
    EXPECT_FALSE(overlayIsOpen("vecht"));
    EXPECT_TRUE(spel->beelden("images/gevecht.png").empty());
    EXPECT_EQ(vechtStaat().timers.pendingCount(), 0u);
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel));
    // The game runs on: Continue is there.
    EXPECT_TRUE(spel->beelden("images/knopleegdisabled.png").empty());
}

class VechtTaalTest : public VechtTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(VechtTaalTest, AnAlertOverTheFightHoldsTheBackKeyUntilItIsAnswered) {
    ASSERT_NO_FATAL_FAILURE(begin(stillePolitie, false, GetParam()));
    tikKnop(vechtStaat().vechtKnopSchiet);
    ASSERT_TRUE(spel->toontSleutel("gevecht_koopwapen"));
    spel->toets("back");
    spel->draaiVoor(afbraakMs + 500);
    EXPECT_TRUE(spel->alertOpen());
    EXPECT_TRUE(spel->toontSleutel("gevecht_koopwapen"));
    EXPECT_TRUE(vechtStaat().open);
    EXPECT_FALSE(gameScreenStaat().afbreken);
    // Answered, the back key leaves as before.
    testing::kiesInAlert(*spel, spel->t("alert_ok"));
    spel->toets("back");
    spel->frame();
    EXPECT_FALSE(vechtStaat().open);
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel));
    EXPECT_FALSE(spel->alertOpen());
}

// An alert over the fight does not stop the poll: the opponent's shots keep coming in, and
// the panel's health follows each of them while the alert waits for its answer.
TEST_P(VechtTaalTest, ThePollGoesOnBehindAnAlertAndTheHealthFollows) {
    ASSERT_NO_FATAL_FAILURE(begin(R"(
policeShare = 100
officersLo = 1
officersHi = 1
policeRoundMs = 1
policeHitChance = 100
policeDamageLo = 1
policeDamageHi = 1
fightAwayMs = 86400000
)",
                                  false, GetParam()));
    tikKnop(vechtStaat().vechtKnopSchiet);
    ASSERT_TRUE(spel->toontSleutel("gevecht_koopwapen"));
    int vorige = spelStaat().gezondheid;
    for (int poll = 0; poll < 3; ++poll) {
        SCOPED_TRACE(poll);
        ASSERT_TRUE(spel->draaiTotDat([&] { return spelStaat().gezondheid < vorige; }, 12'000))
            << server->log();
        vorige = spelStaat().gezondheid;
        spel->draaiVoor(kogelVluchtMs + 100);
        EXPECT_TRUE(spel->alertOpen());
        EXPECT_TRUE(spel->toontSleutel("gevecht_koopwapen"));
        EXPECT_EQ(paneelStaat().strookGezondheid->text(), std::to_string(vorige) + "%");
        // The server's clock: the next poll finds rounds due.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_GT(vorige, 0);
    zoalsDeServer();
}

// A fight the server ended while the player was away (the back key to the menu, then a wait
// on the server's clock) is told on Continue in the player's language, with what it cost, and
// the game screen shows the figures it left, not those of before.
TEST_P(VechtTaalTest, ContinueAfterAFightLeftAloneSaysWhatItCost) {
    struct Geval {
        const char* wat;
        const char* regels;
        bool politie;
    };
    const Geval gevallen[] = {
        {"police", "policeShare = 100\npoliceHitChance = 0\npoliceRoundMs = 50\n", true},
        {"a named opponent",
         "policeShare = 0\nrivalFireChance = 0\nrivalFleeChance = 0\nrivalRoundMs = 50\n", false},
    };
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(geval.wat);
        spel.reset();
        server.reset();
        ASSERT_NO_FATAL_FAILURE(
            begin(std::string(geval.regels) + "fightAwayMs = 300\n", false, GetParam()));
        const long long contantVoor = spelStaat().geldContant;
        const std::string naam = vechtStaat().naam;
        spel->toets("back");
        spel->frame();
        ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        spel->tikOp("hoofdmenu_doorgaan");
        ASSERT_TRUE(spel->draaiTotDat([] { return gameScreenStaat().getoond; })) << server->log();
        spel->frame();
        const net::XmlElement root = serverStatus();
        const long long gezondheid = leesGetal(root, "gezondheid").value_or(-1);
        const long long contant = leesGetal(root, "geldcontant").value_or(-1);
        EXPECT_EQ(leesGetal(root, "gevechtpolitie"), 0);
        EXPECT_EQ(root.firstNamed("gevechtnaam")->text, "");
        ASSERT_GT(gezondheid, 0);
        ASSERT_LT(gezondheid, 100);
        const std::string verwacht =
            geval.politie
                ? tekst("gevecht_afwezig_politie", {100 - gezondheid, contantVoor - contant, 0})
                : tekst("gevecht_afwezig_naam", {naam, 100 - gezondheid, contantVoor - contant, 0});
        EXPECT_TRUE(spel->toont(verwacht)) << verwacht;
        EXPECT_GT(contantVoor, contant);
        EXPECT_FALSE(vechtStaat().open);
        EXPECT_EQ(paneelStaat().strookGezondheid->text(), std::to_string(gezondheid) + "%");
        zoalsDeServer();
        testing::kiesInAlert(*spel, spel->t("alert_ok"));
        EXPECT_FALSE(spel->alertOpen());
        EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);
    }
}

// The real program, started again after the player left a fight for the menu and the server's
// away time passed: Continue shows what the fight cost over the game screen. The screenshots
// stay in the build tree's tests/client/screenshots/ to be looked at.
TEST_P(VechtTaalTest, TheProgramShowsWhatAFightLeftAloneCostOnContinue) {
    const std::string taal = GetParam();
    ASSERT_NO_FATAL_FAILURE(begin("policeShare = 100\npoliceHitChance = 0\npoliceRoundMs = 50\n"
                                  "fightAwayMs = 300\n",
                                  false, taal));
    spel->toets("back");
    spel->frame();
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel));
    const auto doorgaan = spel->teksten(spel->t("hoofdmenu_doorgaan"));
    ASSERT_FALSE(doorgaan.empty());
    const Vec2 knop{doorgaan.front()->x(), doorgaan.front()->y()};
    const Lang tekst = maakLang(taal);
    spel.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    const auto uit = std::filesystem::path(STRAATWAARDE_TEST_BIN).parent_path() / "tests" /
                     "client" / "screenshots";
    std::filesystem::create_directories(uit);
    const auto shot = uit / ("fight_left_alone_" + taal + ".png");
    const auto dump = map.pad() / "doorgaan.json";
    std::filesystem::remove(shot);
    // After the splash and the menu's check: Continue, then the game screen and the alert.
    const auto scriptPad = map.pad() / "script.txt";
    std::ofstream(scriptPad) << "9000 tap " << knop.x << " " << knop.y << "\n"
                             << "12000 dump " << dump.string() << "\n"
                             << "12000 shot " << shot.string() << "\n";
    const std::map<std::string, std::string> omgeving{
        {"LANG", taal == "nl" ? "nl_NL.UTF-8" : "en_US.UTF-8"},
        {"LANGUAGE", taal},
        {"LC_ALL", ""},
        {"SDL_AUDIODRIVER", "dummy"}};
    const auto run = testing::voerUit(testing::testBin() / "straatwaarde",
                                      {"--headless", "--server", server->callAdres(), "--data-dir",
                                       (map.pad() / "documenten").string(), "--script",
                                       scriptPad.string(), "--run-ms", "12100"},
                                      omgeving, 120);
    ASSERT_EQ(run.code, 0) << run.fouten << server->log();
    const auto scherm = testing::leesDump(testing::leesBestand(dump));
    bool uitleg = false;
    for (const auto& object : scherm.objects)
        uitleg = uitleg || (object.visible &&
                            object.text.starts_with(
                                tekst.tekst("gevecht_afwezig_politie", {0, 0, 0}).substr(0, 20)));
    EXPECT_TRUE(uitleg) << testing::leesBestand(dump);
    EXPECT_TRUE(scherm.beelden("images/gevecht.png").empty());
    EXPECT_EQ(testing::leesBestand(shot).substr(1, 3), "PNG");
}

INSTANTIATE_TEST_SUITE_P(Talen, VechtTaalTest, ::testing::Values("en", "nl"));

// --- a scripted server --------------------------------------------------------------------

std::string antwoord(const std::string& binnen) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><antwoord><status>ok</status>)" + binnen +
           "</antwoord>";
}

// A named opponent with one prostitute; the player with two, and a gun.
const char* const statusMetGevecht =
    "<plaats>1</plaats><gezondheid>30</gezondheid><aantalhoeren>2</aantalhoeren>"
    "<aantalwapens>1</aantalwapens><gevechtpolitie>0</gevechtpolitie>"
    "<gevechtnaam>Bolle Jan</gevechtnaam><gevechthoeren>1</gevechthoeren>"
    "<gevechtwapens>2</gevechtwapens><gevechtgezondheid>80</gevechtgezondheid>";

class GescriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.setDefaultReply(test::ScriptedReply::answer(200, antwoord("")));
        server.enqueue(test::ScriptedReply::answer(200, antwoord(statusMetGevecht))
                           .forBodyContaining("actie=status"));
        SpelOpties opties;
        opties.callAdres = server.url();
        spel = std::make_unique<TestSpel>(opties);
        scnGamescreen();
        ASSERT_TRUE(spel->draaiTotDat([] { return vechtStaat().open; }));
    }

    void status(const std::string& letters, int hoeren, int gezondheid) {
        server.enqueue(
            test::ScriptedReply::answer(
                200, antwoord("<geschiedenis>" + letters + "</geschiedenis><aantalhoeren>" +
                              std::to_string(hoeren) + "</aantalhoeren><aantalwapens>1" +
                              "</aantalwapens><gezondheid>" + std::to_string(gezondheid) +
                              "</gezondheid>"))
                .forBodyContaining("actie=gevechtstatus"));
    }

    std::size_t verzoeken(const std::string& actie) const {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            if (r.body.find("actie=" + actie + "&") != std::string::npos ||
                r.body.ends_with("actie=" + actie))
                ++n;
        return n;
    }

    test::ScriptedHttpServer server;
    std::unique_ptr<TestSpel> spel;
};

TEST_F(GescriptTest, TwoLettersSendTwoBulletsAtOnceTheFirstTakesTheLastProstitute) {
    VechtStaat& v = vechtStaat();
    ASSERT_EQ(v.vechtPicEigen.size(), 3u);
    const auto laatste = v.vechtPicEigen.back();
    const auto speler = v.vechtPicEigen.front();
    status("hs", 1, 22);
    ASSERT_TRUE(spel->draaiTotDat([&] { return !v.geschiedenis.empty(); }, 3000));
    EXPECT_EQ(spel->nu() / pollNaamMs, 1);
    EXPECT_EQ(spel->beelden("images/bullet.png").size(), 2u);
    EXPECT_EQ(spelStaat().aantalHoeren, 1);
    EXPECT_EQ(spelStaat().gezondheid, 22);
    // The panel follows when the bullets land.
    EXPECT_EQ(paneelStaat().strookGezondheid->text(), "30%");
    spel->draaiVoor(kogelVluchtMs + 40);
    EXPECT_TRUE(spel->beelden("images/bullet.png").empty());
    ASSERT_EQ(v.vechtPicEigen.size(), 2u);
    EXPECT_EQ(v.vechtPicEigen.front(), speler);
    EXPECT_EQ(std::count(v.vechtPicEigen.begin(), v.vechtPicEigen.end(), laatste), 0);
    EXPECT_EQ(paneelStaat().strookGezondheid->text(), "22%");
    EXPECT_EQ(paneelStaat().strookHoeren->text(), "1");
    EXPECT_FALSE(spel->alertOpen());
}

TEST_F(GescriptTest, AFatalAnswerWithoutAShotLetterStillBringsTheDeathAlert) {
    VechtStaat& v = vechtStaat();
    // An "Ok" alert of the player's own is open when the news comes: the death alert waits.
    spel->spel().state<Dobbelsteen>().worp = [] { return 99; };
    spel->tik(v.vechtKnopVlucht->x(), v.vechtKnopVlucht->y());
    spel->frame();
    ASSERT_TRUE(spel->toontSleutel("gevecht_nietgevlucht"));
    status("", 2, 0);
    ASSERT_TRUE(spel->draaiTotDat([&] { return spelStaat().gezondheid == 0; }, 3000));
    EXPECT_TRUE(v.afgelopen);
    EXPECT_TRUE(spel->toontSleutel("gevecht_nietgevlucht"));
    spel->tikOp("alert_ok");
    ASSERT_TRUE(spel->wachtOpTekst(
        spel->spel().lang.tekst("gevecht_tegenstanderwint", {"Bolle Jan"}), 1000));
    EXPECT_EQ(paneelStaat().strookGezondheid->text(), "0%");
    // The poll has stopped.
    const std::size_t polls = verzoeken("gevechtstatus");
    spel->draaiVoor(3 * pollNaamMs);
    EXPECT_EQ(verzoeken("gevechtstatus"), polls);

    server.enqueue(test::ScriptedReply::answer(200, antwoord("<spel>0</spel>"))
                       .forBodyContaining("actie=check"));
    spel->tikOp("alert_ok");
    ASSERT_TRUE(spel->draaiTotDat([] { return !vechtStaat().open; }, 3000));
    EXPECT_EQ(verzoeken("overleden"), 1u);
    ASSERT_TRUE(spel->draaiTotDat([&] { return verzoeken("check") == 1; }, 3000));
}

// The app comes back to an open fight screen (a phone's call, another app) and its poll
// finds the fight ended as left alone: the screen says what it cost, and Ok closes it and
// takes the figures it left from a status.
TEST_F(GescriptTest, APollThatFindsTheFightLeftAloneSaysWhatItCostAndCloses) {
    VechtStaat& v = vechtStaat();
    server.enqueue(
        test::ScriptedReply::answer(
            200, antwoord("<geschiedenis></geschiedenis><aantalhoeren>2</aantalhoeren>"
                          "<aantalwapens>1</aantalwapens><gezondheid>4</gezondheid>"
                          "<afwezig><afwezigtegen>Bolle Jan</afwezigtegen>"
                          "<afwezigleven>26</afwezigleven><afwezigcontant>700</afwezigcontant>"
                          "<afwezigdrugs>3</afwezigdrugs></afwezig>"))
            .forBodyContaining("actie=gevechtstatus"));
    const std::string uitleg =
        spel->spel().lang.tekst("gevecht_afwezig_naam", {"Bolle Jan", 26, 700, 3});
    ASSERT_TRUE(spel->wachtOpTekst(uitleg, 3000));
    EXPECT_TRUE(v.afgelopen);
    EXPECT_TRUE(spel->beelden("images/bullet.png").empty());
    EXPECT_EQ(paneelStaat().strookGezondheid->text(), "4%");
    const std::size_t polls = verzoeken("gevechtstatus");
    spel->draaiVoor(3 * pollNaamMs);
    EXPECT_EQ(verzoeken("gevechtstatus"), polls);

    server.enqueue(test::ScriptedReply::answer(
                       200, antwoord("<plaats>1</plaats><geldcontant>6300</geldcontant>"
                                     "<gezondheid>4</gezondheid><gevechtpolitie>0</gevechtpolitie>"
                                     "<gevechtnaam></gevechtnaam>"))
                       .forBodyContaining("actie=status"));
    spel->tikOp("alert_ok");
    ASSERT_TRUE(spel->draaiTotDat([] { return !vechtStaat().open; }, 3000));
    ASSERT_TRUE(spel->draaiTotDat([] { return spelStaat().geldContant == 6300; }, 3000));
    spel->draaiVoor(200);
    EXPECT_FALSE(gevechtLoopt());
    EXPECT_FALSE(spel->alertOpen());
    EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);
    EXPECT_EQ(paneelStaat().strookGezondheid->text(), "4%");
}

} // namespace
} // namespace sw::client
