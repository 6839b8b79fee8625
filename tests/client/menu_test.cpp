// The main menu against the real game server on loopback, with an account registered through
// the keyboard: the buttons with and without a running game, New game and Continue, log-out and
// log-in again, the rating and buy prompts on their launches, the music, the quit question and
// the 200 ms after an alert. Each flow runs in English and in Dutch. A scripted server pins the
// failure paths.

#include "display/screen_box.hpp"
#include "scn_login.hpp"
#include "scn_menu.hpp"
#include "scripted_http_server.hpp"
#include "support/form_velden.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/instellingen.hpp"
#include "support/test_spel.hpp"
#include "widgets/wachtklok.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using testing::FrontServer;
using testing::instelling;
using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

// Google Test builds a new fixture for each test and each language, so the server and the folder
// begin empty every time. Within one test they outlive the games: a second start() finds the
// settings and the server state that the earlier launch left.
class MenuTest : public ::testing::TestWithParam<std::string> {
  protected:
    // Registration runs the game once in the same folder, which leaves the login stored for
    // start(). That run counts as a launch, so after one start() the setting timesstarted stands
    // at 2.
    void SetUp() override {
        testing::maakAccount(server.callAdres(), map.pad(), "Menno", "geheim1");
    }

    // A launch with the stored login, waited on until the menu shows.
    std::unique_ptr<TestSpel> start() {
        return testing::startOpHoofdmenu(server.callAdres(), map.pad(), GetParam(), server.log());
    }

    // Starts a game on the server, as New game on a menu without one does.
    void startSpel() {
        // The game object dies when this function returns, but the started game stays on the
        // server for the next launch. A failed ASSERT_TRUE here ends only this helper; the calling
        // test goes on.
        auto spel = start();
        spel->tikOp("hoofdmenu_nieuwspel");
        ASSERT_TRUE(
            spel->draaiTotDat([&] { return spel->engine().scenes().hasRun("scn_gamescreen"); }));
    }

    // Games are locals of a test body, so they are gone before the server and the folder they use
    // are destroyed.
    FrontServer server;
    TijdelijkeMap map;
};

// Runs every TEST_P of this fixture twice, once per language. GetParam() gives the code, which
// start() hands to the launch.
INSTANTIATE_TEST_SUITE_P(Talen, MenuTest, ::testing::Values("en", "nl"));

TEST_P(MenuTest, WithoutAGameContinueIsDisabledAndNewGameStartsAtOnce) {
    auto spel = start();
    // A literal Dutch text ties the launch to the chosen language; the checks by key below don't
    // name one.
    if (GetParam() == "nl") {
        EXPECT_TRUE(spel->toont("Nieuw spel"));
    }
    for (const char* sleutel : {"hoofdmenu_doorgaan", "hoofdmenu_nieuwspel", "hoofdmenu_uitloggen",
                                "hoofdmenu_opties", "hoofdmenu_afsluiten"})
        EXPECT_TRUE(spel->toontSleutel(sleutel)) << sleutel;
    EXPECT_EQ(spel->spel().hoofd.huidigePagina, "menu");
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);

    // Five buttons 0.3 W wide and 6/29 of that high, Continue only as its disabled image.
    const float w = spel->w();
    const float h = spel->h();
    const auto uit = spel->beelden("images/knopleegdisabled.png");
    // An ASSERT and not an EXPECT, because the next lines index the first element.
    ASSERT_EQ(uit.size(), 1u);
    EXPECT_NEAR(screenBox(*uit[0]).centre.y, 0.35f * h, 0.01f);
    EXPECT_NEAR(screenBox(*uit[0]).width, 0.3f * w, 0.01f);
    // For a width of 320 this comes to 96 wide and 96 * 6 / 29 = 19.86 high. The height follows
    // from the screen width, not from the screen height.
    EXPECT_NEAR(screenBox(*uit[0]).height, 0.3f * w * 6.0f / 29.0f, 0.01f);
    const auto knoppen = spel->beelden("images/knopleeg.png");
    ASSERT_EQ(knoppen.size(), 4u);
    // The buttons stand 0.13 H apart, with the disabled Continue first at 0.35 H: 0.35 + 0.13 =
    // 0.48, and so on to 0.87. The loop pairs by index, so it also relies on beelden() giving them
    // from top to bottom.
    const float hoogtes[] = {0.48f, 0.61f, 0.74f, 0.87f};
    for (std::size_t i = 0; i < knoppen.size(); ++i)
        EXPECT_NEAR(screenBox(*knoppen[i]).centre.y, hoogtes[i] * h, 0.01f);

    // The version text, its bottom-left corner at 0.03 W, 0.97 H.
    const auto versie = spel->teksten("V. 1.1.3");
    ASSERT_EQ(versie.size(), 1u);
    EXPECT_EQ(versie[0]->font(), "myunderwood");
    EXPECT_NEAR(screenBox(*versie[0]).aabb.left, 0.03f * w, 0.01f);
    EXPECT_NEAR(screenBox(*versie[0]).aabb.bottom(), 0.97f * h, 0.01f);

    // Continue reacts to nothing.
    spel->tikOp("hoofdmenu_doorgaan");
    // The extra 100 ms gives a late reaction time to show before the two checks.
    spel->draaiVoor(100);
    EXPECT_TRUE(menuStaat().hoofdmenuOpen);
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);

    spel->tikOp("hoofdmenu_nieuwspel");
    // Without a running game there is nothing to lose, so no question comes and the tap itself
    // closes the menu. The introduction setting is checked before the wait for the game scene, so
    // it has to be written by the tap and not by that scene.
    EXPECT_FALSE(spel->alertOpen());
    EXPECT_FALSE(menuStaat().hoofdmenuOpen);
    EXPECT_FALSE(spel->toontSleutel("hoofdmenu_nieuwspel"));
    EXPECT_EQ(instelling(map.pad(), "introduction"), "no");
    ASSERT_TRUE(
        spel->draaiTotDat([&] { return spel->engine().scenes().hasRun("scn_gamescreen"); }));
}

TEST_P(MenuTest, WithARunningGameNewGameAsksFirstAndContinueGoesOn) {
    startSpel();
    {
        // The inner scope ends the first launch before the second one opens the same folder. The
        // Yes at its end leaves a new running game, which the Continue part below depends on.
        auto spel = start();
        EXPECT_TRUE(spel->beelden("images/knopleegdisabled.png").empty());
        // With a running game Continue uses the normal image too: five normal buttons and no
        // disabled one, against four and one without a game.
        EXPECT_EQ(spel->beelden("images/knopleeg.png").size(), 5u);

        spel->tikOp("hoofdmenu_nieuwspel");
        EXPECT_TRUE(spel->toontSleutel("nieuwspel_starten"));
        // No must leave all as it was: the menu still open with its five buttons and no game scene
        // run. The second round then shows that the question can be asked again.
        testing::kiesInAlert(*spel, spel->t("alert_nee"));
        EXPECT_TRUE(menuStaat().hoofdmenuOpen);
        EXPECT_EQ(spel->beelden("images/knopleeg.png").size(), 5u);
        EXPECT_FALSE(spel->engine().scenes().hasRun("scn_gamescreen"));

        spel->tikOp("hoofdmenu_nieuwspel");
        testing::kiesInAlert(*spel, spel->t("alert_ja"));
        EXPECT_FALSE(spel->alertOpen());
        EXPECT_FALSE(menuStaat().hoofdmenuOpen);
        EXPECT_TRUE(
            spel->draaiTotDat([&] { return spel->engine().scenes().hasRun("scn_gamescreen"); }));
    }
    auto spel = start();
    spel->tikOp("hoofdmenu_doorgaan");
    EXPECT_FALSE(menuStaat().hoofdmenuOpen);
    // Continue closes the menu and shows the wait clock in the same tap, before the game scene has
    // run.
    EXPECT_TRUE(spel->spel().hoofd.wachtKlokAan);
    EXPECT_TRUE(
        spel->draaiTotDat([&] { return spel->engine().scenes().hasRun("scn_gamescreen"); }));
    // Continue leaves the introduction as it was.
    EXPECT_EQ(instelling(map.pad(), "introduction"), "no");
}

TEST_P(MenuTest, LogOutEmptiesTheLoginAfterFourHundredMillisecondsAndLoggingInAgainSendsCheck) {
    auto spel = start();
    spel->tikOp("hoofdmenu_uitloggen");
    EXPECT_TRUE(spel->toontSleutel("uitloggen_zeker"));
    testing::kiesInAlert(*spel, spel->t("alert_nee"));
    EXPECT_TRUE(menuStaat().hoofdmenuOpen);

    // This time the answer is tapped directly by its text, so the clock can be read straight after
    // the tap. The 400 ms are measured from that moment.
    spel->tikOp("hoofdmenu_uitloggen");
    spel->tikOpTekst(spel->t("alert_ja"));
    const Ms ja = spel->nu();
    EXPECT_FALSE(menuStaat().hoofdmenuOpen);
    EXPECT_EQ(instelling(map.pad(), "username"), "Menno");
    // A frame takes 33 ms, so the run can overshoot the mark to about 383 ms. That is still short
    // of 400, which is why the probe stands at 350 and not closer.
    spel->draaiTotDat([&] { return spel->nu() >= ja + 350; });
    EXPECT_EQ(instelling(map.pad(), "username"), "Menno") << "not before 400 ms";
    ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
    EXPECT_GE(spel->nu(), ja + 400);
    // All three stored values of the login must go, the session id as well as the name and
    // password; a launch or request afterwards would otherwise still find part of the old login.
    EXPECT_EQ(instelling(map.pad(), "username"), "");
    EXPECT_EQ(instelling(map.pad(), "password"), "");
    EXPECT_EQ(instelling(map.pad(), "id"), "");
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);

    // The page stays "menu": the back key asks to quit.
    EXPECT_EQ(spel->spel().hoofd.huidigePagina, "menu");
    // The key press needs a frame in which the game can handle it before the question is looked
    // for.
    spel->toets("back");
    spel->frame();
    EXPECT_TRUE(spel->toontSleutel("afsluitenzeker"));
    testing::kiesInAlert(*spel, spel->t("alert_annuleren"));

    spel->tikOp("login_menulogin");
    // Logging out cleared only the stored login. The account from SetUp still exists on the
    // server, so the same name and password must work again.
    testing::vulIn(*spel, "Menno", "geheim1");
    spel->tikToets("Volgende");
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel)) << server.log();
    EXPECT_EQ(instelling(map.pad(), "username"), "Menno");
    // The menu scene did not start again: no second count.
    EXPECT_EQ(instelling(map.pad(), "timesstarted"), "2");
    EXPECT_FALSE(spel->toontSleutel("login_naam"));
}

TEST_P(MenuTest, RatingAndBuyPromptsComeOnTheirLaunchesOnce) {
    // One launch: the three settings before it, the prompt expected, and the two marks expected
    // after it.
    struct Geval {
        const char* eerder; // timesstarted before this launch
        const char* ratingasked;
        const char* askedtobuy;
        const char* prompt; // "" = none
        const char* ratingNa;
        const char* kopenNa;
    };
    // The rows stand on both sides of each limit: 3 earlier launches give nothing and 4 give the
    // rating prompt; 23 give nothing and 24 the buy prompt. The rows with a mark already at yes
    // show that a prompt does not return.
    const Geval gevallen[] = {
        {"3", "no", "no", "", "no", "no"},
        {"4", "no", "no", "ask_for_rating", "yes", "no"},
        {"5", "yes", "no", "", "yes", "no"},
        {"23", "yes", "no", "", "yes", "no"},
        {"24", "yes", "no", "ask_to_buy", "yes", "yes"},
        // Both due: the rating prompt only, and the buy prompt never comes later.
        {"24", "no", "no", "ask_for_rating", "yes", "yes"},
        {"30", "yes", "yes", "", "yes", "yes"},
    };
    for (const Geval& geval : gevallen) {
        SCOPED_TRACE(std::string("after ") + geval.eerder + " launches, rating " +
                     geval.ratingasked + ", buy " + geval.askedtobuy);
        // All three settings are written anew for each row, as the folder is shared and the launch
        // before has changed them.
        testing::schrijfInstellingen(map.pad(), {{"timesstarted", geval.eerder},
                                                 {"ratingasked", geval.ratingasked},
                                                 {"askedtobuy", geval.askedtobuy}});
        auto spel = start();
        spel->draaiVoor(100);
        // Both marks are read before the prompt is answered, so they must be stored when it comes
        // up and not when a button is pressed. In the row where both are due, the buy mark is set
        // without its prompt being shown.
        EXPECT_EQ(instelling(map.pad(), "ratingasked"), geval.ratingNa);
        EXPECT_EQ(instelling(map.pad(), "askedtobuy"), geval.kopenNa);
        const std::string prompt = geval.prompt;
        EXPECT_EQ(spel->alertOpen(), !prompt.empty());
        // Rows without a prompt end here; the rest of the body answers an alert that would not
        // exist.
        if (prompt.empty()) continue;
        EXPECT_TRUE(spel->toontSleutel(prompt));
        testing::kiesInAlert(*spel, spel->t("alert_ja"));
        // Yes must open exactly one address. The size is asserted first because the next check
        // reads element 0.
        ASSERT_EQ(spel->platform().openedUrls.size(), 1u);
        EXPECT_EQ(spel->platform().openedUrls[0], prompt == "ask_for_rating"
                                                      ? spel->spel().constanten.storeAddress
                                                      : spel->spel().constanten.storeAddressFull);
        // Another 500 ms would let a second prompt appear, above all in the row where both were
        // due.
        spel->draaiVoor(500);
        EXPECT_FALSE(spel->alertOpen());
    }
    // No closes the prompt and opens nothing.
    testing::schrijfInstellingen(map.pad(), {{"timesstarted", "4"}, {"ratingasked", "no"}});
    auto spel = start();
    spel->draaiVoor(100);
    testing::kiesInAlert(*spel, spel->t("alert_nee"));
    EXPECT_FALSE(spel->alertOpen());
    EXPECT_TRUE(spel->platform().openedUrls.empty());
}

TEST_P(MenuTest, TheBackKeyAsksToQuitOnceAndCancelLeavesEverything) {
    auto spel = start();
    // The back key is pressed twice. Counting the texts of the question afterwards shows that the
    // second press did not put another alert on top of the first.
    spel->toets("back");
    spel->frame();
    EXPECT_TRUE(spel->toontSleutel("afsluitenzeker"));
    spel->toets("back");
    spel->frame();
    EXPECT_EQ(spel->teksten(spel->t("afsluitenzeker")).size(), 1u);
    testing::kiesInAlert(*spel, spel->t("alert_annuleren"));
    EXPECT_FALSE(spel->alertOpen());
    EXPECT_FALSE(spel->engine().quitRequested());
    EXPECT_TRUE(menuStaat().hoofdmenuOpen);

    // The quit button asks the same question as the back key. Ok only sets the engine's quit
    // request, which the test can read because the process itself goes on.
    spel->tikOp("hoofdmenu_afsluiten");
    EXPECT_TRUE(spel->toontSleutel("afsluitenzeker"));
    testing::kiesInAlert(*spel, spel->t("alert_ok"));
    EXPECT_TRUE(spel->engine().quitRequested());
}

TEST_P(MenuTest, AButtonTouchedWithinTwoHundredMillisecondsAfterAnAlertClosedDoesNothing) {
    auto spel = start();
    spel->tikOp("hoofdmenu_opties");
    EXPECT_TRUE(spel->toontSleutel("opties_muziekaanuit"));
    // The alert is closed with a plain tap on its text, so that the next tap falls well within the
    // 200 ms.
    spel->tikOpTekst(spel->t("opties_uit"));
    EXPECT_FALSE(spel->alertOpen());
    // The next frame, 33 ms later. New game without a running game would act at once.
    spel->tikOp("hoofdmenu_nieuwspel");
    // Running on for 100 ms shows that the early tap is dropped and not merely handled later.
    spel->draaiVoor(100);
    EXPECT_TRUE(menuStaat().hoofdmenuOpen);
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    // About 33 + 100 + 150 = 283 ms have now passed since the alert closed, so the same tap must
    // work again.
    spel->draaiVoor(150);
    spel->tikOp("hoofdmenu_nieuwspel");
    EXPECT_FALSE(menuStaat().hoofdmenuOpen);
}

TEST_P(MenuTest, OnRestartsTheMusicAndOffPausesIt) {
    auto spel = start();
    auto& audio = spel->platform().recordingAudio();
    // Off comes first, while no music has started yet, so that it has no channel to pause.
    spel->tikOp("hoofdmenu_opties");
    testing::kiesInAlert(*spel, spel->t("opties_uit"));
    EXPECT_FALSE(menuStaat().achtergrond.has_value()) << "Off before any music does nothing";

    // With every channel taken the music does not start, and the next "ON!!!" tries again.
    std::vector<int> bezet;
    // Sixteen sounds take all channels. Their numbers are kept so that exactly these can be
    // stopped again.
    for (int i = 0; i < 16; ++i)
        bezet.push_back(audio.play(spel->spel().constanten.muziekje, {}));
    spel->tikOp("hoofdmenu_opties");
    testing::kiesInAlert(*spel, spel->t("opties_aan"));
    EXPECT_FALSE(menuStaat().achtergrond.has_value());
    // With the channels free, the next On can start the music. As the background channel is still
    // unset, it must play the sound and not rewind one.
    for (const int k : bezet)
        audio.stop(k);

    spel->tikOp("hoofdmenu_opties");
    testing::kiesInAlert(*spel, spel->t("opties_aan"));
    ASSERT_TRUE(menuStaat().achtergrond.has_value());
    const int kanaal = *menuStaat().achtergrond;
    // The channel shows how the music was started: the right sound, looped, with a fade-in of 500
    // ms. Zero rewinds tells a first start from a restart.
    const auto* speelt = audio.channel(kanaal);
    ASSERT_NE(speelt, nullptr);
    EXPECT_EQ(speelt->sound, spel->spel().constanten.muziekje);
    EXPECT_EQ(speelt->options.loops, -1);
    EXPECT_EQ(speelt->options.fadeInMs, 500);
    EXPECT_TRUE(speelt->playing);
    EXPECT_EQ(speelt->rewinds, 0);

    // On while the music already plays rewinds the same channel, so the count goes from 0 to 1 and
    // no second channel is taken.
    spel->tikOp("hoofdmenu_opties");
    testing::kiesInAlert(*spel, spel->t("opties_aan"));
    EXPECT_EQ(audio.channel(kanaal)->rewinds, 1);
    EXPECT_FALSE(audio.channel(kanaal)->paused);

    // Off pauses the music but keeps its channel. The On after it must therefore both rewind, from
    // 1 to 2, and lift the pause.
    spel->tikOp("hoofdmenu_opties");
    testing::kiesInAlert(*spel, spel->t("opties_uit"));
    EXPECT_TRUE(audio.channel(kanaal)->paused);

    spel->tikOp("hoofdmenu_opties");
    testing::kiesInAlert(*spel, spel->t("opties_aan"));
    EXPECT_EQ(audio.channel(kanaal)->rewinds, 2);
    EXPECT_FALSE(audio.channel(kanaal)->paused);
    EXPECT_EQ(*menuStaat().achtergrond, kanaal) << "one channel for the whole launch";
}

TEST_P(MenuTest, BuildingTheMenuWhileItIsOpenOnlyClosesTheWaitClock) {
    auto spel = start();
    // The group is remembered so that the check below can tell the same menu from a rebuilt one
    // that looks alike.
    auto groep = menuStaat().menuGroup;
    // The clock is shown by hand, so that there is something for the second build to close.
    showWachtklok();
    ASSERT_TRUE(spel->spel().hoofd.wachtKlokAan);
    bouwHoofdmenu(true);
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    EXPECT_EQ(menuStaat().menuGroup, groep);
    // One New game text and one disabled Continue image show that no second set of buttons was
    // laid over the first.
    EXPECT_EQ(spel->teksten(spel->t("hoofdmenu_nieuwspel")).size(), 1u);
    EXPECT_EQ(spel->beelden("images/knopleegdisabled.png").size(), 1u);
}

// --- failures, against a scripted server ------------------------------------------------------

class MenuFoutTest : public ::testing::Test {
  protected:
    // No account is registered here: the login is written straight into the settings and the
    // scripted server accepts it. The reply is tied to checklogin, so another request can't use it
    // up, and each test chooses what comes after it.
    void SetUp() override {
        testing::schrijfInstellingen(
            map.pad(),
            {{"username", "Jan"}, {"password", std::string(32, 'b')}, {"id", "sessie1"}});
        server.enqueue(sw::test::ScriptedReply::answer(200, "<a><s>ok</s></a>")
                           .forBodyContaining("actie=checklogin"));
    }

    // Does not wait for the menu, because one of the tests ends at the login form without ever
    // showing it.
    std::unique_ptr<TestSpel> start() {
        return std::make_unique<TestSpel>(testing::frontOpties(server.url(), map.pad()));
    }

    sw::test::ScriptedHttpServer server;
    TijdelijkeMap map;
};

TEST_F(MenuFoutTest, ACheckThatFailsShowsTheLoginForm) {
    // The stored login passes checklogin, but every later request gets a status other than ok, so
    // the check after it fails.
    server.setDefaultReply(sw::test::ScriptedReply::answer(200, "<a><s>sessie</s></a>"));
    auto spel = start();
    ASSERT_TRUE(spel->wachtOp("login_naam"));
    EXPECT_TRUE(spel->toontSleutel("login_annuleren"));
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    // The flag for a loaded menu is set even though the login form came up in its place.
    EXPECT_TRUE(spel->spel().hoofd.hoofdmenuGeladen);
}

TEST_F(MenuFoutTest, ANewGameThatFailsStopsTheClockAndBringsTheMenuBack) {
    // A spel of 0 stands for no running game, so New game starts without asking.
    server.setDefaultReply(sw::test::ScriptedReply::answer(200, "<a><s>ok</s><spel>0</spel></a>"));
    auto spel = start();
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel));
    // This reply is not tied to an action, so it must be queued only once the menu is up; earlier,
    // the launch's own requests would take it. The check that follows falls back on the default
    // reply.
    server.enqueue(sw::test::ScriptedReply::answer(200, "<a><s>geengeld</s></a>"));
    spel->tikOp("hoofdmenu_nieuwspel");
    // The tap closes the menu, so this flag turning true again marks its return after the refusal.
    ASSERT_TRUE(spel->draaiTotDat([&] { return menuStaat().hoofdmenuOpen; }));
    EXPECT_NE(spel->debug().find("Something went wrong"), std::string::npos);
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    EXPECT_FALSE(spel->engine().scenes().hasRun("scn_gamescreen"));
    EXPECT_TRUE(spel->toontSleutel("hoofdmenu_nieuwspel"));

    // The last two requests must be the refused new game and then a fresh check, which brings the
    // menu back. With four requests in all, those are elements 2 and 3.
    const auto verzoeken = server.requests();
    ASSERT_GE(verzoeken.size(), 2u);
    EXPECT_EQ(testing::leesFormulier(verzoeken[verzoeken.size() - 2].body).at("actie"),
              "nieuwspel");
    EXPECT_EQ(testing::leesFormulier(verzoeken.back().body).at("actie"), "check");
}

} // namespace
} // namespace sw::client
