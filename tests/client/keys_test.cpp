// The hardware key handler: which events it consumes and what the back key does per page.

#include "display/factory.hpp"
#include "keys.hpp"
#include "net.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scripted_http_server.hpp"
#include "support/form_velden.hpp"
#include "support/test_spel.hpp"
#include "widgets/alert.hpp"
#include "widgets/numpad.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using sw::test::ScriptedHttpServer;
using sw::test::ScriptedReply;
using testing::bladeren;
using testing::SpelOpties;
using testing::TestSpel;

// Each row sets the page name, sends one key event and checks two separate results: the handler's
// return value (consumed or not) and whether the quit question came up.
TEST(Toetsen, ConsumedAndActedOnPerPage) {
    struct Geval {
        const char* pagina;
        const char* toets;
        KeyPhase fase;
        bool geconsumeerd;
        bool vraagtOmTeStoppen;
    };
    // The volume rows must come back unconsumed in either phase, while back, Return and a plain
    // letter are swallowed. Back on the menu asks only on the up phase: its down row is consumed
    // with no question, so one press cannot ask twice.
    const std::vector<Geval> gevallen{
        {"start", "volumeUp", KeyPhase::down, false, false},
        {"login", "volumeDown", KeyPhase::up, false, false},
        {"menu", "volumeUp", KeyPhase::up, false, false},
        {"gamescreen", "volumeDown", KeyPhase::down, false, false},
        {"start", "back", KeyPhase::up, true, false},
        {"login", "back", KeyPhase::up, true, false},
        {"menu", "back", KeyPhase::down, true, false},
        {"gamescreen", "back", KeyPhase::down, true, false},
        {"menu", "back", KeyPhase::up, true, true},
        {"menu", "Return", KeyPhase::up, true, false},
        {"gamescreen", "A", KeyPhase::down, true, false},
    };
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(std::string(geval.pagina) + " " + geval.toets + " " +
                     keyPhaseName(geval.fase));
        // Built anew for each row, so an alert raised by one case cannot colour the next.
        TestSpel spel;
        spel.spel().hoofd.huidigePagina = geval.pagina;
        // Through the engine's input, so the handler installed at start-up is the one tested.
        const bool geconsumeerd = spel.engine().input().dispatchKey({geval.toets, geval.fase});
        EXPECT_EQ(geconsumeerd, geval.geconsumeerd);
        EXPECT_EQ(spel.spel().hoofd.alertActief, geval.vraagtOmTeStoppen);
        if (geval.vraagtOmTeStoppen) {
            EXPECT_EQ(alertStaat().alertTekst->text(), "Are you sure you want to quit?");
        } else {
            EXPECT_TRUE(bladeren(spel.engine().stage()).empty());
        }
        // Leaves time for a delayed quit or page change to show. The row that raised the question
        // must hold still too, since nobody answers it.
        spel.draaiVoor(2000);
        EXPECT_FALSE(spel.engine().quitRequested());
        EXPECT_EQ(spel.spel().hoofd.huidigePagina, geval.pagina);
    }
}

TEST(Toetsen, ASecondBackOnTheMenuWhileTheQuestionIsOpenAddsNothing) {
    TestSpel spel;
    spel.spel().hoofd.huidigePagina = "menu";
    spel.toets("back");
    spel.frame();
    const auto objecten = bladeren(spel.engine().stage());
    // Without this, two empty lists would compare equal below and the test would prove nothing.
    ASSERT_FALSE(objecten.empty());
    spel.toets("back");
    spel.frame();
    EXPECT_EQ(bladeren(spel.engine().stage()), objecten);
}

// A game screen shown as far as the back key looks, with a server that answers everything.
class OpHetSpelscherm : public ::testing::Test {
  protected:
    // The reply and the address have to be set before the game is built from `opties`. The page
    // name and `getoond` are then written by hand after 500 ms of running, instead of entering the
    // game screen.
    OpHetSpelscherm() {
        server.setDefaultReply(ScriptedReply::answer(200, "<a><status>ok</status><x>0</x></a>"));
        opties.callAdres = server.url();
        houder = std::make_unique<TestSpel>(opties);
        houder->draaiTot(500);
        houder->spel().hoofd.huidigePagina = "gamescreen";
        gameScreenStaat().getoond = true;
    }

    ScriptedHttpServer server;
    SpelOpties opties;
    // Declared last and therefore destroyed first, so the server outlives the game that talks to
    // it.
    std::unique_ptr<TestSpel> houder;
};

TEST_F(OpHetSpelscherm, BackClosesOverlaysAndSendsCheck1300MsLater) {
    TestSpel& spel = *houder;
    App& a = spel.spel();
    showNumpad([] {}, 5, 1, 10);
    // Two overlays as a place and the fight register themselves.
    const auto hoeren = newGroup(laag(Laag::overlays));
    newRect(*hoeren, 10.0f, 10.0f, 5.0f, 5.0f);
    // The callback holds its own copy of the handle, so it removes the same group whose
    // `isRemoved()` is checked after the key press.
    overlayOpen("hoeren", [hoeren] { hoeren->removeSelf(); });
    const auto vecht = newGroup(laag(Laag::overlays));
    overlayOpen("vecht", [vecht] { vecht->removeSelf(); });
    spel.toets("back");
    spel.frame();
    // Zero point for the deadlines below, taken after the frame that handled the first press.
    const Ms los = spel.nu();
    EXPECT_FALSE(a.hoofd.numpadAan);
    EXPECT_TRUE(hoeren->isRemoved());
    EXPECT_TRUE(vecht->isRemoved());
    EXPECT_FALSE(overlayIsOpen("hoeren"));
    EXPECT_FALSE(overlayIsOpen("vecht"));
    EXPECT_FALSE(overlayIsOpen("numpad"));

    // A second press while the game screen is being left starts nothing more.
    spel.draaiVoor(300);
    // Pressed about 300 ms in. If it restarted the wait, the request would come near 1600 ms and
    // miss the upper bound of 1334 ms checked below.
    spel.toets("back");
    spel.draaiTot(los + afbraakMs - 1);
    EXPECT_TRUE(server.requests().empty());

    // The request is posted in the first frame at or after the 1300 ms.
    ASSERT_TRUE(
        spel.draaiTotDat([&] { return netStaat().http->inFlight() > 0; }, los + 2000 - spel.nu()));
    EXPECT_GE(spel.nu(), los + afbraakMs);
    EXPECT_LT(spel.nu(), los + afbraakMs + 34);
    EXPECT_TRUE(a.hoofd.wachtKlokAan) << "check turns the wait clock";
    spel.draaiVoor(2000);
    const auto verzoeken = server.requests();
    // Still one request two seconds later, although back was pressed twice.
    ASSERT_EQ(verzoeken.size(), 1u);
    EXPECT_EQ(testing::leesFormulier(verzoeken[0].body)["actie"], "check");
}

TEST_F(OpHetSpelscherm, AnAlertHoldsTheBackKeyUntilItIsAnswered) {
    TestSpel& spel = *houder;
    const auto plaats = newGroup(laag(Laag::overlays));
    overlayOpen("woekeraar", [plaats] { plaats->removeSelf(); });
    bool beantwoord = false;
    ASSERT_TRUE(createAlert("Open", {{"Ok", [&beantwoord](const TouchEvent& e) {
                                          killAlert(e);
                                          beantwoord = true;
                                      }}}));

    spel.toets("back");
    // Waits beyond the teardown delay, so a request that was merely postponed would be caught as
    // well.
    spel.draaiVoor(afbraakMs + 500);
    EXPECT_TRUE(spel.alertOpen());
    EXPECT_FALSE(plaats->isRemoved());
    EXPECT_FALSE(gameScreenStaat().afbreken);
    EXPECT_TRUE(server.requests().empty());

    spel.tikOpTekst("Ok");
    spel.draaiVoor(250);
    EXPECT_TRUE(beantwoord);
    // The same key with the same overlay now works, which shows that the open alert was what held
    // it back.
    spel.toets("back");
    spel.frame();
    EXPECT_TRUE(plaats->isRemoved());
    EXPECT_TRUE(gameScreenStaat().afbreken);
}

TEST(Toetsen, BackDoesNothingOnTheSplash) {
    SpelOpties opties;
    opties.eersteScene = "scn_splash";
    TestSpel spel(opties);
    spel.draaiTot(2000);
    const auto objecten = bladeren(spel.engine().stage());
    spel.toets("back");
    spel.frame();
    EXPECT_EQ(bladeren(spel.engine().stage()), objecten);
    EXPECT_FALSE(spel.spel().hoofd.alertActief);
    // The page name is already "start" while the splash scene is current, so the name and the
    // scene are checked separately.
    EXPECT_EQ(spel.spel().hoofd.huidigePagina, "start");
    EXPECT_EQ(spel.engine().scenes().current(), "scn_splash");
}

} // namespace
} // namespace sw::client
