// A desktop player's first run: the computer's keyboard types into the open on-screen keyboard
// and reaches the keypad by the same rules as their keys; a long name stays inside its frame
// and the name field takes no more than the server does; the server's length rule has its own
// alert; the game's alert stands in for a native box the system cannot show; a window run
// without a display says so and stops; the real program types through its script's text and
// key commands.

#include "display/screen_box.hpp"
#include "net.hpp"
#include "net/md5.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_login.hpp"
#include "scripted_http_server.hpp"
#include "support/dump_lezer.hpp"
#include "support/form_velden.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/instellingen.hpp"
#include "support/proces.hpp"
#include "support/test_spel.hpp"
#include "widgets/alert.hpp"
#include "widgets/keyboard.hpp"
#include "widgets/numpad.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

// --- the on-screen keyboard from the computer's keyboard ----------------------------------

class EchtToetsenbordTest : public ::testing::Test {
  protected:
    // The register screen with the keyboard open on the name field.
    void SetUp() override {
        spel = std::make_unique<TestSpel>(testing::frontOpties(server.url(), map.pad()));
        ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
        spel->tikOp("login_menuregistreer");
        testing::openVeld(*spel, spel->naamVeld());
        ASSERT_TRUE(spel->spel().hoofd.keyboardActive);
    }

    void typ(const std::string& tekst) {
        spel->typEcht(tekst);
        spel->frame();
    }
    void toets(const std::string& naam) {
        spel->toets(naam);
        spel->frame();
    }
    KeyboardVeld& naam() { return *loginStaat().naamTekst; }
    KeyboardVeld& wachtwoord() { return *loginStaat().wachtwoordTekst; }

    // The field's shown text lies inside its frame, with the shown text the end of the real
    // one.
    void verwachtBinnenFrame(const KeyboardVeld& veld) {
        const Bounds frame = screenBox(*veld.keyboardBack).aabb;
        const Bounds tekst = screenBox(*veld.tekst).aabb;
        EXPECT_GE(tekst.left, frame.left);
        EXPECT_LE(tekst.right(), frame.right());
        const std::string& getoond = veld.tekst->text();
        EXPECT_FALSE(getoond.empty());
        if (veld.keyboardtype == "text") {
            ASSERT_LE(getoond.size(), veld.keyboardtext.size());
            EXPECT_EQ(veld.keyboardtext.substr(veld.keyboardtext.size() - getoond.size()), getoond);
        }
    }

    sw::test::ScriptedHttpServer server;
    TijdelijkeMap map;
    std::unique_ptr<TestSpel> spel;
};

TEST_F(EchtToetsenbordTest, TypedTextFollowsTheRulesOfTheKeys) {
    struct Geval {
        const char* getypt;
        const char* wordt;
    };
    // An empty field starts with one capital; a letter typed as a capital is one; what the
    // keys do not offer types nothing.
    const Geval gevallen[] = {
        {"piet", "Piet"},       {"PIET", "PIET"},     {"jan de Wit", "Jan de Wit"},
        {"a!b-c_d,e", "Abcde"}, {"v2.0 9", "V2.0 9"}, {"\xc3\xa9t\xc3\xa9", "T"},
        {" spatie", " spatie"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.getypt);
        naam().keyboardtext.clear();
        toetsenbord().keyboardCaps = "on";
        typ(g.getypt);
        EXPECT_EQ(naam().keyboardtext, g.wordt);
        EXPECT_EQ(naam().tekst->text(), g.wordt);
    }
}

TEST_F(EchtToetsenbordTest, BackspaceTabAndEnterActAsTheirKeysAndEscapeStaysTheBackKey) {
    typ("ab");
    toets("Backspace");
    EXPECT_EQ(naam().keyboardtext, "A");
    toets("Backspace");
    EXPECT_EQ(naam().keyboardtext, "");
    EXPECT_EQ(toetsenbord().keyboardCaps, "on");
    toets("Backspace");
    EXPECT_EQ(naam().keyboardtext, "");

    // Escape is the back key, which does nothing on the login page: the keyboard stays.
    toets("Escape");
    EXPECT_TRUE(spel->spel().hoofd.keyboardActive);

    typ("anna");
    toets("Tab");
    spel->draaiVoor(100);
    EXPECT_EQ(toetsenbord().keyboardInputTarget, loginStaat().wachtwoordTekst);
    typ("geheim1");
    EXPECT_EQ(wachtwoord().keyboardtext, "Geheim1");
    EXPECT_EQ(wachtwoord().tekst->text(), "******1");
    // Enter on the last field closes the keyboard and registers.
    toets("Return");
    EXPECT_FALSE(spel->spel().hoofd.keyboardActive);
    spel->draaiVoor(500);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto velden = testing::leesFormulier(server.requests()[0].body);
    EXPECT_EQ(velden.at("actie"), "maakaccount");
    EXPECT_EQ(velden.at("name"), "Anna");
    EXPECT_EQ(velden.at("pass"), net::md5Hex("Geheim1"));
}

TEST_F(EchtToetsenbordTest, NothingTypesWhileTheKeyboardIsClosed) {
    testing::sluitToetsenbord(*spel);
    ASSERT_FALSE(spel->spel().hoofd.keyboardActive);
    typ("piet");
    toets("Backspace");
    EXPECT_EQ(naam().keyboardtext, "");
    EXPECT_EQ(spel->engine().input().keyListeners(), 0u);
}

TEST_F(EchtToetsenbordTest, TheNameTakesNoMoreThanTheServerAndALongOneStaysInItsFrame) {
    // W is the widest letter: 32 of them are far wider than the frame.
    typ(std::string(40, 'W'));
    EXPECT_EQ(naam().keyboardtext, std::string(maxNaamLengte, 'W'));
    // The on-screen keys stop there too.
    spel->tikToets("Q");
    spel->tikToets("Spatie");
    EXPECT_EQ(naam().keyboardtext.size(), maxNaamLengte);
    verwachtBinnenFrame(naam());
    EXPECT_LT(naam().tekst->text().size(), maxNaamLengte);

    // Backspace brings the front back into view as room comes free.
    for (int i = 0; i < 30; ++i)
        toets("Backspace");
    EXPECT_EQ(naam().tekst->text(), "WW");

    // The password has no limit of its own; its stars stay inside the frame as well.
    typ(std::string(30, 'm'));
    toets("Tab");
    typ(std::string(80, 'x'));
    EXPECT_EQ(wachtwoord().keyboardtext.size(), 80u);
    testing::sluitToetsenbord(*spel);
    verwachtBinnenFrame(naam());
    verwachtBinnenFrame(wachtwoord());
}

// --- the keypad from the computer's keyboard ----------------------------------------------

class EchtNumpadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.setDefaultReply(
            sw::test::ScriptedReply::answer(200, "<a><status>ok</status><x>0</x></a>"));
        SpelOpties opties;
        opties.callAdres = server.url();
        spel = std::make_unique<TestSpel>(opties);
        spel->draaiTot(500);
        spel->spel().hoofd.huidigePagina = "gamescreen";
        gameScreenStaat().getoond = true;
    }

    void open(long long maximum) {
        showNumpad([this] { gekozen.push_back(numpadStaat().numpadNummer); }, maximum, 3, 10);
    }
    void toets(const std::string& naam) {
        spel->toets(naam);
        spel->frame();
    }
    void typ(const std::string& tekst) {
        spel->typEcht(tekst);
        spel->frame();
    }
    std::string display() { return numpadStaat().display->text(); }

    sw::test::ScriptedHttpServer server;
    std::unique_ptr<TestSpel> spel;
    std::vector<long long> gekozen;
};

TEST_F(EchtNumpadTest, DigitsBackspaceAndEnterAreTheDigitCAndOkKeys) {
    open(25);
    typ("0a1");
    EXPECT_EQ(display(), "1");
    typ("2");
    EXPECT_EQ(display(), "12");
    toets("Backspace");
    EXPECT_EQ(display(), "1");
    // Past the maximum the display shows the maximum, as with the keys.
    typ("99");
    EXPECT_EQ(display(), "25");
    toets("Return");
    EXPECT_FALSE(spel->spel().hoofd.numpadAan);
    EXPECT_EQ(gekozen, std::vector<long long>{25});
    // Closed, the keypad takes no more keys.
    typ("5");
    EXPECT_EQ(spel->engine().input().keyListeners(), 0u);
}

TEST_F(EchtNumpadTest, EscapeCancelsTheKeypadWhileThePhonesBackKeyStillLeavesTheGame) {
    open(9);
    typ("4");
    toets("Escape");
    EXPECT_FALSE(spel->spel().hoofd.numpadAan);
    EXPECT_TRUE(gekozen.empty());
    EXPECT_EQ(numpadStaat().numpadNummer, 0);
    // Only the keypad closed: the game screen stays and no "check" is sent.
    spel->draaiVoor(2000);
    EXPECT_EQ(spel->spel().hoofd.huidigePagina, "gamescreen");
    EXPECT_TRUE(server.requests().empty());

    open(9);
    toets("back");
    EXPECT_FALSE(spel->spel().hoofd.numpadAan);
    spel->draaiVoor(2000);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(testing::leesFormulier(server.requests()[0].body).at("actie"), "check");
}

TEST_F(EchtNumpadTest, TheHookHandsItsKeysToWhoeverHoldsIt) {
    std::vector<int> indices;
    auto koppeling = koppelNumpadToetsenbord([&](int index) { indices.push_back(index); });
    typ("09");
    toets("Backspace");
    toets("Return");
    toets("Escape");
    EXPECT_EQ(indices, (std::vector<int>{1, 10, 32, 39, 40}));
    koppeling.reset();
    typ("1");
    toets("Return");
    EXPECT_EQ(indices.size(), 5u);
}

// --- the server's length rule -------------------------------------------------------------

TEST(NaamRegels, TheServersNameRulesHaveTheirOwnAlertsInBothLanguages) {
    struct Geval {
        const char* status;
        const char* en;
        const char* nl;
    };
    for (const Geval& geval :
         {Geval{"naamtekort", "Your name has to be 3 to 32 characters long.",
                "Je naam moet 3 tot 32 tekens lang zijn."},
          Geval{"naamtelang", "Your name has to be 3 to 32 characters long.",
                "Je naam moet 3 tot 32 tekens lang zijn."},
          Geval{"naamongeldig",
                "A name needs a letter or a digit,\nand no space at its start or end.",
                "Een naam heeft een letter of cijfer nodig,\nen geen spatie aan het begin of "
                "eind."}}) {
        for (const std::string taal : {"en", "nl"}) {
            SCOPED_TRACE(taal + " " + geval.status);
            sw::test::ScriptedHttpServer server;
            server.setDefaultReply(sw::test::ScriptedReply::answer(
                200, std::string("<a><s>") + geval.status + "</s></a>"));
            TijdelijkeMap map;
            SpelOpties opties = testing::frontOpties(server.url(), map.pad());
            opties.taal = taal;
            TestSpel spel(opties);
            ASSERT_TRUE(testing::wachtOpLoginMenu(spel));
            spel.tikOp("login_menuregistreer");
            testing::vulIn(spel, "Jan", "geheim1");
            spel.tikToets("Volgende");
            ASSERT_TRUE(spel.wachtOpTekst(taal == "en" ? geval.en : geval.nl));
            EXPECT_FALSE(spel.toontSleutel("login_fout"));
            testing::kiesInAlert(spel, spel.t("alert_ok"));
            EXPECT_EQ(loginStaat().knopDoorgaanLogin->sequence(), "menunormal");
        }
    }
}

// --- the game's alert in place of a native box --------------------------------------------

std::unique_ptr<TestSpel> zonderBerichtvensters(const std::string& callAdres) {
    SpelOpties opties;
    opties.callAdres = callAdres;
    auto spel = std::make_unique<TestSpel>(opties);
    spel->platform().alertsUnavailable = true;
    spel->draaiTot(100);
    return spel;
}

TEST(SysteemAlert, WithoutAMessageBoxTheStopAlertsShowInTheGameAndTheirOkLeaves) {
    sw::test::ScriptedHttpServer update;
    update.setDefaultReply(sw::test::ScriptedReply::answer(200, "<a><s>update</s></a>"));
    struct Geval {
        std::string callAdres;
        std::string titel;
        std::string bericht;
    };
    const Geval gevallen[] = {
        // Nobody listens: five network errors.
        {"http://127.0.0.1:9/api", "Error",
         "You seem to have an internet problem. Please fix this."},
        {update.url(), "Please update",
         "There is an update available. Please install this before playing again."},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.titel);
        auto spel = zonderBerichtvensters(g.callAdres);
        askServer(
            {{"actie", "check"}}, [](const net::XmlElement&) {}, doNothing);
        ASSERT_TRUE(spel->draaiTotDat([&] { return spel->alertOpen(); }, 5000));
        ASSERT_EQ(spel->platform().alerts.size(), 1u);
        EXPECT_EQ(spel->platform().alerts[0].title, g.titel);
        // The same texts: the title on its own line, the message broken into lines below it.
        std::string tekst = alertStaat().alertTekst->text();
        EXPECT_EQ(tekst.rfind(g.titel + "\n", 0), 0u) << tekst;
        std::replace(tekst.begin(), tekst.end(), '\n', ' ');
        EXPECT_EQ(tekst, g.titel + " " + g.bericht);
        // It waits for its button, as the native box does.
        spel->draaiVoor(3000);
        EXPECT_FALSE(spel->engine().quitRequested());
        testing::kiesInAlert(*spel, "Ok");
        EXPECT_TRUE(spel->engine().quitRequested());
        EXPECT_EQ(spel->engine().exitCode(), 0);
    }
}

TEST(SysteemAlert, TheStopAlertTakesThePlaceOfAnOpenAlertAndNoneComesOverIt) {
    auto spel = zonderBerichtvensters("http://127.0.0.1:9/api");
    sluitSpelAf();
    ASSERT_TRUE(spel->toontSleutel("afsluitenzeker"));
    askServer(
        {{"actie", "check"}}, [](const net::XmlElement&) {}, doNothing);
    ASSERT_TRUE(spel->draaiTotDat(
        [&] { return spel->toont("Ok") && !spel->toontSleutel("afsluitenzeker"); }, 5000));
    EXPECT_FALSE(spel->toontSleutel("alert_annuleren"));
    // Another alert is dropped, the quit question too.
    spel->draaiVoor(300);
    EXPECT_FALSE(createAlert("Later", {{"Ok", killAlert}}));
    sluitSpelAf();
    EXPECT_FALSE(spel->toontSleutel("afsluitenzeker"));
    // A touch beneath it reaches nothing.
    spel->tik(10.0f, 10.0f);
    spel->frame();
    EXPECT_TRUE(spel->alertOpen());
    testing::kiesInAlert(*spel, "Ok");
    EXPECT_TRUE(spel->engine().quitRequested());
}

// --- the real program ---------------------------------------------------------------------

testing::Uitvoer draai(const std::vector<std::string>& argumenten,
                       std::map<std::string, std::string> omgeving = {}) {
    omgeving.emplace("LANG", "en_US.UTF-8");
    omgeving.emplace("LANGUAGE", "en");
    omgeving.emplace("LC_ALL", "");
    omgeving.emplace("SDL_AUDIODRIVER", "dummy");
    return testing::voerUit(testing::testBin() / "straatwaarde", argumenten, omgeving, 60);
}

TEST(Programma, AWindowWithoutADisplayIsAClearErrorNotAnInvisibleRun) {
    TijdelijkeMap map;
    const auto uit = draai({"--data-dir", map.pad().string(), "--run-ms", "3000"},
                           {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
    EXPECT_NE(uit.code, 0);
    EXPECT_NE(uit.fouten.find("straatwaarde: no display"), std::string::npos) << uit.fouten;
    EXPECT_NE(uit.fouten.find("--headless"), std::string::npos) << uit.fouten;
    // Headless it runs.
    const auto headless =
        draai({"--headless", "--data-dir", map.pad().string(), "--run-ms", "100"},
              {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
    EXPECT_EQ(headless.code, 0) << headless.fouten;
}

TEST(Programma, RegistersWithTheScriptsTypedTextAndKeys) {
    testing::FrontServer server;
    TijdelijkeMap map;
    const auto dump = map.pad() / "menu.json";
    const auto scriptPad = map.pad() / "script.txt";
    {
        // After the splash (7.5 s): Register, the name frame, then only the computer's keys.
        std::ofstream script(scriptPad);
        script << "8000 tap 640 396\n"
               << "8200 tap 928 256\n"
               << "8600 text anna de Wit\n"
               << "8700 key Backspace\n"
               << "8800 key Tab\n"
               << "8900 text geheim1\n"
               << "9000 key Return\n"
               << "10500 dump " << dump.string() << "\n";
    }
    const auto uit =
        draai({"--headless", "--server", server.callAdres(), "--data-dir", map.pad().string(),
               "--script", scriptPad.string(), "--run-ms", "10600"});
    EXPECT_EQ(uit.code, 0) << uit.fouten;
    EXPECT_EQ(testing::instelling(map.pad(), "username"), "Anna de Wi");
    const auto menu = testing::leesDump(testing::leesBestand(dump));
    bool nieuwSpel = false;
    for (const auto& object : menu.objects)
        nieuwSpel = nieuwSpel || (object.text == "New game" && object.visible);
    EXPECT_TRUE(nieuwSpel) << testing::leesBestand(dump);
}

} // namespace
} // namespace sw::client
