// The in-game alert (geometry, touches, the 200 ms rule), the quit question and the wait clock.

#include "display/factory.hpp"
#include "display/screen_box.hpp"
#include "support/test_spel.hpp"
#include "widgets/alert.hpp"
#include "widgets/wachtklok.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using testing::beeldenVan;
using testing::bladeren;
using testing::SpelOpties;
using testing::TestSpel;

// Drives the alert and the wait clock through a complete test game and reads the results back from
// the stage. A test first starts a TestSpel, then calls free functions such as createAlert,
// sluitSpelAf or showWachtklok, which take no game argument and work on shared state reached
// through alertStaat() and wachtklokStaat(). Touches and time are simulated: a tap or clock step
// is followed by a frame or a run, and only then are stage, flags and counters checked. The game
// must therefore exist before any widget call, and object positions must be read before a close
// removes the objects.
constexpr float tolerantie = 0.01f;

// Fills in the phase alone and leaves the other fields at their defaults. That is enough for
// calling killAlert directly, because the tests that do so depend on nothing but the phase.
TouchEvent fase(TouchPhase phase) {
    TouchEvent event;
    event.phase = phase;
    return event;
}

// The default size of 1280 by 720 is what tests with fixed pixel values count on, such as the 640
// that stands for half the width.
std::unique_ptr<TestSpel> startSpel(int breedte = 1280, int hoogte = 720) {
    SpelOpties opties;
    opties.breedte = breedte;
    opties.hoogte = hoogte;
    return std::make_unique<TestSpel>(opties);
}

// Options whose handlers count their calls and close the alert.
std::vector<AlertOptie> telOpties(int n, std::vector<int>& tellers) {
    // The counters get their full size before a handler is made, so the index each handler uses
    // later is valid. The handlers hold a reference to the caller's vector, which must still exist
    // when a button is touched.
    tellers.assign(static_cast<std::size_t>(n), 0);
    std::vector<AlertOptie> opties;
    for (int i = 0; i < n; ++i) {
        // The index is captured by value, since the loop variable is gone when the handler runs.
        // The count goes up for any phase that arrives, so a counter still at 0 after a press
        // proves that the press alone did not call the handler.
        opties.push_back({"Knop " + std::to_string(i + 1), [&tellers, i](const TouchEvent& e) {
                              killAlert(e);
                              ++tellers[static_cast<std::size_t>(i)];
                          }});
    }
    return opties;
}

TEST(Alert, ButtonsAreSizedAndPlacedByTheirNumber) {
    // Sizes are fractions of the screen width W, so the same numbers serve several resolutions.
    // middens needs one entry per button, because the loop below indexes it by button number.
    struct Geval {
        int breedte;
        int hoogte;
        int knoppen;
        float knopBreedte;          // in W
        std::vector<float> middens; // in W
    };
    // One button: W/4, centred at 0.50375 W; two: W/4 each; three: W/6 each, with 1 % gaps.
    const std::vector<Geval> gevallen{
        {1280, 720, 1, 0.25f, {0.50375f}},
        {1280, 720, 2, 0.25f, {0.25f + 1.01f * 0.25f - 0.125f, 0.25f + 2.02f * 0.25f - 0.125f}},
        {1280,
         720,
         3,
         1.0f / 6.0f,
         {0.25f + 1.01f / 6.0f - 1.0f / 12.0f, 0.25f + 2.02f / 6.0f - 1.0f / 12.0f,
          0.25f + 3.03f / 6.0f - 1.0f / 12.0f}},
        {800, 480, 1, 0.25f, {0.50375f}},
        {2400,
         1080,
         3,
         1.0f / 6.0f,
         {0.25f + 1.01f / 6.0f - 1.0f / 12.0f, 0.25f + 2.02f / 6.0f - 1.0f / 12.0f,
          0.25f + 3.03f / 6.0f - 1.0f / 12.0f}},
    };
    // Worked through for three buttons at 1280: each is 213.3 wide and 44.1 high, with centres at
    // 428.8, 644.3 and 859.7. Neighbouring centres lie 1.01 button widths apart, so the 1 % gap is
    // a share of the button, not of the screen.
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(std::to_string(geval.breedte) + "x" + std::to_string(geval.hoogte) + ", " +
                     std::to_string(geval.knoppen) + " buttons");
        // Each case gets a new game, so an alert still open from the previous case cannot make
        // createAlert refuse this one.
        auto spel = startSpel(geval.breedte, geval.hoogte);
        const float w = static_cast<float>(geval.breedte);
        const float h = static_cast<float>(geval.hoogte);
        std::vector<int> tellers;
        ASSERT_TRUE(createAlert("Vraag", telOpties(geval.knoppen, tellers)));
        AlertStaat& wg = alertStaat();
        EXPECT_TRUE(spel->spel().hoofd.alertActief);
        EXPECT_NEAR(wg.knopBreedte, geval.knopBreedte * w, tolerantie);

        ASSERT_EQ(wg.alertKnopBack.size(), static_cast<std::size_t>(geval.knoppen));
        for (std::size_t i = 0; i < wg.alertKnopBack.size(); ++i) {
            // The normal and the pressed image must cover the same area, otherwise the button
            // would jump when it is pressed. Both are turned into ObjectPtr to give the list a
            // single element type.
            for (const ObjectPtr& deel :
                 {ObjectPtr(wg.alertKnopBack[i]), ObjectPtr(wg.alertKnopPress[i])}) {
                const ScreenBox box = screenBox(*deel);
                EXPECT_NEAR(box.centre.x, geval.middens[i] * w, tolerantie);
                EXPECT_NEAR(box.centre.y, 0.7f * h, tolerantie);
                EXPECT_NEAR(box.width, geval.knopBreedte * w, tolerantie);
                // The height follows from the button width by the ratio 29 to 6, not from the
                // screen height. At 1280 wide one button is 320 by 66.2, and its label has a font
                // size of 0.7 times that height, about 46.3.
                EXPECT_NEAR(box.height, geval.knopBreedte * w * 6.0f / 29.0f, tolerantie);
            }
            EXPECT_TRUE(wg.alertKnopBack[i]->isVisible());
            EXPECT_FALSE(wg.alertKnopPress[i]->isVisible());
            const ScreenBox label = screenBox(*wg.alertKnop[i]);
            EXPECT_NEAR(label.centre.x, geval.middens[i] * w, tolerantie);
            EXPECT_NEAR(label.centre.y, 0.7f * h, tolerantie);
            EXPECT_NEAR(wg.alertKnop[i]->fontSize(), 0.7f * geval.knopBreedte * w * 6.0f / 29.0f,
                        tolerantie);
            EXPECT_EQ(wg.alertKnop[i]->text(), "Knop " + std::to_string(i + 1));
        }
        // Counting on the stage catches images that were added but are not in the state's lists,
        // which the loop above cannot see.
        EXPECT_EQ(beeldenVan(spel->engine().stage(), "images/knopleeg.png").size(),
                  static_cast<std::size_t>(geval.knoppen));
        EXPECT_EQ(beeldenVan(spel->engine().stage(), "images/knopleegpress.png").size(),
                  static_cast<std::size_t>(geval.knoppen));
    }
}

TEST(Alert, LayerBoxAndText) {
    auto spel = startSpel();
    const float w = 1280.0f;
    const float h = 720.0f;
    createAlert("Regel een\nen regel twee", {{"Ok", killAlert}});
    AlertStaat& wg = alertStaat();

    // The layer is one and a half screens wide, from -320 to 1600 here, so it also dims a quarter
    // of a screen beyond either side. Its height is exactly that of the screen.
    const ScreenBox laag = screenBox(*wg.alertGrijs);
    EXPECT_NEAR(laag.aabb.left, -0.25f * w, tolerantie);
    EXPECT_NEAR(laag.aabb.right(), 1.25f * w, tolerantie);
    EXPECT_NEAR(laag.aabb.top, 0.0f, tolerantie);
    EXPECT_NEAR(laag.aabb.bottom(), h, tolerantie);
    EXPECT_FLOAT_EQ(laag.alpha, 0.5f);
    EXPECT_FALSE(wg.alertGrijs->hasTouchListener());

    // The box is placed by its top left corner at 290.9, 163.6 and measures 711.1 by 400. Its
    // centre is thus at about 646.5, not at the 640 on which the text is centred.
    const ScreenBox box = screenBox(*wg.alertBox);
    EXPECT_NEAR(box.aabb.left, w / 4.4f, tolerantie);
    EXPECT_NEAR(box.aabb.top, h / 4.4f, tolerantie);
    EXPECT_NEAR(box.width, w / 1.8f, tolerantie);
    EXPECT_NEAR(box.height, h / 1.8f, tolerantie);
    EXPECT_FLOAT_EQ(wg.alertBox->cornerRadius(), 10.0f);

    const ScreenBox tekst = screenBox(*wg.alertTekst);
    EXPECT_NEAR(tekst.centre.x, w / 2.0f, tolerantie);
    EXPECT_NEAR(tekst.centre.y, h / 2.3f, tolerantie);
    EXPECT_EQ(wg.alertTekst->font(), "grimdale");
    EXPECT_NEAR(wg.alertTekst->fontSize(), h / 16.0f, tolerantie);
    EXPECT_EQ(wg.alertTekst->text(), "Regel een\nen regel twee");
}

TEST(Alert, ALongTextShrinksToHalfTheWidthAndAShortOneKeepsItsSize) {
    auto spel = startSpel();
    // The third text has short lines around one long line: the widest line decides whether the
    // text shrinks, not the first or the last.
    const std::vector<std::pair<std::string, bool>> teksten{
        {"Kort", false},
        {std::string(200, 'x'), true},
        {"Kort\n" + std::string(120, 'y') + "\nkort", true},
    };
    for (const auto& [tekst, krimpt] : teksten) {
        SCOPED_TRACE(tekst.substr(0, 20));
        ASSERT_TRUE(createAlert(tekst, {{"Ok", killAlert}}));
        const auto& t = *alertStaat().alertTekst;
        const ScreenBox box = screenBox(t);
        if (krimpt) {
            EXPECT_NEAR(box.width, 640.0f, tolerantie);
            EXPECT_FLOAT_EQ(t.xScale(), t.yScale()) << "shrinks evenly";
        } else {
            EXPECT_FLOAT_EQ(t.xScale(), 1.0f);
            EXPECT_LT(box.width, 640.0f);
        }
        killAlert(fase(TouchPhase::ended));
        // Closing leaves alertActief set for alertNaloopMs, and createAlert refuses while it is
        // set. Without this wait the next text in the loop would get no alert.
        spel->draaiVoor(alertNaloopMs + 34);
    }
}

TEST(Alert, ASecondAlertWhileOneIsOpenIsDroppedAndChangesNothing) {
    auto spel = startSpel();
    ASSERT_TRUE(createAlert("Eerste", {{"Ok", killAlert}}));
    // The complete list of leaves is compared, not just its length, so replacing one object by
    // another would show as well. The second alert has two buttons instead of one, which would
    // change the list if it were built.
    const auto voor = bladeren(spel->engine().stage());
    EXPECT_FALSE(createAlert("Tweede", {{"Ja", killAlert}, {"Nee", killAlert}}));
    EXPECT_EQ(bladeren(spel->engine().stage()), voor);
    EXPECT_EQ(alertStaat().alertTekst->text(), "Eerste");
}

TEST(Alert, AButtonShowsItsPressedLookAndActsWhenTheTouchEndsOnIt) {
    auto spel = startSpel();
    std::vector<int> tellers;
    auto opties = telOpties(2, tellers);
    // The options are passed from the state's own field, so createAlert reads its argument from
    // the same shared state that it fills.
    alertStaat().alertOpties = opties;
    createAlert("Vraag", alertStaat().alertOpties);
    // Later changes of the list do not reach the open alert.
    alertStaat().alertOpties.clear();

    AlertStaat& wg = alertStaat();
    const ScreenBox tweede = screenBox(*wg.alertKnopBack[1]);
    // Closing the alert empties the button lists, so the pointer and the position are taken now.
    // The copied pointer keeps the pressed image readable after the handler has run.
    const auto press = wg.alertKnopPress[1];
    spel->raakAan(tweede.centre.x, tweede.centre.y);
    spel->frame();
    EXPECT_TRUE(press->isVisible());
    EXPECT_EQ(tellers, (std::vector<int>{0, 0}));

    spel->laatLos(tweede.centre.x, tweede.centre.y);
    spel->frame();
    EXPECT_EQ(tellers, (std::vector<int>{0, 1}));
    EXPECT_FALSE(press->isVisible());
    // A fresh test game has no leaves on its stage, so an empty list means that the layer, box,
    // text and buttons are all gone.
    EXPECT_TRUE(bladeren(spel->engine().stage()).empty()) << "the handler closed the alert";
    EXPECT_EQ(wg.alertKnopBack.size(), 0u);
}

TEST(Alert, TheDimmingLayerLetsTouchesThroughToControlsBeneath) {
    auto spel = startSpel();
    int onder = 0;
    // The rectangle is made before the alert and so lies beneath it. The point 100, 100 is under
    // the dimming layer but outside the box, which starts at 290.9, 163.6.
    auto knop = newRect(spel->engine().stage(), 100.0f, 100.0f, 50.0f, 50.0f);
    knop->setTouchListener([&](const TouchEvent& e) {
        if (e.phase == TouchPhase::ended) ++onder;
        return true;
    });
    createAlert("Vraag", {{"Ok", killAlert}});
    spel->tik(100.0f, 100.0f);
    spel->frame();
    EXPECT_EQ(onder, 1);
    EXPECT_TRUE(spel->spel().hoofd.alertActief) << "a control beneath tests alertActief itself";
}

TEST(Alert, AlertActiefOutlastsTheClosedAlertBy200Ms) {
    auto spel = startSpel();
    // With the clock at 1000 a wait wrongly counted from the start of the game would be over
    // already, so the checks below can tell it from one counted from the close.
    spel->draaiTot(1000);
    std::vector<int> tellers;
    createAlert("Vraag", telOpties(1, tellers));
    const ScreenBox knop = screenBox(*alertStaat().alertKnopBack[0]);
    spel->tik(knop.centre.x, knop.centre.y);
    spel->frame();
    ASSERT_EQ(tellers[0], 1);
    const Ms gesloten = spel->nu();

    // Within the 200 ms a new alert is dropped; from then on it is shown.
    spel->draaiTot(gesloten + alertNaloopMs - 1);
    EXPECT_TRUE(spel->spel().hoofd.alertActief);
    EXPECT_FALSE(createAlert("Te vroeg", {{"Ok", killAlert}}));
    EXPECT_TRUE(bladeren(spel->engine().stage()).empty());
    spel->draaiTot(gesloten + alertNaloopMs);
    EXPECT_FALSE(spel->spel().hoofd.alertActief);
    EXPECT_TRUE(createAlert("Op tijd", {{"Ok", killAlert}}));
}

TEST(Alert, KillAlertOnAnotherPhaseKeepsTheAlertButStillClearsTheFlag) {
    auto spel = startSpel();
    createAlert("Vraag", {{"Ok", killAlert}});
    const std::size_t objecten = bladeren(spel->engine().stage()).size();
    // Only the ended phase removes the objects, but the timer that clears the flag starts on this
    // call too. Afterwards alertActief is false while the alert is still on the stage, so the flag
    // alone does not tell whether one is showing.
    killAlert(fase(TouchPhase::began));
    EXPECT_EQ(bladeren(spel->engine().stage()).size(), objecten);
    spel->draaiVoor(alertNaloopMs + 34);
    EXPECT_FALSE(spel->spel().hoofd.alertActief);
}

TEST(Quit, OkLeavesTheAppAndCancelChangesNothing) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "Ok" : "Cancel");
        // A new game for each answer keeps the quit request of the Ok round out of the Cancel
        // round.
        auto spel = startSpel();
        sluitSpelAf();
        AlertStaat& wg = alertStaat();
        ASSERT_EQ(wg.alertKnop.size(), 2u);
        EXPECT_EQ(wg.alertTekst->text(), "Are you sure you want to quit?");
        EXPECT_EQ(wg.alertKnop[0]->text(), "Ok");
        EXPECT_EQ(wg.alertKnop[1]->text(), "Cancel");
        const ScreenBox knop = screenBox(*wg.alertKnopBack[ok ? 0 : 1]);
        spel->tik(knop.centre.x, knop.centre.y);
        spel->frame();
        EXPECT_EQ(spel->engine().quitRequested(), ok);
        EXPECT_EQ(spel->engine().exitCode(), 0);
        EXPECT_TRUE(bladeren(spel->engine().stage()).empty());
    }
}

TEST(Quit, TheQuestionSpeaksTheLanguageOfTheStart) {
    SpelOpties opties;
    // The language has to be in the options before the game is built. startSpel passes on only a
    // size, so this test builds its TestSpel itself.
    opties.taal = "nl";
    TestSpel spel(opties);
    sluitSpelAf();
    EXPECT_EQ(alertStaat().alertKnop[1]->text(), "Annuleren");
}

TEST(WachtKlok, ShowsAtTheBottomTurnsAndGoesWithOneClose) {
    auto spel = startSpel(1280, 720);
    // The game may have frame handlers of its own, so the clock's handler is counted against this
    // starting number.
    const std::size_t handlers = spel->engine().frameHandlers().size();
    showWachtklok();
    showWachtklok();
    WachtklokStaat& wg = wachtklokStaat();
    const Hoofd& hoofd = spel->spel().hoofd;
    ASSERT_TRUE(hoofd.wachtKlokAan);
    // These pointers are kept past the close, where they show that the image itself was marked as
    // removed and not merely left out of the search.
    const auto klokken = beeldenVan(spel->engine().stage(), "images/klok.png");
    ASSERT_EQ(klokken.size(), 1u) << "a second show adds nothing";
    const ScreenBox box = screenBox(*klokken[0]);
    // The clock is a sixth of the screen height, 720 / 6 = 120, and its centre lies at five sixths
    // of it, 600.
    EXPECT_NEAR(box.width, 120.0f, tolerantie);
    EXPECT_NEAR(box.height, 120.0f, tolerantie);
    EXPECT_NEAR(box.centre.x, 640.0f, tolerantie);
    EXPECT_NEAR(box.centre.y, 600.0f, tolerantie);
    EXPECT_EQ(spel->engine().frameHandlers().size(), handlers + 1);

    // 10 degrees a frame; at 360 it is back to 0, so 36 frames make one turn.
    std::vector<float> hoeken;
    // Entry i holds the angle after i + 1 frames: entry 34 is 350 after 35 frames, entry 35 is 0
    // after 36, and entry 36 shows that the next turn starts at 10 again.
    for (int i = 0; i < 37; ++i) {
        spel->frame();
        hoeken.push_back(wg.wachtKlok->rotation());
    }
    EXPECT_FLOAT_EQ(hoeken[0], 10.0f);
    EXPECT_FLOAT_EQ(hoeken[34], 350.0f);
    EXPECT_FLOAT_EQ(hoeken[35], 0.0f);
    EXPECT_FLOAT_EQ(hoeken[36], 10.0f);

    // Two shows need just one close, because shows are not counted.
    closeWachtklok();
    EXPECT_FALSE(hoofd.wachtKlokAan);
    EXPECT_TRUE(beeldenVan(spel->engine().stage(), "images/klok.png").empty());
    EXPECT_TRUE(klokken[0]->isRemoved());
    // The handlers are counted after one more frame, so the test does not require the list to
    // shrink during closeWachtklok itself.
    spel->frame();
    EXPECT_EQ(spel->engine().frameHandlers().size(), handlers) << "the handler is detached";

    // A close without a show does nothing; a show after a close shows again.
    closeWachtklok();
    EXPECT_FALSE(hoofd.wachtKlokAan);
    showWachtklok();
    EXPECT_EQ(beeldenVan(spel->engine().stage(), "images/klok.png").size(), 1u);
}

// A second resolution proves the proportions: 480 / 6 = 80 for the size and 480 * 5 / 6 = 400 for
// the centre, with the width only deciding the horizontal middle.
TEST(WachtKlok, SizeFollowsTheScreenHeight) {
    auto spel = startSpel(800, 480);
    showWachtklok();
    const ScreenBox box = screenBox(*wachtklokStaat().wachtKlok);
    EXPECT_NEAR(box.width, 80.0f, tolerantie);
    EXPECT_NEAR(box.centre.x, 400.0f, tolerantie);
    EXPECT_NEAR(box.centre.y, 400.0f, tolerantie);
}

} // namespace
} // namespace sw::client
