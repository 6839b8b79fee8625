// The guided tour against the real game server on loopback, played the way a new player does:
// tapping Next, answering the question and touching where the loan shark's hand points. The
// whole tour with Yes, the answer No, the back key at several moments, touches on controls
// that the step does not open, a touch on the station before its pointer came, and the skip
// of the second trip. A scripted server pins a trip that fails at step 5. Each flow runs in
// English and in Dutch. The schedule and the typewriter are pinned as pure functions.

#include "display/screen_box.hpp"
#include "getal.hpp"
#include "lagen.hpp"
#include "net.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/places/bank.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "scn_gamescreen/tutorial/driver.hpp"
#include "scn_gamescreen/tutorial/stappen.hpp"
#include "scripted_http_server.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/instellingen.hpp"
#include "support/schermmaten.hpp"
#include "support/test_spel.hpp"
#include "translations.hpp"
#include "widgets/numpad.hpp"

#include <arpa/inet.h>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace sw::client {
namespace {

using testing::FrontServer;
using testing::instelling;
using testing::Maat;
using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

// --- the schedule and the typewriter ---------------------------------------------------------

TEST(TutorialSchema, LinesStartAfterTheBytesBeforeThemAndTheirOffsets) {
    const IntroSchema s = introSchema({21, 20, 23, 21, 30}, 10, {300, 1300, 1500, 2500}, 3500);
    EXPECT_EQ(s.regelStarts, (std::vector<Ms>{10, 510, 1710, 2140, 3350}));
    ASSERT_TRUE(s.sluiten);
    EXPECT_EQ(*s.sluiten, 4650);
    // A stage without a closing event, and one of a single line.
    EXPECT_FALSE(introSchema({30, 20}, 10, {500}, std::nullopt).sluiten);
    EXPECT_EQ(*introSchema({31}, 10, {}, 500).sluiten, 810);
}

TEST(TutorialSchema, ATickInsideACharacterOfSeveralBytesShowsNoHalfOfIt) {
    // "één" is 3 + 2 bytes: é (2), é (2), n (1).
    const std::string een = "\xC3\xA9\xC3\xA9n";
    const std::vector<std::string> verwacht{"", "", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9\xC3\xA9",
                                            een};
    for (std::size_t bytes = 0; bytes <= een.size(); ++bytes)
        EXPECT_EQ(getypteTekst(een, bytes), verwacht[bytes]) << bytes;
    // The euro sign is three bytes; a four-byte character too.
    EXPECT_EQ(getypteTekst("\xE2\x82\xAC 5", 2), "");
    EXPECT_EQ(getypteTekst("\xE2\x82\xAC 5", 3), "\xE2\x82\xAC");
    EXPECT_EQ(getypteTekst("a\xF0\x9F\x98\x80", 4), "a");
    EXPECT_EQ(getypteTekst("abc", 99), "abc");
}

// Every line of the tour is one line of 7 to 47 characters in both languages, the greeting
// too for the shortest and the longest name the server takes.
TEST(TutorialTeksten, EveryLineHasSevenToFortySevenCharacters) {
    const std::vector<std::pair<char, int>> stadia{
        {'A', 6}, {'B', 5}, {'C', 5}, {'D', 3}, {'E', 7}, {'F', 3}, {'G', 5}, {'H', 5}, {'I', 2},
        {'J', 4}, {'K', 4}, {'L', 3}, {'M', 4}, {'N', 1}, {'O', 4}, {'P', 5}, {'Q', 3}, {'R', 4},
        {'S', 3}, {'T', 4}, {'U', 4}, {'V', 5}, {'W', 4}, {'X', 5}, {'Y', 3}};
    const auto tekens = [](const std::string& s) {
        std::size_t n = 0;
        for (const unsigned char c : s)
            n += (c & 0xC0) != 0x80;
        return n;
    };
    for (const char* code : {"en", "nl"}) {
        const Lang taal = maakLang(code);
        for (const auto& [letter, aantal] : stadia) {
            for (int i = 0; i < aantal; ++i) {
                const std::string sleutel =
                    std::string("intro") + letter + "_" + static_cast<char>('a' + i);
                for (const std::string& naam : {std::string("Bob"), std::string(32, 'W')}) {
                    const std::string tekst =
                        sleutel == "introA_a" ? taal.tekst(sleutel, {naam}) : taal.tekst(sleutel);
                    EXPECT_GE(tekens(tekst), 7u) << code << " " << sleutel;
                    EXPECT_LE(tekens(tekst), introMaxTekens) << code << " " << sleutel;
                    EXPECT_EQ(tekst.find('\n'), std::string::npos) << code << " " << sleutel;
                }
            }
        }
        EXPECT_NE(taal.tekst("introA_a", {"Bob"}).find("Bob"), std::string::npos);
    }
}

// --- the tour against the real server ----------------------------------------------------

// The server's count of answered requests of one action, from its /metrics page.
int verzoekenVan(std::uint16_t poort, const std::string& actie) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_port = htons(poort);
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string antwoord;
    if (connect(fd, reinterpret_cast<sockaddr*>(&adres), sizeof adres) == 0) {
        const std::string vraag =
            "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (write(fd, vraag.data(), vraag.size()) == static_cast<ssize_t>(vraag.size())) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = read(fd, buffer, sizeof buffer)) > 0)
                antwoord.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    int totaal = 0;
    const std::string sleutel = "action=\"" + actie + "\"";
    for (std::size_t pos = antwoord.find(sleutel); pos != std::string::npos;
         pos = antwoord.find(sleutel, pos + 1)) {
        const std::size_t eind = antwoord.find('\n', pos);
        const std::size_t spatie = antwoord.rfind(' ', eind);
        totaal += std::stoi(antwoord.substr(spatie + 1, eind - spatie - 1));
    }
    return totaal;
}

// The hand pointer's picture in fractions of its width and height: where it is opaque (the
// finger, the fist, the cuff). The rest of its box is clear and hides nothing.
const std::array<Bounds, 3> handDelen{Bounds{0.42f, 0.36f, 0.58f, 0.22f},
                                      Bounds{0.17f, 0.21f, 0.44f, 0.70f},
                                      Bounds{0.02f, 0.23f, 0.16f, 0.64f}};

// Points of the opaque parts of the hand pointer, on the screen.
std::vector<Vec2> handPunten(const Image& hand) {
    const Affine wereld = hand.worldTransform();
    std::vector<Vec2> punten;
    constexpr int stappen = 12;
    for (const Bounds& deel : handDelen) {
        for (int i = 0; i <= stappen; ++i) {
            for (int j = 0; j <= stappen; ++j) {
                const float u = deel.left + deel.width * static_cast<float>(i) / stappen;
                const float v = deel.top + deel.height * static_cast<float>(j) / stappen;
                punten.push_back(wereld.apply(
                    {(u - hand.anchorX()) * hand.width(), (v - hand.anchorY()) * hand.height()}));
            }
        }
    }
    return punten;
}

// The middle of a box, `deel` of its width and height: a key's caption, a text's letters.
Bounds midden(const Bounds& b, float deel) {
    return {b.left + b.width * (1.0f - deel) / 2.0f, b.top + b.height * (1.0f - deel) / 2.0f,
            b.width * deel, b.height * deel};
}

class TourBasis : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::maakAccount(server.callAdres(), map.pad(), "Tourist", "geheim1");
    }

    std::unique_ptr<TestSpel> lancering() {
        SpelOpties opties = testing::frontOpties(server.callAdres(), map.pad());
        opties.taal = taal;
        opties.breedte = maat.w;
        opties.hoogte = maat.h;
        auto spel = std::make_unique<TestSpel>(opties);
        EXPECT_TRUE(testing::wachtOpHoofdmenu(*spel)) << spel->debug() << server.log();
        return spel;
    }

    // --- where the hand stands -------------------------------------------------------------

    // The hand lies inside the screen, and none of it covers the middle of what it points at
    // nor the texts that go with it. What differs is kept in handFouten.
    void bekijkHand(TestSpel& spel, const std::string& waar, const Bounds& doel,
                    const std::vector<std::shared_ptr<Text>>& teksten = {}) {
        const auto& hand = tutorialStaat().handPointer;
        if (!hand) {
            handFouten.push_back(waar + ": no hand");
            return;
        }
        // What is drawn of it: the clear corners of its box may reach past the edge.
        const std::vector<Vec2> punten = handPunten(*hand);
        const Bounds scherm{-1.0f, -1.0f, spel.w() + 2.0f, spel.h() + 2.0f};
        for (const Vec2 punt : punten) {
            if (!scherm.contains(punt)) {
                std::ostringstream regel;
                regel << waar << ": the hand reaches " << punt.x << "," << punt.y
                      << ", off the screen";
                handFouten.push_back(regel.str());
                break;
            }
        }
        std::vector<std::pair<std::string, Bounds>> vrij{{"its target", midden(doel, 0.4f)}};
        for (const auto& tekst : teksten)
            if (tekst) vrij.emplace_back("\"" + tekst->text() + "\"", screenBox(*tekst).aabb);
        for (const Vec2 punt : punten) {
            for (auto it = vrij.begin(); it != vrij.end();) {
                if (it->second.contains(punt)) {
                    std::ostringstream regel;
                    regel << waar << ": the hand covers " << it->first << " at " << punt.x << ","
                          << punt.y << " (its middle " << it->second.left << "," << it->second.top
                          << " " << it->second.width << "x" << it->second.height << ")";
                    handFouten.push_back(regel.str());
                    it = vrij.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    // The smallest control under a point (its box), or none when only a large one is there
    // (the map, a panel).
    std::optional<Bounds> controleOnder(TestSpel& spel, Vec2 punt) {
        std::optional<Bounds> beste;
        for (const auto& o : testing::bladeren(spel.engine().stage())) {
            if (!o || o == tutorialStaat().handPointer || !o->takesTouches()) continue;
            // The map's touch blocks are seen by nobody.
            if (screenBox(*o).alpha < 0.05f) continue;
            const Bounds b = screenBox(*o).aabb;
            if (!b.contains(punt) || b.width * b.height > 0.05f * spel.w() * spel.h()) continue;
            if (!beste || b.width * b.height < beste->width * beste->height) beste = b;
        }
        return beste;
    }

    // A launch that starts a new game and waits until the game screen shows.
    std::unique_ptr<TestSpel> nieuwSpel() {
        auto spel = lancering();
        spel->tikOp("hoofdmenu_nieuwspel");
        EXPECT_TRUE(spel->draaiTotDat([] { return gameScreenStaat().getoond; }, 15'000))
            << spel->debug() << server.log();
        return spel;
    }

    // --- what the player sees and does -----------------------------------------------------

    bool wachtOpStap(TestSpel& spel, int stap, Ms grens = 30'000) {
        return spel.draaiTotDat([&] { return spel.spel().hoofd.introStap == stap; }, grens);
    }

    // Waits until the stage's first line has been typed in full.
    bool wachtOpStadium(TestSpel& spel, const std::string& sleutel, Ms grens = 30'000) {
        return spel.wachtOp(sleutel, grens);
    }

    // Every line of the stage on the screen stands inside the loan shark's panel.
    void regelsInHetPaneel(TestSpel& spel, const std::string& waar) {
        spel.draaiVoor(introTweenMs);
        const TutorialStaat& t = tutorialStaat();
        ASSERT_TRUE(t.introBack) << waar;
        const Bounds paneel = screenBox(*t.introBack).aabb;
        for (const auto& regel : t.regels) {
            const Bounds r = screenBox(*regel).aabb;
            EXPECT_GE(r.left, paneel.left) << waar << ": " << regel->text();
            EXPECT_LE(r.right(), paneel.right()) << waar << ": " << regel->text();
            EXPECT_GE(r.top, paneel.top) << waar << ": " << regel->text();
            EXPECT_LE(r.bottom(), paneel.bottom()) << waar << ": " << regel->text();
        }
    }

    // Waits for a button label of the tour and taps it.
    void tikKnop(TestSpel& spel, const std::string& sleutel) {
        ASSERT_TRUE(spel.wachtOp(sleutel, 30'000)) << sleutel;
        spel.tikOp(sleutel);
    }

    void volgende(TestSpel& spel) { tikKnop(spel, "introButton_volgende"); }

    // Waits for the hand pointer and taps where it points.
    void volgHand(TestSpel& spel) {
        ASSERT_TRUE(spel.draaiTotDat([] { return handPointerDoel().has_value(); }, 30'000));
        const Vec2 doel = *handPointerDoel();
        if (handBekijken) {
            // The hand's tween or the panel's slide has ended.
            spel.draaiVoor(400);
            const std::string waar = "step " + std::to_string(spel.spel().hoofd.introStap);
            std::vector<std::shared_ptr<Text>> teksten;
            // At the drug's + its name and its price stay readable.
            if (spel.spel().hoofd.introStap == 2)
                teksten = {marktStaat().rijen[10].naam, marktStaat().rijen[10].prijs};
            const auto controle = controleOnder(spel, doel);
            if (controle) {
                bekijkHand(spel, waar, *controle, teksten);
            } else {
                bekijkHand(spel, waar, Bounds{doel.x, doel.y, 0.0f, 0.0f}, teksten);
            }
        }
        spel.tik(doel.x, doel.y);
        spel.frame();
    }

    // The keypad's key at column and row pitches from the centre, where the hand points at it.
    void tikToetsBijHand(TestSpel& spel, float kolom, float rij) {
        const float p = spel.spel().constanten.numpWH;
        const Vec2 toets{spel.w() / 2.0f + kolom * p, spel.h() / 2.0f + rij * p};
        const auto vinger = handPointerDoel();
        ASSERT_TRUE(vinger);
        EXPECT_LT(std::hypot(vinger->x - toets.x, vinger->y - toets.y), 2.5f * p);
        if (handBekijken) {
            // The row above the digits holds the wide keys.
            const float breed = rij == -1.0f ? 1.5f : 1.0f;
            bekijkHand(
                spel, "keypad key at " + std::to_string(kolom) + "," + std::to_string(rij),
                {toets.x - 0.45f * p * breed, toets.y - 0.45f * p, 0.9f * p * breed, 0.9f * p});
        }
        spel.tik(toets.x, toets.y);
        spel.frame();
    }

    Vec2 marktTab(const TestSpel& spel) const { return {0.96f * spel.w(), 0.3f * spel.h()}; }
    Vec2 paneelTab(const TestSpel& spel) const { return {0.06f * spel.w(), 0.1f * spel.h()}; }
    void tikOp(TestSpel& spel, Vec2 plek) {
        spel.tik(plek.x, plek.y);
        spel.frame();
    }

    // From the menu's New game to the question, then Yes.
    void totVraag(TestSpel& spel) {
        ASSERT_TRUE(spel.draaiTotDat([] { return introLoopt(); }, 5'000));
        EXPECT_FALSE(spel.spel().hoofd.actiesMogelijk);
        ASSERT_TRUE(spel.wachtOpTekst(spel.spel().lang.tekst("introA_a", {"Tourist"})));
        regelsInHetPaneel(spel, "A");
        volgende(spel);
        volgende(spel);
        ASSERT_TRUE(spel.wachtOp("introButton_nee", 30'000));
        ASSERT_TRUE(spel.toontSleutel("introButton_ja"));
        regelsInHetPaneel(spel, "C");
    }

    // Yes, and the tour up to the Next of stage R (steps 1 to 10); the first trip goes to
    // district `eersteReis`.
    void totStapTien(TestSpel& spel, int eersteReis) {
        totVraag(spel);
        spel.tikOp("introButton_ja");
        EXPECT_EQ(instelling(map.pad(), "introduction"), "yes");
        volgende(spel);

        // Step 1: the market's tab, and nothing else (the status panel stays shut).
        ASSERT_TRUE(wachtOpStap(spel, 1));
        tikOp(spel, paneelTab(spel));
        spel.draaiVoor(400);
        EXPECT_FALSE(spelStaat().menuLinksOpen);
        tikOp(spel, marktTab(spel));
        ASSERT_TRUE(wachtOpStadium(spel, "introG_a"));
        EXPECT_TRUE(spelStaat().menuRechtsOpen);
        EXPECT_EQ(spel.spel().hoofd.introStap, 1);
        regelsInHetPaneel(spel, "G");
        volgende(spel);
        volgende(spel);

        // Steps 2 and 3: the hand at drug 11's +, then on the keypad only "3" and "ok".
        ASSERT_TRUE(wachtOpStap(spel, 2));
        volgHand(spel);
        ASSERT_TRUE(spel.spel().hoofd.numpadAan);
        const float p = spel.spel().constanten.numpWH;
        tikOp(spel, {spel.w() / 2.0f + 1.5f * p, spel.h() / 2.0f - p}); // annuleren
        tikOp(spel, {spel.w() / 2.0f, spel.h() / 2.0f + p});            // 5
        EXPECT_TRUE(spel.spel().hoofd.numpadAan);
        EXPECT_EQ(numpadStaat().display->text(), "0");
        tikToetsBijHand(spel, 1.0f, 2.0f);
        EXPECT_EQ(spel.spel().hoofd.introStap, 3);
        tikToetsBijHand(spel, 0.0f, -1.0f);
        ASSERT_TRUE(wachtOpStadium(spel, "introJ_a"));
        EXPECT_EQ(marktStaat().rijen[10].voorraad, "3");
        EXPECT_FALSE(spel.spel().hoofd.actiesMogelijk);

        // Step 4: the hand at the market's close button.
        ASSERT_TRUE(wachtOpStap(spel, 4));
        volgHand(spel);
        ASSERT_TRUE(wachtOpStap(spel, 5));
        EXPECT_FALSE(handPointerDoel());
        regelsInHetPaneel(spel, "K");

        // Step 5: the market stays shut; the district the player stands in starts nothing.
        tikOp(spel, marktTab(spel));
        spel.draaiVoor(400);
        EXPECT_FALSE(spelStaat().menuRechtsOpen);
        const Vec2 spangen = kaartFractie(0.11f, 0.23f);
        tikOp(spel, spangen);
        spel.draaiVoor(200);
        EXPECT_FALSE(spelStaat().verplaatsOnderweg || spelStaat().markerOnTheMove);
        const Vec2 doel = eersteReis == 3 ? kaartFractie(0.44f, 0.07f) : kaartFractie(0.41f, 0.19f);
        tikOp(spel, doel);
        ASSERT_TRUE(wachtOpStadium(spel, "introL_a"));
        EXPECT_EQ(spelStaat().plaats, eersteReis);

        // Step 6: the tab, drug 11's sell button, and on the keypad only "max".
        ASSERT_TRUE(wachtOpStap(spel, 6));
        tikOp(spel, marktTab(spel));
        ASSERT_TRUE(spel.draaiTotDat([] { return spelStaat().menuRechtsOpen; }));
        const ScreenBox min = screenBox(*marktStaat().rijen[10].verkoopKnop);
        tikOp(spel, min.centre);
        ASSERT_TRUE(spel.spel().hoofd.numpadAan);
        tikToetsBijHand(spel, -1.5f, -1.0f);
        EXPECT_FALSE(spel.spel().hoofd.numpadAan);
        EXPECT_EQ(spel.spel().hoofd.introStap, 7);
        ASSERT_TRUE(wachtOpStadium(spel, "introM_a"));
        EXPECT_FALSE(spelStaat().menuRechtsOpen);
        EXPECT_EQ(marktStaat().rijen[10].voorraad, "0");
        regelsInHetPaneel(spel, "M");
        volgende(spel);

        // Steps 8 to 10: the status panel, its three buttons, the finances.
        ASSERT_TRUE(wachtOpStap(spel, 8));
        tikOp(spel, paneelTab(spel));
        ASSERT_TRUE(wachtOpStadium(spel, "introO_a"));
        EXPECT_TRUE(spelStaat().menuLinksOpen);
        volgende(spel);
        ASSERT_TRUE(spel.wachtOp("introP_a"));
        EXPECT_TRUE(tutorialStaat().trafficPointer);
        regelsInHetPaneel(spel, "P");
        volgende(spel);
        ASSERT_TRUE(wachtOpStap(spel, 9));
        tikOp(spel, {0.1f * spel.w(), 6.5f / 16.0f * spel.h()});
        ASSERT_TRUE(spel.alertOpen());
        testing::kiesInAlert(spel, spel.t("alert_ok"));
        volgende(spel);
        ASSERT_TRUE(wachtOpStap(spel, 10));
        ASSERT_TRUE(spel.wachtOp("introR_d"));
        EXPECT_FALSE(spel.spel().hoofd.actiesMogelijk);
    }

    // Stage R's Next, then step 11 up to the pointer at the station.
    void totStapElf(TestSpel& spel) {
        volgende(spel);
        ASSERT_TRUE(wachtOpStap(spel, 11));
        EXPECT_FALSE(tutorialStaat().trafficPointer);
        ASSERT_TRUE(spel.draaiTotDat([] { return !spelStaat().menuLinksOpen; }));
    }

    // From the pointer at the station to the pointer at the visit button (step 14).
    void totBezoekKnop(TestSpel& spel) {
        volgHand(spel);
        EXPECT_FALSE(handPointerDoel());
        ASSERT_TRUE(wachtOpStap(spel, 12));
        EXPECT_EQ(spelStaat().plaats, 3);
        tikOp(spel, paneelTab(spel));
        ASSERT_TRUE(wachtOpStap(spel, 13));
        volgende(spel);
        ASSERT_TRUE(wachtOpStap(spel, 14));
        ASSERT_TRUE(spel.draaiTotDat([] { return handPointerDoel().has_value(); }));
        regelsInHetPaneel(spel, "U");
    }

    // Nothing of the tour is left on the screen.
    void tourIsWeg(TestSpel& spel) {
        for (const auto& o : laag(Laag::tutorial).children())
            EXPECT_TRUE(!o || o->isRemoved()) << "left in the tour's layer";
        EXPECT_FALSE(handPointerDoel());
        EXPECT_FALSE(tutorialStaat().trafficPointer);
        EXPECT_EQ(spel.spel().hoofd.introStap, 0);
        EXPECT_FALSE(introLoopt());
    }

    // The back key, and the main menu built from "check".
    void terugNaarMenu(TestSpel& spel) {
        spel.toets("back");
        spel.frame();
        tourIsWeg(spel);
        EXPECT_TRUE(testing::wachtOpHoofdmenu(spel));
        tourIsWeg(spel);
    }

    FrontServer server;
    TijdelijkeMap map;
    std::string taal = "en";
    Maat maat{1280, 720};
    // Whether the hand is looked at wherever it points, and what was found.
    bool handBekijken = false;
    std::vector<std::string> handFouten;
};

class TutorialTest : public TourBasis, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        taal = GetParam();
        TourBasis::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Talen, TutorialTest, ::testing::Values("en", "nl"));

class TourHandTest : public TourBasis, public ::testing::WithParamInterface<Maat> {
  protected:
    void SetUp() override {
        maat = GetParam();
        TourBasis::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Telefoons, TourHandTest, testing::telefoonMaten(), testing::maatNaam);

// Wherever the hand points in the whole tour, at every size, it stays on the screen and
// leaves what it points at in view.
TEST_P(TourHandTest, TheHandStaysOnTheScreenAndOffWhatItPointsAt) {
    handBekijken = true;
    auto spel = nieuwSpel();
    totStapTien(*spel, 4);
    totStapElf(*spel);
    totBezoekKnop(*spel);
    for (int stap = 14; stap <= 20; ++stap) {
        ASSERT_TRUE(wachtOpStap(*spel, stap)) << stap;
        volgHand(*spel);
    }
    ASSERT_TRUE(wachtOpStadium(*spel, "introV_a"));
    std::ostringstream lijst;
    for (const auto& regel : handFouten)
        lijst << regel << "\n";
    EXPECT_TRUE(handFouten.empty()) << lijst.str();
}

TEST_P(TutorialTest, TheWholeTourFollowingItsOwnPointers) {
    auto spel = nieuwSpel();
    const Geld contant = spelStaat().geldContant;
    totStapTien(*spel, 4);
    totStapElf(*spel);

    // At step 11 only the station reacts: another district shows not even its highlight.
    const Vec2 tarwewijk = kaartFractie(0.58f, 0.69f);
    spel->raakAan(tarwewijk.x, tarwewijk.y);
    spel->frame();
    EXPECT_FALSE(kaartStaat().mapPress.at("tarwewijk")->isVisible());
    spel->laatLos(tarwewijk.x, tarwewijk.y);
    spel->frame();
    EXPECT_FALSE(spelStaat().verplaatsOnderweg);
    totBezoekKnop(*spel);
    EXPECT_GT(contant, 0);

    // Steps 15 to 20: the bank's keys as the hand shows them, a deposit of 500 and Stop.
    for (int stap = 14; stap <= 20; ++stap) {
        ASSERT_TRUE(wachtOpStap(*spel, stap)) << stap;
        volgHand(*spel);
    }
    ASSERT_TRUE(wachtOpStadium(*spel, "introV_a"));
    EXPECT_EQ(spelStaat().geldBank, 500);
    volgende(*spel);
    volgende(*spel);
    volgende(*spel);
    tikKnop(*spel, "introButton_sluiten");
    // The overlay goes at once; the controls come back 100 ms later.
    EXPECT_FALSE(handPointerDoel());
    EXPECT_FALSE(spel->spel().hoofd.actiesMogelijk);
    spel->draaiVoor(introSluitMs + 40);
    tourIsWeg(*spel);
    EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);

    // The deposit is in the server's game, and the game screen is free again.
    std::optional<long long> bank;
    askServer(
        {{"actie", "status"}},
        [&bank](const net::XmlElement& root) { bank = leesGetal(root, "geldbank"); }, doNothing);
    ASSERT_TRUE(spel->draaiTotDat([&] { return bank.has_value(); }));
    EXPECT_EQ(*bank, 500);
    tikOp(*spel, marktTab(*spel));
    EXPECT_TRUE(spel->draaiTotDat([] { return spelStaat().menuRechtsOpen; }));
    EXPECT_EQ(instelling(map.pad(), "introduction"), "yes");
}

TEST_P(TutorialTest, AFirstTripToTheStationSkipsTheSecond) {
    auto spel = nieuwSpel();
    totStapTien(*spel, 3);
    volgende(*spel);
    // Straight on to stage T: the panel stays open, no trip, no step 11 or 12.
    ASSERT_TRUE(wachtOpStap(*spel, 13));
    EXPECT_TRUE(spelStaat().menuLinksOpen);
    EXPECT_FALSE(tutorialStaat().trafficPointer);
    volgende(*spel);
    ASSERT_TRUE(wachtOpStap(*spel, 14));
    EXPECT_TRUE(spel->draaiTotDat([] { return handPointerDoel().has_value(); }));
}

TEST_P(TutorialTest, ATouchOnTheStationBeforeItsPointerLeavesThePointerAway) {
    auto spel = nieuwSpel();
    totStapTien(*spel, 4);
    totStapElf(*spel);
    EXPECT_FALSE(handPointerDoel());
    const Vec2 cs = kaartFractie(0.44f, 0.07f);
    tikOp(*spel, cs);
    EXPECT_TRUE(spelStaat().verplaatsOnderweg || spelStaat().markerOnTheMove);
    // The pointer's moment passes during the trip, and the arrival begins stage S's end.
    ASSERT_TRUE(wachtOpStap(*spel, 12));
    EXPECT_FALSE(handPointerDoel());
    spel->draaiVoor(3000);
    EXPECT_FALSE(handPointerDoel());
    EXPECT_TRUE(spel->toontSleutel("introS_c"));
}

TEST_P(TutorialTest, AnsweringNoEndsTheTourWithoutAWordToTheServer) {
    const int ervoor = verzoekenVan(server.port(), "updatedrugs");
    {
        auto spel = nieuwSpel();
        totVraag(*spel);
        spel->tikOp("introButton_nee");
        EXPECT_EQ(instelling(map.pad(), "introduction"), "no");
        ASSERT_TRUE(spel->wachtOp("introD_c"));
        regelsInHetPaneel(*spel, "D");
        tikKnop(*spel, "introButton_sluiten");
        EXPECT_EQ(instelling(map.pad(), "introduction"), "yes");
        for (const auto& o : laag(Laag::tutorial).children())
            EXPECT_TRUE(!o || o->isRemoved());
        EXPECT_FALSE(spel->spel().hoofd.actiesMogelijk);
        spel->draaiVoor(introSluitMs + 40);
        EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);
        tourIsWeg(*spel);
        tikOp(*spel, marktTab(*spel));
        EXPECT_TRUE(spel->draaiTotDat([] { return spelStaat().menuRechtsOpen; }));
        EXPECT_EQ(verzoekenVan(server.port(), "updatedrugs"), ervoor);
    }
    // Continuing the game brings no tour.
    auto spel = lancering();
    spel->tikOp("hoofdmenu_doorgaan");
    ASSERT_TRUE(spel->draaiTotDat([] { return gameScreenStaat().getoond; }, 15'000));
    spel->draaiVoor(2000);
    EXPECT_FALSE(introLoopt());
    EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);
}

TEST_P(TutorialTest, TheBackKeyEndsTheTourCleanlyAtEveryMoment) {
    auto spel = nieuwSpel();
    // Within the first second: no tour, and it is still due.
    spel->draaiVoor(500);
    terugNaarMenu(*spel);
    spel->draaiVoor(2000);
    tourIsWeg(*spel);
    EXPECT_EQ(instelling(map.pad(), "introduction"), "no");

    // While a line types: nothing remains, and the tour comes back with the game.
    spel->tikOp("hoofdmenu_doorgaan");
    ASSERT_TRUE(spel->draaiTotDat([] { return introLoopt(); }, 15'000));
    spel->draaiVoor(800);
    ASSERT_FALSE(tutorialStaat().regels.empty());
    terugNaarMenu(*spel);
    EXPECT_EQ(instelling(map.pad(), "introduction"), "no");

    // At step 11, after Yes: it does not come back, and the keypad takes every key again.
    spel->tikOp("hoofdmenu_doorgaan");
    ASSERT_TRUE(spel->draaiTotDat([] { return gameScreenStaat().getoond; }, 15'000));
    totStapTien(*spel, 4);
    totStapElf(*spel);
    ASSERT_TRUE(spel->draaiTotDat([] { return handPointerDoel().has_value(); }));
    terugNaarMenu(*spel);
    EXPECT_EQ(instelling(map.pad(), "introduction"), "yes");
    spel->tikOp("hoofdmenu_doorgaan");
    ASSERT_TRUE(spel->draaiTotDat([] { return gameScreenStaat().getoond; }, 15'000));
    spel->draaiVoor(2000);
    EXPECT_FALSE(introLoopt());
    EXPECT_TRUE(spel->spel().hoofd.actiesMogelijk);
    tikOp(*spel, marktTab(*spel));
    ASSERT_TRUE(spel->draaiTotDat([] { return spelStaat().menuRechtsOpen; }));
    tikOp(*spel, screenBox(*marktStaat().rijen[10].koopKnop).centre);
    ASSERT_TRUE(spel->spel().hoofd.numpadAan);
    const float p = spel->spel().constanten.numpWH;
    tikOp(*spel, {spel->w() / 2.0f + 1.5f * p, spel->h() / 2.0f - p}); // annuleren
    EXPECT_FALSE(spel->spel().hoofd.numpadAan);
}

// --- a trip that fails at step 5 ------------------------------------------------------------

std::string drugsXml(int prijs11, int voorraad11) {
    std::string prijzen, voorraad, betaald;
    for (int i = 1; i <= 11; ++i) {
        prijzen += "<p>" + std::to_string(i == 11 ? prijs11 : 100 + i) + "</p>";
        voorraad += "<v>" + std::to_string(i == 11 ? voorraad11 : 0) + "</v>";
        betaald += "<b>" + std::to_string(i == 11 && voorraad11 > 0 ? 400 : 0) + "</b>";
    }
    return "<drugs><prijzen>" + prijzen + "</prijzen><voorraad>" + voorraad +
           "</voorraad><betaald>" + betaald + "</betaald></drugs>";
}

std::string antwoord(const std::string& status, const std::string& inhoud) {
    return "<?xml version=\"1.0\"?><antwoord><status>" + status + "</status>" + inhoud +
           "</antwoord>";
}

TEST(TutorialStap5, AFailedTripLeavesTheStepAndTheNextTripMovesTheTourOn) {
    test::ScriptedHttpServer server;
    TijdelijkeMap map;
    testing::schrijfInstellingen(map.pad(), {{"username", "Tourist"},
                                             {"password", "0123456789abcdef0123456789abcdef"},
                                             {"id", "sessie"},
                                             {"introduction", "no"}});
    server.enqueue(test::ScriptedReply::answer(
                       200, antwoord("ok", "<plaats>1</plaats><geldcontant>2000</geldcontant>" +
                                               drugsXml(400, 3)))
                       .forBodyContaining("actie=status"));
    server.enqueue(test::ScriptedReply::answer(200, antwoord("fout", ""))
                       .forBodyContaining("actie=verplaats"));
    server.enqueue(test::ScriptedReply::answer(
                       200, antwoord("ok", "<plaats>4</plaats><bericht></bericht>"
                                           "<geldcontant>800</geldcontant><geldbank>0</geldbank>"
                                           "<lening>5775</lening><gezondheid>100</gezondheid>" +
                                               drugsXml(700, 3)))
                       .forBodyContaining("actie=verplaats"));
    server.setDefaultReply(test::ScriptedReply::answer(
        200, antwoord("ok", "<gezondheid>100</gezondheid>" + drugsXml(700, 3))));
    SpelOpties opties;
    opties.callAdres = server.url();
    opties.documenten = map.pad();
    TestSpel spel(opties);
    spel.engine().gotoScene("scn_gamescreen");
    ASSERT_TRUE(spel.draaiTotDat([] { return introLoopt(); }, 5'000)) << spel.debug();

    // Straight to the first trip, as the market's close button at step 4 does.
    app().hoofd.introStap = 4;
    introStapH();
    ASSERT_EQ(app().hoofd.introStap, 5);
    const Vec2 marker{screenBox(*kaartStaat().marker).centre};
    const Vec2 doel = kaartFractie(0.41f, 0.19f);
    spel.tik(doel.x, doel.y);
    spel.frame();
    spel.draaiVoor(500);
    EXPECT_EQ(app().hoofd.introStap, 5);
    EXPECT_EQ(spelStaat().plaats, 1);
    EXPECT_FALSE(spelStaat().markerOnTheMove);
    EXPECT_FLOAT_EQ(screenBox(*kaartStaat().marker).centre.x, marker.x);

    // The player touches the district again; the arrival begins stage L.
    spel.tik(doel.x, doel.y);
    spel.frame();
    ASSERT_TRUE(spel.wachtOp("introL_a", 20'000));
    EXPECT_EQ(spelStaat().plaats, 4);
    int reizen = 0;
    bool updatedrugs2 = false;
    for (const auto& verzoek : server.requests()) {
        if (verzoek.body.find("actie=verplaats") != std::string::npos) {
            ++reizen;
            EXPECT_NE(verzoek.body.find("intro=ja"), std::string::npos);
        }
        if (verzoek.body.find("actie=aangekomen") != std::string::npos) {
            EXPECT_NE(verzoek.body.find("intro=ja"), std::string::npos);
        }
        updatedrugs2 =
            updatedrugs2 || (verzoek.body.find("actie=updatedrugs") != std::string::npos &&
                             verzoek.body.find("stap=2") != std::string::npos);
    }
    EXPECT_EQ(reizen, 2);
    EXPECT_TRUE(updatedrugs2);
    EXPECT_TRUE(spel.draaiTotDat([] { return app().hoofd.introStap == 6; }));
}

} // namespace
} // namespace sw::client
