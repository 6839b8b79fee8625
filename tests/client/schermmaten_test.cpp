// The game fills any landscape screen a phone reports, from 16:10 to 20:9 and beyond: at each
// size the real program runs headless against the real server, with its real fonts, and
// dumps and draws the main screens (the menu, the game screen closed, the market with the
// keypad, the status panel open); no control (button, sprite, the text on it) in the dumps
// lies off the screen. STRAATWAARDE_SCHERMMATEN_MAP keeps the pictures in that folder.

#include "getal.hpp"
#include "net/xml_tree.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "support/dump_lezer.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/proces.hpp"
#include "support/schermmaten.hpp"
#include "support/spel_stappen.hpp"
#include "support/test_spel.hpp"
#include "widgets/numpad.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace sw::client {
namespace {

using testing::DumpObject;
using testing::FrontServer;
using testing::Maat;
using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

// No controls: the backdrop covers the screen by its width and is cut off at the bottom, and
// the panels' backgrounds are parked half off the screen by design, a strip showing.
bool magDeelsErbuiten(const DumpObject& o) {
    return o.image == "images/background.png" || o.image == "images/menu.png";
}

// The objects of a dumped screen that lie (partly) off it: visible, not transparent, and a
// control or its text.
std::vector<std::string> erbuiten(const std::filesystem::path& bestand, const std::string& scherm) {
    const std::string json = testing::leesBestand(bestand);
    if (json.empty()) return {scherm + ": no dump"};
    const testing::Dump dump = testing::leesDump(json);
    std::vector<std::string> buiten;
    for (const DumpObject& o : dump.objects) {
        if (!o.visible || o.alpha <= 0.0 || magDeelsErbuiten(o)) continue;
        if (o.kind != "sprite" && o.kind != "text" && o.kind != "image") continue;
        // A quarter turn swaps the box's sides.
        const bool gedraaid = std::fmod(std::abs(o.rotation), 180.0) > 45.0 &&
                              std::fmod(std::abs(o.rotation), 180.0) < 135.0;
        const double w = gedraaid ? o.h : o.w;
        const double h = gedraaid ? o.w : o.h;
        const double marge = 1.0;
        if (o.x - w / 2 < -marge || o.x + w / 2 > dump.screenW + marge || o.y - h / 2 < -marge ||
            o.y + h / 2 > dump.screenH + marge) {
            std::ostringstream regel;
            regel << scherm << ": " << o.kind << " " << (o.image.empty() ? o.text : o.image)
                  << " at " << o.x << "," << o.y << " size " << w << "x" << h;
            buiten.push_back(regel.str());
        }
    }
    return buiten;
}

class SchermmatenTest : public ::testing::TestWithParam<Maat> {};

INSTANTIATE_TEST_SUITE_P(Telefoons, SchermmatenTest, testing::telefoonMaten(), testing::maatNaam);

TEST_P(SchermmatenTest, NoControlOfTheMainScreensLiesOffTheScreen) {
    const float w = static_cast<float>(GetParam().w);
    const float h = static_cast<float>(GetParam().h);
    FrontServer server{{"--rules", testing::regelsBestand("never_fight.toml").string()}};
    TijdelijkeMap map;
    testing::maakAccount(server.callAdres(), map.pad(), "Maat", "geheim1");
    // A running game without the tour, and a drug the cash pays for where it stands.
    int drug = 0;
    {
        TestSpel spel(testing::frontOpties(server.callAdres(), map.pad()));
        ASSERT_TRUE(testing::wachtOpHoofdmenu(spel)) << spel.debug();
        ASSERT_TRUE(testing::startSpel(spel));
        drug = testing::betaalbareDrug();
    }
    ASSERT_NE(drug, 0);

    TijdelijkeMap eigen;
    const char* bewaar = std::getenv("STRAATWAARDE_SCHERMMATEN_MAP");
    const std::filesystem::path uit = bewaar ? std::filesystem::path(bewaar) : eigen.pad();
    std::filesystem::create_directories(uit);
    const std::string naam = std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
    const auto bestand = [&](const std::string& scherm, const char* soort) {
        return (uit / (naam + "-" + scherm + soort)).string();
    };
    // The keypad's cancel key, where its layout puts it.
    Vec2 annuleren;
    for (const ToetsPlek& plek : keyLoc()) {
        if (plek.index == 40) annuleren = {w / 2 + plek.kolom * w / 16, h / 2 + plek.rij * w / 16};
    }
    const float zijde = h / 12.0f;
    std::ostringstream script;
    const auto vastleggen = [&](int ms, const std::string& scherm) {
        script << ms << " dump " << bestand(scherm, ".json") << "\n"
               << ms << " shot " << bestand(scherm, ".png") << "\n";
    };
    // The splash takes 7.5 s; then the stored login and the menu with Continue.
    vastleggen(9000, "menu");
    script << "9100 tap " << w / 2 << " " << 0.35f * h << "\n";
    vastleggen(12000, "gamescreen");
    script << "12100 tap " << 0.97f * w << " " << 0.15f * h << "\n";
    script << "12800 tap " << 0.5f * w + 40 + 0.16f * w << " " << (drug + 3.0f) / 16.0f * h << "\n";
    vastleggen(13500, "keypad");
    script << "13600 tap " << annuleren.x << " " << annuleren.y << "\n";
    script << "14200 tap " << 0.5f * w + 40 + 0.75f * zijde << " " << 0.75f * zijde << "\n";
    script << "15000 tap " << 0.05f * w << " " << 0.3f * h << "\n";
    vastleggen(16000, "statuspanel");
    script << "16100 quit\n";
    const auto scriptBestand = eigen.pad() / "script.txt";
    std::ofstream(scriptBestand) << script.str();

    const auto uitvoer =
        testing::voerUit(testing::testBin() / "straatwaarde",
                         {"--headless", "--size", naam, "--data-dir", map.pad().string(),
                          "--server", server.callAdres(), "--script", scriptBestand.string()},
                         {{"LANG", "en_GB.UTF-8"}}, 60);
    ASSERT_EQ(uitvoer.code, 0) << uitvoer.fouten;

    std::vector<std::string> buiten;
    for (const char* scherm : {"menu", "gamescreen", "keypad", "statuspanel"}) {
        ASSERT_TRUE(std::filesystem::exists(bestand(scherm, ".png"))) << scherm;
        for (const auto& regel : erbuiten(bestand(scherm, ".json"), scherm))
            buiten.push_back(regel);
    }
    // Each screen is the one it should be.
    const auto bevat = [&](const char* scherm, const char* pad) {
        return !testing::leesDump(testing::leesBestand(bestand(scherm, ".json")))
                    .beelden(pad)
                    .empty();
    };
    EXPECT_TRUE(bevat("menu", "images/knopleeg.png"));
    EXPECT_TRUE(bevat("keypad", "images/knoppen/annuleren.png"));
    EXPECT_FALSE(bevat("statuspanel", "images/knoppen/annuleren.png"));

    std::ostringstream lijst;
    for (const auto& regel : buiten)
        lijst << "\n  " << regel;
    EXPECT_TRUE(buiten.empty()) << "off the screen:" << lijst.str();
}

// A row of the market, left to right: name, +, price, pocket, -. With the dearest price the
// server rolls and the fullest pocket, each lies within its column with a gap to the next.
TEST_P(SchermmatenTest, MarketColumnsKeepAGapWithTheLongestFigures) {
    FrontServer server{{"--rules", testing::regelsBestand("never_fight.toml").string()}};
    TijdelijkeMap map;
    testing::maakAccount(server.callAdres(), map.pad(), "Kolom", "geheim1");
    SpelOpties opties = testing::frontOpties(server.callAdres(), map.pad());
    opties.breedte = GetParam().w;
    opties.hoogte = GetParam().h;
    TestSpel spel(opties);
    ASSERT_TRUE(testing::wachtOpHoofdmenu(spel)) << spel.debug();
    ASSERT_TRUE(testing::startSpel(spel));

    std::string prijzen;
    std::string zakken;
    for (int i = 0; i < aantalDrugs; ++i) {
        prijzen += "<p>30000</p>";
        zakken += "<v>120</v>";
    }
    const auto antwoord =
        net::parseXml("<a><status>ok</status><drugs><prijzen>" + prijzen + "</prijzen><voorraad>" +
                      zakken + "</voorraad><betaald>" + prijzen + "</betaald></drugs></a>");
    ASSERT_TRUE(antwoord);
    updateDrugsPrijzen(*antwoord);
    spel.frame();

    // All of a row lies in the market's group, unturned: its own boxes compare.
    const auto vak = [](const std::shared_ptr<Object>& o) -> std::pair<double, double> {
        const double w = o->width() * std::abs(o->xScale());
        const double links = o->x() - o->anchorX() * w;
        return {links, links + w};
    };
    // A few pixels at the least, and more on a larger screen.
    const double gat = GetParam().h / 200.0;
    for (int drug = 1; drug <= aantalDrugs; ++drug) {
        const MarktRij& r = marktStaat().rijen[static_cast<std::size_t>(drug - 1)];
        ASSERT_EQ(r.inZak->text(), "120 @ 30000");
        const std::vector<std::pair<std::string, std::shared_ptr<Object>>> rij{
            {"name", r.naam},
            {"+", r.koopKnop},
            {"price", r.prijs},
            {"pocket", r.inZak},
            {"-", r.verkoopKnop}};
        for (std::size_t i = 1; i < rij.size(); ++i) {
            const auto [_, rechts] = vak(rij[i - 1].second);
            const auto [links, __] = vak(rij[i].second);
            EXPECT_GE(links - rechts, gat)
                << "drug " << drug << ": " << rij[i - 1].first << " runs into " << rij[i].first;
        }
    }
}

// The market's headers: Buy and Sell over their buttons, Price and In pocket over their
// columns. In both languages no two of them, nor the district sign, run into each other, each
// stays within the panel, and the buttons' headers keep their size (a long word such as
// "Verkoop" takes the room above the other headers, not only its button's width).
// Every size of the screen-size test, and the browser test's phone (844 x 390 CSS pixels).
class MarktKopTest : public ::testing::TestWithParam<Maat> {};

INSTANTIATE_TEST_SUITE_P(Telefoons, MarktKopTest,
                         ::testing::Values(Maat{1920, 1080}, Maat{2400, 1080}, Maat{2960, 1440},
                                           Maat{1280, 800}, Maat{1280, 720}, Maat{1024, 768},
                                           Maat{844, 390}),
                         testing::maatNaam);

TEST_P(MarktKopTest, MarketHeadersKeepTheirSizeAndAGap) {
    FrontServer server{{"--rules", testing::regelsBestand("never_fight.toml").string()}};
    TijdelijkeMap map;
    testing::maakAccount(server.callAdres(), map.pad(), "Kop", "geheim1");
    for (const std::string taal : {"en", "nl"}) {
        SCOPED_TRACE(taal);
        SpelOpties opties = testing::frontOpties(server.callAdres(), map.pad());
        opties.breedte = GetParam().w;
        opties.hoogte = GetParam().h;
        opties.taal = taal;
        TestSpel spel(opties);
        ASSERT_TRUE(testing::wachtOpHoofdmenu(spel)) << spel.debug();
        ASSERT_TRUE(testing::startSpel(spel, taal != "en"));
        ASSERT_TRUE(testing::openMarkt(spel));

        // The boxes in the market's group, unturned.
        struct Vak {
            std::string naam;
            double links, rechts, boven, onder;
        };
        const auto vak = [](const std::string& naam, const Object& o) {
            const double w = o.width() * std::abs(o.xScale());
            const double h = o.height() * std::abs(o.yScale());
            const double links = o.x() - o.anchorX() * w;
            const double boven = o.y() - o.anchorY() * h;
            return Vak{naam, links, links + w, boven, boven + h};
        };
        const double gat = GetParam().h / 200.0;
        std::vector<Vak> vakken;
        std::vector<std::shared_ptr<Text>> knopKoppen;
        for (const char* sleutel :
             {"menurechts_kopen", "menurechts_prijs", "menurechts_inzak", "menurechts_verkopen"}) {
            const auto gevonden = spel.teksten(spel.t(sleutel));
            ASSERT_EQ(gevonden.size(), 1U) << sleutel;
            vakken.push_back(vak(sleutel, *gevonden.front()));
            if (std::string_view(sleutel) == "menurechts_kopen" ||
                std::string_view(sleutel) == "menurechts_verkopen")
                knopKoppen.push_back(gevonden.front());
        }
        const auto bord = marktStaat().borden[static_cast<std::size_t>(spelStaat().plaats - 1)];
        ASSERT_TRUE(bord);
        vakken.push_back(vak("the district sign", *bord));

        // Boxes that share any height keep a gap side by side; others a gap above or below.
        for (std::size_t i = 0; i < vakken.size(); ++i) {
            for (std::size_t k = i + 1; k < vakken.size(); ++k) {
                const Vak& a = vakken[i];
                const Vak& b = vakken[k];
                const double naast = std::max(b.links - a.rechts, a.links - b.rechts);
                const double onder = std::max(b.boven - a.onder, a.boven - b.onder);
                EXPECT_GE(std::max(naast, onder), gat) << a.naam << " runs into " << b.naam;
            }
        }
        // The panel's content starts 40 pixels right of the middle and ends at the edge.
        const double paneel = GetParam().w - (GetParam().w / 2.0 + 40.0);
        for (const Vak& v : vakken) {
            EXPECT_GE(v.links, 0.0) << v.naam;
            EXPECT_LE(v.rechts, paneel) << v.naam;
        }
        for (const auto& kop : knopKoppen)
            EXPECT_FLOAT_EQ(kop->xScale(), 1.0f) << kop->text() << " shrunk";
    }
}

} // namespace
} // namespace sw::client
