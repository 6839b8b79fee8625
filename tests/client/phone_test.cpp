// The game on a phone, against the real server on loopback: fingers and the phone's keys come
// through SDL's event queue and the frame loop's own pump, and so do the app's trips to the
// background and back, during the menu (the music), a trip and the keypad, and on a quiet
// game screen (the refresh from the server).

#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "scn_menu.hpp"
#include "sdl/sdl_events.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/instellingen.hpp"
#include "support/spel_stappen.hpp"
#include "support/test_spel.hpp"
#include "widgets/wachtklok.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sw::client {
namespace {

using testing::FrontServer;
using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

class TelefoonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        testing::maakAccount(server.callAdres(), map.pad(), "Tijn", "geheim1");
        SpelOpties opties = testing::frontOpties(server.callAdres(), map.pad());
        // A phone's landscape screen.
        opties.breedte = 2400;
        opties.hoogte = 1080;
        spel = std::make_unique<TestSpel>(opties);
        ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel)) << spel->debug() << server.log();
    }
    void TearDown() override {
        spel.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    static void duw(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void vinger(Uint32 type, SDL_FingerID id, Vec2 p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / spel->w();
        e.tfinger.y = p.y / spel->h();
        duw(e);
    }
    // A finger that lands on `p` and lifts again, as a phone reports it: with SDL's mouse
    // events made from it.
    void vingerTik(Vec2 p) {
        vinger(SDL_FINGERDOWN, 3, p);
        SDL_Event muis{};
        muis.type = SDL_MOUSEBUTTONDOWN;
        muis.button.which = SDL_TOUCH_MOUSEID;
        muis.button.button = SDL_BUTTON_LEFT;
        muis.button.x = static_cast<int>(p.x);
        muis.button.y = static_cast<int>(p.y);
        duw(muis);
        vinger(SDL_FINGERUP, 3, p);
        muis.type = SDL_MOUSEBUTTONUP;
        duw(muis);
    }
    void toets(SDL_Scancode code, SDL_Keycode sym) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = sym;
            duw(e);
        }
    }
    void app(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        duw(e);
    }
    // One turn of the frame loop: SDL's queue through the pump, then the frame.
    void lus() {
        ASSERT_TRUE(pomp.pump(spel->engine()));
        spel->frame();
    }
    // Away for `frames` frames of the loop (a second at 30), then back.
    void wegEnTerug(int frames = 30) {
        app(SDL_APP_WILLENTERBACKGROUND);
        app(SDL_APP_DIDENTERBACKGROUND);
        lus();
        ASSERT_TRUE(spel->engine().inBackground());
        for (int i = 0; i < frames; ++i)
            lus();
        app(SDL_APP_WILLENTERFOREGROUND);
        app(SDL_APP_DIDENTERFOREGROUND);
        lus();
        ASSERT_FALSE(spel->engine().inBackground());
    }
    Vec2 tekstPlek(const std::string& sleutel) {
        const auto teksten = spel->teksten(spel->t(sleutel));
        if (teksten.empty()) {
            ADD_FAILURE() << "no text " << sleutel;
            return {};
        }
        return {teksten.back()->x(), teksten.back()->y()};
    }
    const RecordingAudio& audio() { return spel->platform().recordingAudio(); }
    std::uint64_t verstuurd() { return netStaat().http->posted(); }

    FrontServer server{{"--rules", testing::regelsBestand("never_fight.toml").string()}};
    TijdelijkeMap map;
    std::unique_ptr<TestSpel> spel;
    SdlEventPump pomp;
};

TEST_F(TelefoonTest, AFingerPlaysTheMenuAndTheBackKeyLeavesTheGameScreen) {
    TestSpel& s = *spel;
    // New game on a menu without a game starts at once; one finger is one touch, so the
    // game is asked for once.
    const auto voor = verstuurd();
    vingerTik(tekstPlek("hoofdmenu_nieuwspel"));
    lus();
    s.spel().settings.writeOptions("introduction", "yes");
    ASSERT_TRUE(s.draaiTotDat([] { return gameScreenStaat().getoond; })) << s.debug();
    EXPECT_EQ(verstuurd(), voor + 2) << "nieuwspel and status, nothing twice";
    s.draaiVoor(1100);
    testing::wachtTotRust(s);

    // A second finger that lands while the first holds the market's strip is ignored.
    const Vec2 strook = testing::marktStrook(s);
    vinger(SDL_FINGERDOWN, 1, strook);
    vinger(SDL_FINGERDOWN, 2, testing::statusStrook(s));
    vinger(SDL_FINGERUP, 2, testing::statusStrook(s));
    vinger(SDL_FINGERUP, 1, strook);
    lus();
    ASSERT_TRUE(s.draaiTotDat([] { return spelStaat().menuRechtsOpen; }, 2000));
    s.draaiVoor(400);
    EXPECT_FALSE(spelStaat().menuLinksOpen);

    // Android's back key leaves the game screen for the menu.
    toets(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK);
    lus();
    ASSERT_TRUE(testing::wachtOpHoofdmenu(s)) << s.debug();
    EXPECT_EQ(s.spel().hoofd.huidigePagina, "menu");
    // The volume keys are left to the system: the menu stays as it is.
    toets(SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP);
    lus();
    EXPECT_FALSE(s.alertOpen());
}

TEST_F(TelefoonTest, TheMusicPausesInTheBackgroundAndPlaysOnOnlyIfItPlayed) {
    TestSpel& s = *spel;
    // Away and back before the music was ever started: nothing plays.
    wegEnTerug();
    EXPECT_FALSE(menuStaat().achtergrond);

    s.tikOp("hoofdmenu_opties");
    testing::kiesInAlert(s, s.t("opties_aan"));
    ASSERT_TRUE(menuStaat().achtergrond);
    const int kanaal = *menuStaat().achtergrond;
    ASSERT_TRUE(audio().isPlaying(kanaal));
    EXPECT_FALSE(audio().isPaused(kanaal));

    app(SDL_APP_WILLENTERBACKGROUND);
    lus();
    EXPECT_TRUE(audio().isPaused(kanaal));
    app(SDL_APP_DIDENTERFOREGROUND);
    lus();
    EXPECT_FALSE(audio().isPaused(kanaal));
    EXPECT_TRUE(s.toontSleutel("hoofdmenu_nieuwspel"));

    // Turned off, it stays off after the return.
    s.tikOp("hoofdmenu_opties");
    testing::kiesInAlert(s, s.t("opties_uit"));
    ASSERT_TRUE(audio().isPaused(kanaal));
    wegEnTerug();
    EXPECT_TRUE(audio().isPaused(kanaal));
    // The menu still works after the trip away.
    s.tikOp("hoofdmenu_opties");
    EXPECT_TRUE(s.alertOpen());
}

TEST_F(TelefoonTest, ATripGoesOnWhereItStoodAndTheRefreshWaitsForIt) {
    TestSpel& s = *spel;
    ASSERT_TRUE(testing::startSpel(s));
    const int doel = spelStaat().plaats == 3 ? 4 : 3;
    const Vec2 p = testing::wijkPlek(doel);
    vingerTik(p);
    lus();
    ASSERT_TRUE(s.draaiTotDat([] { return spelStaat().markerOnTheMove; }, 5000));
    s.draaiVoor(200);
    const Vec2 marker{kaartStaat().marker->x(), kaartStaat().marker->y()};

    // Five seconds away: the marker stands still, and on the return no refresh goes out.
    app(SDL_APP_WILLENTERBACKGROUND);
    lus();
    for (int i = 0; i < 150; ++i)
        lus();
    EXPECT_EQ(kaartStaat().marker->x(), marker.x);
    EXPECT_EQ(kaartStaat().marker->y(), marker.y);
    EXPECT_TRUE(spelStaat().markerOnTheMove);
    const auto voor = verstuurd();
    app(SDL_APP_DIDENTERFOREGROUND);
    lus();
    EXPECT_EQ(verstuurd(), voor);
    EXPECT_TRUE(spelStaat().markerOnTheMove);

    // The trip goes on from where it stood and arrives as ever.
    ASSERT_TRUE(s.draaiTotDat([doel] { return spelStaat().plaats == doel; }, 30'000));
    testing::wachtTotRust(s);
    const auto status = testing::serverStatus(s);
    ASSERT_TRUE(status);
    EXPECT_EQ(leesGetal(*status, "plaats"), doel);
    EXPECT_EQ(leesGetal(*status, "geldcontant"), spelStaat().geldContant);
    EXPECT_EQ(paneelStaat().contantTekst->text(), geldTekst(spelStaat().geldContant));
}

TEST_F(TelefoonTest, TheKeypadStaysOpenAndNothingIsTakenOverUnderIt) {
    TestSpel& s = *spel;
    ASSERT_TRUE(testing::startSpel(s));
    ASSERT_TRUE(testing::openMarkt(s));
    const int drug = testing::betaalbareDrug();
    ASSERT_NE(drug, 0);
    vingerTik(testing::koopKnop(s, drug));
    lus();
    s.frame();
    ASSERT_TRUE(s.spel().hoofd.numpadAan);

    const auto voor = verstuurd();
    wegEnTerug();
    EXPECT_TRUE(s.spel().hoofd.numpadAan);
    EXPECT_FALSE(s.spel().hoofd.actiesMogelijk);
    EXPECT_EQ(verstuurd(), voor) << "no refresh under the keypad";

    // The keypad still takes the finger: cancel closes it.
    vingerTik(testing::numpadToetsPlek(s, "annuleren"));
    lus();
    testing::wachtTotRust(s);
    EXPECT_FALSE(s.spel().hoofd.numpadAan);
    s.draaiVoor(200);
    EXPECT_TRUE(s.spel().hoofd.actiesMogelijk);
}

TEST_F(TelefoonTest, BackOnAQuietGameScreenTheServersFiguresAreTakenOver) {
    TestSpel& s = *spel;
    ASSERT_TRUE(testing::startSpel(s));
    // The cheapest drug on sale, so the bicycle can be paid for after it.
    int drug = 0;
    Geld prijs = 0;
    for (int i = 1; i <= aantalDrugs; ++i) {
        const Geld p = leesGetal(marktStaat().rijen[i - 1].prijs->text()).value_or(0);
        if (p > 0 && (drug == 0 || p < prijs)) {
            drug = i;
            prijs = p;
        }
    }
    ASSERT_NE(drug, 0);
    ASSERT_LE(prijs + 800, spelStaat().geldContant);
    const Geld contant = spelStaat().geldContant;

    // While the app is away the game changes on the server, as another device would change
    // it: a request whose answer the game screen does not take in. It goes on in the
    // background and is answered there.
    const auto achterDeRug = [&](Verzoek verzoek) {
        app(SDL_APP_DIDENTERBACKGROUND);
        lus();
        bool beantwoord = false;
        const auto klaar = [&beantwoord](const net::XmlElement* root, const std::string& tekst) {
            EXPECT_TRUE(root && root->childText(1) == "ok") << tekst;
            beantwoord = true;
            closeWachtklok();
        };
        askServer(
            std::move(verzoek), [klaar](const net::XmlElement& root) { klaar(&root, ""); }, klaar);
        for (int i = 0; i < 30 && !beantwoord; ++i)
            lus();
        ASSERT_TRUE(beantwoord) << s.debug();
        ASSERT_TRUE(s.engine().inBackground());
        // Back: "status" goes out at once.
        const auto voor = verstuurd();
        app(SDL_APP_DIDENTERFOREGROUND);
        lus();
        EXPECT_EQ(verstuurd(), voor + 1);
        testing::wachtTotRust(s);
    };

    // Money and the market are refreshed in place.
    achterDeRug({{"actie", "koopdrugs"}, {"drugsnummer", drug}, {"aantal", 1}});
    EXPECT_EQ(spelStaat().geldContant, contant - prijs);
    EXPECT_EQ(paneelStaat().contantTekst->text(), geldTekst(contant - prijs));
    EXPECT_EQ(spelStaat().drugsVoorraad, 1);
    EXPECT_EQ(marktStaat().rijen[static_cast<std::size_t>(drug - 1)].voorraad, "1");
    EXPECT_TRUE(s.spel().hoofd.actiesMogelijk);

    // A means of transport bought elsewhere builds the screen afresh, with the bicycle.
    achterDeRug({{"actie", "koopvervoer"}, {"vervoer", 2}});
    EXPECT_EQ(spelStaat().vervoerAanwezig[1], "ja");
    EXPECT_TRUE(gameScreenStaat().getoond);
    s.draaiVoor(1100);
    testing::wachtTotRust(s);
    const auto status = testing::serverStatus(s);
    ASSERT_TRUE(status);
    EXPECT_EQ(leesGetal(*status, "geldcontant"), spelStaat().geldContant);
    EXPECT_EQ(paneelStaat().contantTekst->text(), geldTekst(spelStaat().geldContant));
    EXPECT_TRUE(s.spel().hoofd.actiesMogelijk);
    EXPECT_FALSE(s.spel().hoofd.wachtKlokAan);
}

} // namespace
} // namespace sw::client
