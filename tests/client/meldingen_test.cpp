// What the player is told against the real game server on loopback, in both languages: a
// refusal because the game changed on another device brings the game as it is now (the
// fight screen, or the current figures) with a notice, and a trip's losses (the price
// event's line, the rival's take, the loan shark's men's collection) show on arrival.

#include "app_numbers/numbers.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/fight/vechtscherm.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "support/dump_lezer.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/proces.hpp"
#include "support/spel_stappen.hpp"
#include "support/test_spel.hpp"
#include "widgets/melding.hpp"
#include "widgets/wachtklok.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using testing::FrontServer;
using testing::TestSpel;
using testing::TijdelijkeMap;

// The texts of the notices on the screen, oldest first.
std::vector<std::string> meldingen() {
    std::vector<std::string> uit;
    for (const auto& regel : meldingStaat().regels) {
        for (const auto& blad : testing::bladeren(*regel)) {
            if (const auto tekst = std::dynamic_pointer_cast<Text>(blad))
                uit.push_back(tekst->text());
        }
    }
    return uit;
}

bool meldt(const std::string& tekst) {
    const auto alle = meldingen();
    return std::find(alle.begin(), alle.end(), tekst) != alle.end();
}

std::string lijst(const std::vector<std::string>& regels) {
    std::string uit;
    for (const auto& r : regels)
        uit += "[" + r + "] ";
    return uit;
}

// A game on the server with these rules, played in one language.
class MeldingTest : public ::testing::TestWithParam<std::string> {
  protected:
    void begin(const std::string& regels) {
        spel.reset();
        map = std::make_unique<TijdelijkeMap>();
        server = std::make_unique<FrontServer>(
            std::vector<std::string>{"--rules", testing::regelsBestand(regels).string()});
        testing::maakAccount(server->callAdres(), map->pad(), "Melder", "geheim1");
        spel =
            testing::startOpHoofdmenu(server->callAdres(), map->pad(), GetParam(), server->log());
        ASSERT_TRUE(spel);
        ASSERT_TRUE(testing::startSpel(*spel)) << server->log();
    }

    // Another device acts on the same game: a request through the same channel whose answer
    // this screen does not take in.
    void elders(Verzoek verzoek) {
        const auto root = testing::vraagServer(*spel, std::move(verzoek));
        closeWachtklok();
        ASSERT_TRUE(root) << server->log();
        EXPECT_EQ(root->childText(1), "ok");
    }

    // The game goes before its documents folder and its server.
    std::unique_ptr<FrontServer> server;
    std::unique_ptr<TijdelijkeMap> map;
    std::unique_ptr<TestSpel> spel;
};

INSTANTIATE_TEST_SUITE_P(Talen, MeldingTest, ::testing::Values("en", "nl"));

// The player's own actions, each refused because a fight began on another device.
struct Handeling {
    const char* naam;
    std::function<void(TestSpel&)> doe;
};

TEST_P(MeldingTest, AnActionRefusedForAFightElsewhereOpensThatFight) {
    const std::vector<Handeling> handelingen{
        {"a buy in the market",
         [](TestSpel& s) {
             ASSERT_TRUE(testing::openMarkt(s));
             const int drug = testing::betaalbareDrug();
             ASSERT_NE(drug, 0);
             ASSERT_TRUE(testing::koopMetToetsen(s, drug, {"1", "ok"}));
         }},
        {"a trip",
         [](TestSpel& s) {
             const int doel = spelStaat().plaats == 2 ? 3 : 2;
             const Vec2 p = testing::wijkPlek(doel);
             s.tik(p.x, p.y);
         }},
        {"a bicycle", [](TestSpel& s) { ASSERT_TRUE(testing::neemVervoer(s, 2)); }},
    };
    for (const Handeling& h : handelingen) {
        SCOPED_TRACE(h.naam);
        begin("always_named.toml");
        if (HasFatalFailure()) return;
        TestSpel& s = *spel;
        const int hier = spelStaat().plaats;
        const int daar = hier == 5 ? 6 : 5;
        elders({{"actie", "verplaats"}, {"naarwijk", daar}});
        elders({{"actie", "aangekomen"}});
        ASSERT_FALSE(vechtStaat().open);
        EXPECT_EQ(spelStaat().plaats, hier);

        h.doe(s);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s.draaiTotDat([] { return vechtStaat().open; })) << s.debug() << server->log();
        EXPECT_TRUE(overlayIsOpen("vecht"));
        EXPECT_FALSE(s.spel().hoofd.numpadAan);
        EXPECT_FALSE(s.spel().hoofd.wachtKlokAan);
        EXPECT_EQ(spelStaat().plaats, daar);
        EXPECT_FALSE(spelStaat().inGevechtMetNaam.empty());
        EXPECT_TRUE(meldt(s.t("melding_elders"))) << lijst(meldingen());
    }
}

// Refusals that do not say the game changed elsewhere leave the screen as it is, and a game
// changed elsewhere without a fight shows its figures in place.
TEST_P(MeldingTest, ARefusalForStaleFiguresShowsTheCurrentOnes) {
    begin("never_fight.toml");
    TestSpel& s = *spel;
    ASSERT_TRUE(testing::openMarkt(s));
    // The cheapest drug on sale, bought on another device with all the cash or until the
    // pocket is full, so that not one more unit fits either way.
    int drug = 0;
    long long prijs = 0;
    for (int i = 1; i <= aantalDrugs; ++i) {
        const long long p = leesGetal(marktStaat().rijen[i - 1].prijs->text()).value_or(0);
        if (p > 0 && (drug == 0 || p < prijs)) {
            drug = i;
            prijs = p;
        }
    }
    ASSERT_NE(drug, 0);
    const long long contant = spelStaat().geldContant;
    const long long stuks = std::min<long long>(contant / prijs, app_numbers::pocketSize(0));
    ASSERT_GT(stuks, 0);
    elders({{"actie", "koopdrugs"}, {"drugsnummer", drug}, {"aantal", stuks}});
    EXPECT_EQ(spelStaat().geldContant, contant);

    // The keypad still offers what the old cash paid for; the server says it is not there.
    ASSERT_TRUE(testing::koopMetToetsen(s, drug, {"1", "ok"}));
    testing::wachtTotRust(s);
    ASSERT_TRUE(s.draaiTotDat([&] { return spelStaat().geldContant == contant - stuks * prijs; }))
        << s.debug();
    EXPECT_EQ(marktStaat().rijen[static_cast<std::size_t>(drug - 1)].voorraad,
              std::to_string(stuks));
    EXPECT_TRUE(meldt(s.t("melding_elders"))) << lijst(meldingen());
    EXPECT_FALSE(vechtStaat().open);
    EXPECT_TRUE(gameScreenStaat().getoond);
    EXPECT_FALSE(s.spel().hoofd.wachtKlokAan);
}

// What a trip cost, on arrival, in the player's language.
TEST_P(MeldingTest, TheEventLineShowsOnArrival) {
    begin("always_event.toml");
    TestSpel& s = *spel;
    const int doel = spelStaat().plaats == 2 ? 3 : 2;
    ASSERT_TRUE(testing::reisNaar(s, doel));
    const auto regels = meldingen();
    ASSERT_EQ(regels.size(), 1U) << lijst(regels);
    // The line names a drug as this language names it, with the language's own words.
    const auto& namen = s.spel().constanten.drugsNamen;
    EXPECT_TRUE(std::any_of(namen.begin(), namen.end(), [&](const std::string& naam) {
        return regels[0].find(naam) != std::string::npos;
    })) << regels[0];
    const std::vector<std::string> woorden =
        GetParam() == "nl" ? std::vector<std::string>{"politie", "dealer", "Verslaafden"}
                           : std::vector<std::string>{"police", "dealer", "Addicts"};
    EXPECT_TRUE(std::any_of(woorden.begin(), woorden.end(), [&](const std::string& w) {
        return regels[0].find(w) != std::string::npos;
    })) << regels[0];
    // It fades on its own.
    s.draaiVoor(meldingDuurMs + 500);
    EXPECT_TRUE(meldingen().empty());
}

TEST_P(MeldingTest, TheRivalsTakeShowsWithHisName) {
    begin("always_named.toml");
    TestSpel& s = *spel;
    const long long voor = spelStaat().geldContant;
    const int doel = spelStaat().plaats == 2 ? 3 : 2;
    ASSERT_TRUE(testing::reisNaar(s, doel));
    ASSERT_TRUE(s.draaiTotDat([] { return vechtStaat().open; })) << server->log();
    const long long genomen = voor - spelStaat().geldContant;
    ASSERT_GT(genomen, 0);
    const std::string verwacht =
        s.spel().lang.tekst("melding_beroofd", {spelStaat().inGevechtMetNaam, genomen});
    EXPECT_TRUE(meldt(verwacht)) << verwacht << " among " << lijst(meldingen());
    // The notice lies over the fight screen, which it leaves to be played.
    EXPECT_TRUE(s.toont(verwacht));
}

TEST_P(MeldingTest, TheLoanSharksMenSayWhatTheyTookAndWhatIsOwed) {
    begin("always_enforcers.toml");
    TestSpel& s = *spel;
    const long long voor = spelStaat().geldContant;
    ASSERT_GT(voor, 0);
    const int doel = spelStaat().plaats == 2 ? 3 : 2;
    ASSERT_TRUE(testing::reisNaar(s, doel));
    const auto status = testing::serverStatus(s);
    ASSERT_TRUE(status);
    const long long schuld = leesGetal(*status, "lening").value_or(-1);
    const long long genomen = voor - leesGetal(*status, "geldcontant").value_or(0);
    // The new game's cash does not pay the debt with the men's fee: they take it all and
    // fight for the rest.
    EXPECT_EQ(genomen, voor);
    ASSERT_GT(schuld, 0);
    const std::string verwacht = s.spel().lang.tekst("melding_mannen", {genomen, schuld});
    EXPECT_TRUE(meldt(verwacht)) << verwacht << " among " << lijst(meldingen());
    EXPECT_TRUE(vechtStaat().open);
}

TEST_P(MeldingTest, TheMenWhoCollectABigDebtSayWhatTheirBeatingCost) {
    begin("enforcers_beat.toml");
    TestSpel& s = *spel;
    const long long voor = spelStaat().geldContant;
    const int gezond = spelStaat().gezondheid;
    const int doel = spelStaat().plaats == 2 ? 3 : 2;
    ASSERT_TRUE(testing::reisNaar(s, doel));
    const auto status = testing::serverStatus(s);
    ASSERT_TRUE(status);
    EXPECT_EQ(leesGetal(*status, "lening"), 0);
    const long long genomen = voor - leesGetal(*status, "geldcontant").value_or(0);
    const long long klappen = gezond - leesGetal(*status, "gezondheid").value_or(gezond);
    ASSERT_GT(klappen, 0);
    for (const std::string& verwacht : {s.spel().lang.tekst("melding_mannenbetaald", {genomen}),
                                        s.spel().lang.tekst("melding_mannenklappen", {klappen})})
        EXPECT_TRUE(meldt(verwacht)) << verwacht << " among " << lijst(meldingen());
    EXPECT_FALSE(vechtStaat().open);
}

// The real program at the browser test's phone size, in both languages: a trip that meets a
// price event and a rival shows both notices over the fight screen, and one that meets the
// loan shark's men shows theirs, each on the screen and readable, in the dump and the
// screenshot. STRAATWAARDE_MELDINGEN_MAP keeps the pictures.
TEST_P(MeldingTest, TheNoticesShowInTheRealProgramOnAPhone) {
    const int w = 844;
    const int h = 390;
    const bool nl = GetParam() == "nl";
    struct Geval {
        const char* naam;
        const char* regels;
        // How each expected notice begins or what it holds.
        std::vector<std::vector<std::string>> meldingen;
    };
    const std::vector<std::string> bericht =
        nl ? std::vector<std::string>{"De politie", "Een dealer", "Verslaafden"}
           : std::vector<std::string>{"The police", "A dealer", "Addicts"};
    const std::vector<Geval> gevallen{
        {"robbery",
         "always_named_event.toml",
         {bericht, {nl ? " heeft je € " : " robbed you of $ "}}},
        {"collection",
         "always_enforcers.toml",
         {{nl ? "De mannen van de woekeraar pakten je € " : "The loan shark's men took $ "}}},
    };
    for (const Geval& geval : gevallen) {
        SCOPED_TRACE(geval.naam);
        spel.reset();
        map = std::make_unique<TijdelijkeMap>();
        server = std::make_unique<FrontServer>(
            std::vector<std::string>{"--rules", testing::regelsBestand(geval.regels).string()});
        testing::maakAccount(server->callAdres(), map->pad(), "Foto", "geheim1");
        // A running game without the tour, and where a trip goes and how long it takes.
        Vec2 doelPlek;
        long long reistijd = 0;
        {
            testing::SpelOpties opties = testing::frontOpties(server->callAdres(), map->pad());
            opties.breedte = w;
            opties.hoogte = h;
            TestSpel s(opties);
            ASSERT_TRUE(testing::wachtOpHoofdmenu(s)) << s.debug();
            ASSERT_TRUE(testing::startSpel(s));
            const int doel = spelStaat().plaats == 2 ? 3 : 2;
            doelPlek = testing::wijkPlek(doel);
            reistijd = berekenSnelheid(spelStaat().huidigePlaats, plaatsSleutel(doel));
        }

        TijdelijkeMap eigen;
        const char* bewaar = std::getenv("STRAATWAARDE_MELDINGEN_MAP");
        const std::filesystem::path uit = bewaar ? std::filesystem::path(bewaar) : eigen.pad();
        std::filesystem::create_directories(uit);
        const auto bestand = [&](const std::string& scherm, const char* soort) {
            return (uit / (GetParam() + "-" + geval.naam + "-" + scherm + soort)).string();
        };
        std::ostringstream script;
        const auto vastleggen = [&](long long ms, const std::string& scherm) {
            script << ms << " dump " << bestand(scherm, ".json") << "\n"
                   << ms << " shot " << bestand(scherm, ".png") << "\n";
        };
        // The splash takes 7.5 s; then the stored login and the menu with Continue. The
        // market first, for a look at its headers; then the trip.
        const float zijde = h / 12.0f;
        script << "9100 tap " << w / 2 << " " << 0.35f * h << "\n";
        script << "12100 tap " << 0.97f * w << " " << 0.15f * h << "\n";
        vastleggen(12900, "market");
        script << "13000 tap " << 0.5f * w + 40 + 0.75f * zijde << " " << 0.75f * zijde << "\n";
        script << "13800 tap " << doelPlek.x << " " << doelPlek.y << "\n";
        const long long aankomst = 13800 + reistijd + 1500;
        vastleggen(aankomst, "arrival");
        script << aankomst + 100 << " quit\n";
        const auto scriptBestand = eigen.pad() / "script.txt";
        std::ofstream(scriptBestand) << script.str();

        const auto uitvoer =
            testing::voerUit(testing::testBin() / "straatwaarde",
                             {"--headless", "--size", std::to_string(w) + "x" + std::to_string(h),
                              "--data-dir", map->pad().string(), "--server", server->callAdres(),
                              "--script", scriptBestand.string()},
                             {{"LANG", nl ? "nl_NL.UTF-8" : "en_GB.UTF-8"}}, 60);
        ASSERT_EQ(uitvoer.code, 0) << uitvoer.fouten;
        ASSERT_TRUE(std::filesystem::exists(bestand("market", ".png")));
        ASSERT_TRUE(std::filesystem::exists(bestand("arrival", ".png")));

        // The notices over the fight, each once, on the screen and readable.
        const testing::Dump dump =
            testing::leesDump(testing::leesBestand(bestand("arrival", ".json")));
        EXPECT_FALSE(dump.beelden("images/gevecht.png").empty()) << "no fight screen";
        std::vector<int> gezien(geval.meldingen.size(), 0);
        for (const auto& o : dump.objects) {
            if (o.kind != "text" || !o.visible || o.alpha <= 0.0) continue;
            for (std::size_t m = 0; m < geval.meldingen.size(); ++m) {
                const auto& stukken = geval.meldingen[m];
                if (std::none_of(stukken.begin(), stukken.end(), [&](const std::string& stuk) {
                        return o.text.find(stuk) != std::string::npos;
                    }))
                    continue;
                ++gezien[m];
                EXPECT_GE(o.x - o.w / 2, 0.0) << o.text;
                EXPECT_LE(o.x + o.w / 2, w) << o.text;
                EXPECT_GE(o.y - o.h / 2, 0.0) << o.text;
                EXPECT_LE(o.y + o.h / 2, h) << o.text;
                // Readable on the phone: at least ten pixels tall.
                EXPECT_GE(o.h, 10.0) << o.text;
            }
        }
        for (std::size_t m = 0; m < gezien.size(); ++m)
            EXPECT_EQ(gezien[m], 1) << "notice " << geval.meldingen[m].front();
    }
}

} // namespace
} // namespace sw::client
