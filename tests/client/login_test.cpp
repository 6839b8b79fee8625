// The login scene against the real game server on loopback: registering through the keyboard,
// the stored login of a later launch, a stored login the server refuses, the length checks, a
// wrong password and a name that exists. Each flow runs in English and in Dutch. A scripted
// server pins the session taken from the answers and the failure paths.

#include "net/md5.hpp"
#include "scn_login.hpp"
#include "scripted_http_server.hpp"
#include "support/dump_lezer.hpp"
#include "support/form_velden.hpp"
#include "support/front_server.hpp"
#include "support/front_stappen.hpp"
#include "support/instellingen.hpp"
#include "support/proces.hpp"
#include "support/test_spel.hpp"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace sw::client {
namespace {

using testing::FrontServer;
using testing::instelling;
using testing::SpelOpties;
using testing::TestSpel;
using testing::TijdelijkeMap;

// Accepts exactly 32 lowercase hex digits, because regex_match has to match the whole string: an
// empty text, a longer one or one with capitals fails. It checks only the form of a digest, not
// its value.
bool isDigest(const std::string& tekst) {
    return std::regex_match(tekst, std::regex("[0-9a-f]{32}"));
}

// Each test gets a fixture of its own, with a fresh server and a fresh documents folder. A test
// plays a later launch by calling start again on the same folder; the accounts on the server and
// the settings in the folder are what the two launches share.
class LoginTest : public ::testing::TestWithParam<std::string> {
  protected:
    // The game comes back in a unique_ptr so that a test can end it by leaving a block before it
    // starts the next one. The default scene goes straight to the login; pass "scn_splash" to go
    // through the splash first.
    std::unique_ptr<TestSpel> start(const std::filesystem::path& documenten,
                                    const std::string& scene = "scn_login") {
        SpelOpties opties = testing::frontOpties(server.callAdres(), documenten);
        opties.taal = GetParam();
        opties.eersteScene = scene;
        return std::make_unique<TestSpel>(opties);
    }

    FrontServer server;
    TijdelijkeMap map;
};

// GetParam gives "en" or "nl". The tests therefore look up texts by key, with toontSleutel and t,
// and don't compare against words of one language.
INSTANTIATE_TEST_SUITE_P(Talen, LoginTest, ::testing::Values("en", "nl"));

TEST_P(LoginTest, RegisteringThroughTheKeyboardReachesTheMenuAndTheNextLaunchSkipsTheTyping) {
    {
        // The inner block destroys the first game before the settings file is read and before the
        // second game starts on the same folder.
        auto spel = start(map.pad(), "scn_splash");
        ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
        EXPECT_EQ(spel->spel().hoofd.huidigePagina, "login");
        for (const char* sleutel :
             {"login_menulogin", "login_menuregistreer", "login_menuafsluiten"})
            EXPECT_TRUE(spel->toontSleutel(sleutel)) << sleutel;
        // The back key does nothing on the login menu of the first start.
        spel->toets("back");
        // Gives an alert time to appear; checking right after the key could pass too early.
        spel->draaiVoor(100);
        EXPECT_FALSE(spel->alertOpen());

        spel->tikOp("login_menuregistreer");
        EXPECT_TRUE(spel->toontSleutel("login_naam"));
        EXPECT_TRUE(spel->toontSleutel("login_wachtwoord"));
        EXPECT_TRUE(spel->toontSleutel("login_annuleren"));
        EXPECT_FALSE(spel->toontSleutel("login_menuafsluiten"));

        testing::vulIn(*spel, "Piet Hein", "zilver.9");
        EXPECT_EQ(loginStaat().naamTekst->tekst->text(), "Piet Hein");
        // The field masks everything but the last character: the eight characters of "zilver.9"
        // show as seven stars and the 9.
        EXPECT_EQ(loginStaat().wachtwoordTekst->tekst->text(), "*******9");
        // vulIn leaves the keyboard open on the password, where this key sends the form, so no
        // form button is needed.
        spel->tikToets("Volgende");
        ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel)) << spel->debug() << server.log();
        EXPECT_FALSE(spel->spel().hoofd.keyboardActive);
        EXPECT_EQ(spel->spel().settings.value("username"), "Piet Hein");
    }
    EXPECT_EQ(instelling(map.pad(), "username"), "Piet Hein");
    // The stored value looks like a digest but is not the MD5 of the typed password. It is built
    // from the server's answer, as LoginSendsTheDigestAndKeepsMd5OfTextAndSession works out with
    // fixed values.
    EXPECT_TRUE(isDigest(instelling(map.pad(), "password")));
    EXPECT_NE(instelling(map.pad(), "password"), net::md5Hex("zilver.9"));
    EXPECT_FALSE(instelling(map.pad(), "id").empty());
    EXPECT_EQ(instelling(map.pad(), "introduction"), "yes");
    EXPECT_EQ(instelling(map.pad(), "timesstarted"), "1");
    // The password itself is stored nowhere.
    EXPECT_EQ(testing::leesBestand(map.pad() / "settings.xml").find("zilver"), std::string::npos);

    // The next launch confirms the stored login and goes straight to the menu.
    auto spel = start(map.pad());
    // The flag is set while polling and stays set. A look at the end alone would miss a login menu
    // that appeared briefly before the main menu.
    bool loginMenuGezien = false;
    ASSERT_TRUE(spel->draaiTotDat(
        [&] {
            loginMenuGezien = loginMenuGezien || spel->toontSleutel("login_menuregistreer");
            return spel->toontSleutel("hoofdmenu_nieuwspel");
        },
        15'000));
    EXPECT_FALSE(loginMenuGezien);
    // The second game is still running here, so the count must be on disk before the game ends.
    EXPECT_EQ(instelling(map.pad(), "timesstarted"), "2");
}

TEST_P(LoginTest, AStoredLoginTheServerRefusesLeadsToTheLoginMenu) {
    // The password has the form isDigest accepts and this test registers nobody, so it is the
    // server that has to turn the login down.
    testing::schrijfInstellingen(
        map.pad(), {{"username", "Spook"}, {"password", std::string(32, 'a')}, {"id", "abc123"}});
    auto spel = start(map.pad());
    ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
    // The register and login forms both show the name label and the login menu does not, which
    // makes it the mark that tells the two apart.
    EXPECT_FALSE(spel->toontSleutel("login_naam")) << "the menu, not the form";
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    // The stored values stay until a new login replaces them.
    EXPECT_EQ(instelling(map.pad(), "username"), "Spook");
    EXPECT_EQ(instelling(map.pad(), "id"), "abc123");
}

TEST_P(LoginTest, ANameUnderThreeOrAPasswordUnderSixCharactersNeverReachesTheServer) {
    // The alert field holds the text key of the expected alert. Its first character decides the
    // branch below, so an empty string selects the accepted path.
    struct Geval {
        const char* naam;
        const char* wachtwoord;
        const char* alert; // "" = accepted
    };
    // The cases sit on both sides of each limit: two against three characters for the name, five
    // against six for the password. With "ab" and "kort" both are too short, and the name's alert
    // must win.
    const Geval gevallen[] = {
        {"ab", "geheim", "login_naamtekort"},
        // The name is tested first.
        {"ab", "kort", "login_naamtekort"},
        {"abc", "12345", "login_wachtwoordtekort"},
        {"abc", "123456", ""},
    };
    for (const Geval& geval : gevallen) {
        SCOPED_TRACE(std::string(geval.naam) + " / " + geval.wachtwoord);
        // A folder for each case means no stored login, so the login menu appears again. The
        // server is shared, so its log covers all the cases for the count at the end.
        TijdelijkeMap eigen;
        auto spel = start(eigen.pad());
        ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
        spel->tikOp("login_menuregistreer");
        testing::vulIn(*spel, geval.naam, geval.wachtwoord);
        // The keyboard has to go first: the form buttons ignore touches while it is open, as
        // TheFormButtonsDoNothingWhileTheKeyboardIsOpen shows.
        testing::sluitToetsenbord(*spel);
        testing::bevestig(*spel);
        if (*geval.alert) {
            spel->draaiVoor(100);
            EXPECT_TRUE(spel->toontSleutel(geval.alert));
            EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
            // The button is normal while the alert is still up, because nothing was sent. After a
            // refusal by the server it stays disabled until Ok.
            EXPECT_EQ(loginStaat().knopDoorgaanLogin->sequence(), "menunormal");
            testing::kiesInAlert(*spel, spel->t("alert_ok"));
            EXPECT_FALSE(spel->alertOpen());
            // The texts stay for another try.
            EXPECT_EQ(loginStaat().naamTekst->keyboardtext, geval.naam);
        } else {
            // Checked before waiting for the menu: the button is disabled as soon as the form is
            // sent, which keeps a second tap from sending it twice.
            EXPECT_EQ(loginStaat().knopDoorgaanLogin->sequence(), "menudisabled");
            EXPECT_TRUE(testing::wachtOpHoofdmenu(*spel)) << server.log();
        }
    }
    // Only the accepted registration was sent.
    const std::string log = server.log();
    // Counts the places where the action's name stands in the log, resuming one character after
    // each hit. One accepted case gives 1; a short name or password that slipped through would
    // make it 2.
    std::size_t verzoeken = 0;
    for (std::size_t plek = log.find("maakaccount"); plek != std::string::npos;
         plek = log.find("maakaccount", plek + 1))
        ++verzoeken;
    EXPECT_EQ(verzoeken, 1u) << log;
}

TEST_P(LoginTest, AWrongPasswordShowsLoginIncorrectAndTheButtonsWorkAgainAfterOk) {
    {
        // The account is made from another folder, so it exists on the server while the folder
        // under test holds no login and starts on the login menu.
        TijdelijkeMap eerste;
        testing::maakAccount(server.callAdres(), eerste.pad(), "Klaas", "geheim1");
    }
    auto spel = start(map.pad());
    ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
    spel->tikOp("login_menulogin");
    EXPECT_TRUE(spel->toontSleutel("login_naam"));
    testing::vulIn(*spel, "Klaas", "geheim2");
    spel->tikToets("Volgende");
    ASSERT_TRUE(spel->wachtOp("login_incorrect"));
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    // The wait clock is gone but both buttons stay disabled under the alert; choosing Ok is what
    // enables them again.
    EXPECT_EQ(loginStaat().knopDoorgaanLogin->sequence(), "menudisabled");
    EXPECT_EQ(loginStaat().knopDoorgaanAnnuleren->sequence(), "menudisabled");
    testing::kiesInAlert(*spel, spel->t("alert_ok"));
    EXPECT_EQ(loginStaat().knopDoorgaanLogin->sequence(), "menunormal");
    EXPECT_EQ(loginStaat().knopDoorgaanAnnuleren->sequence(), "menunormal");
    EXPECT_EQ(loginStaat().naamTekst->keyboardtext, "Klaas");
    EXPECT_EQ(loginStaat().wachtwoordTekst->keyboardtext, "geheim2");
    // A refused login must leave the settings without a name, or the next launch would try it as a
    // stored login.
    EXPECT_EQ(instelling(map.pad(), "username"), "");

    // Only the last character is replaced: "geheim2" becomes "geheim" and then "geheim1", the
    // registered password. This also shows that the form still works after the refusal.
    testing::openVeld(*spel, spel->wachtwoordVeld());
    spel->tikToets("Backspace");
    spel->tikToets("1");
    spel->tikToets("Volgende");
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel)) << server.log();
    EXPECT_EQ(instelling(map.pad(), "username"), "Klaas");
}

TEST_P(LoginTest, AnExistingNameShowsLoginBestaatAndAnotherNameWorks) {
    {
        TijdelijkeMap eerste;
        testing::maakAccount(server.callAdres(), eerste.pad(), "Bestaat", "geheim1");
    }
    auto spel = start(map.pad());
    ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
    spel->tikOp("login_menuregistreer");
    // "anders1" has seven characters and passes the length check, so the request reaches the
    // server and the name is what gets refused.
    testing::vulIn(*spel, "Bestaat", "anders1");
    spel->tikToets("Volgende");
    ASSERT_TRUE(spel->wachtOp("login_bestaat"));
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    testing::kiesInAlert(*spel, spel->t("alert_ok"));
    EXPECT_EQ(loginStaat().knopDoorgaanLogin->sequence(), "menunormal");

    testing::openVeld(*spel, spel->naamVeld());
    // Typing continues after the text already there, giving "Bestaat2". The password from the
    // first try is still in its field and is sent again.
    spel->typ("2");
    EXPECT_EQ(loginStaat().naamTekst->keyboardtext, "Bestaat2");
    testing::sluitToetsenbord(*spel);
    testing::bevestig(*spel);
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel)) << server.log();
    EXPECT_EQ(instelling(map.pad(), "username"), "Bestaat2");
}

TEST_P(LoginTest, TheFormButtonsDoNothingWhileTheKeyboardIsOpen) {
    auto spel = start(map.pad());
    ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
    spel->tikOp("login_menulogin");
    // Both texts are long enough to be sent. A button that did react would therefore leave a
    // trace: a disabled button, the wait clock, an alert or a form that is gone.
    testing::vulIn(*spel, "Klaas", "geheim1");
    ASSERT_TRUE(spel->spel().hoofd.keyboardActive);
    for (const auto& knop : {loginStaat().knopDoorgaanLogin, loginStaat().knopDoorgaanAnnuleren}) {
        for (TouchPhase fase : {TouchPhase::began, TouchPhase::ended}) {
            TouchEvent event;
            event.phase = fase;
            event.target = knop;
            // The touches go straight to the button and not through a place on the screen, so the
            // result does not depend on what the keyboard covers. A press needs both phases, began
            // and then ended.
            knop->deliverTouch(event);
        }
        EXPECT_EQ(knop->sequence(), "menunormal");
    }
    spel->draaiVoor(100);
    EXPECT_TRUE(spel->toontSleutel("login_naam"));
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan);
    EXPECT_FALSE(spel->alertOpen());
}

TEST_P(LoginTest, CancelLeadsBackToTheLoginMenu) {
    auto spel = start(map.pad());
    ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
    spel->tikOp("login_menuregistreer");
    spel->tikOp("login_annuleren");
    // The exit button is on the menu and not on the form, so it proves the way back. Opening the
    // login form afterwards shows that the menu still works.
    EXPECT_TRUE(spel->toontSleutel("login_menuafsluiten"));
    EXPECT_FALSE(spel->toontSleutel("login_naam"));
    spel->tikOp("login_menulogin");
    EXPECT_TRUE(spel->toontSleutel("login_naam"));
}

TEST_P(LoginTest, ExitOnTheLoginMenuAsksToQuit) {
    auto spel = start(map.pad());
    ASSERT_TRUE(testing::wachtOpLoginMenu(*spel));
    spel->tikOp("login_menuafsluiten");
    EXPECT_TRUE(spel->toontSleutel("afsluitenzeker"));
    // The menu's buttons ignore touches under the alert.
    spel->tikOp("login_menuregistreer");
    EXPECT_FALSE(spel->toontSleutel("login_naam"));
    testing::kiesInAlert(*spel, spel->t("alert_ok"));
    // The game only raises a request to quit; the engine object is still there to be asked.
    EXPECT_TRUE(spel->engine().quitRequested());
}

// --- the real program, headless, with a script of touches ----------------------------------

// Writes a script of taps a tenth of a second apart, the keys where the keyboard's layout puts
// them.
class Script {
  public:
    explicit Script(Ms start) : tijd_(start) {}
    void tik(Vec2 plek) {
        // Writes the tap at the current time and then moves the clock, so a later wacht comes on
        // top of the 100 ms. A tap at 8000 followed by wacht(200) puts the next one at 8300.
        tekst_ << tijd_ << " tap " << plek.x << " " << plek.y << "\n";
        tijd_ += 100;
    }
    void wacht(Ms duur) { tijd_ += duur; }
    // The key places hold for a screen of 1280 by 720, the size the other taps of this script are
    // worked out for as well.
    void toets(const std::string& label) { tik(testing::toetsPlek(label, 1280.0f, 720.0f)); }
    // Types with Shift where needed; an empty field starts with capitals.
    void typ(const std::string& tekst) {
        // Follows the keyboard's state for a field that starts empty. "Anna" needs no Shift: the A
        // matches the starting capitals, and after one character they are off. "geheim1" begins
        // with Shift to get a small g. A later capital gets its own Shift, which lasts for one
        // key.
        bool caps = true;
        for (const char c : tekst) {
            // The character functions are undefined for negative values, which a plain char can
            // have.
            const auto teken = static_cast<unsigned char>(c);
            if (std::isalpha(teken) && (std::isupper(teken) != 0) != caps) toets("Shift");
            toets(c == ' ' ? "Spatie" : std::string(1, static_cast<char>(std::toupper(teken))));
            caps = false;
        }
    }
    // Does not move the clock, so a dump and a shot written one after the other carry the same
    // time and show the same moment.
    void regel(const std::string& opdracht) { tekst_ << tijd_ << " " << opdracht << "\n"; }
    Ms tijd() const { return tijd_; }
    std::string tekst() const { return tekst_.str(); }

  private:
    Ms tijd_ = 0;
    std::ostringstream tekst_;
};

testing::Uitvoer draai(const std::string& taal, const std::vector<std::string>& argumenten) {
    // The program takes its language from the environment. LC_ALL would outrank LANG, so it is set
    // empty, which counts as not set; the dummy driver lets SDL run without a sound device.
    const std::map<std::string, std::string> omgeving{
        {"LANG", taal == "nl" ? "nl_NL.UTF-8" : "en_US.UTF-8"},
        {"LANGUAGE", taal},
        {"LC_ALL", ""},
        {"SDL_AUDIODRIVER", "dummy"}};
    return testing::voerUit(testing::testBin() / "straatwaarde", argumenten, omgeving, 120);
}

// The program runs as a process of its own, so the test sees only its exit code, the dump, the
// screenshot and the settings it leaves.
TEST_P(LoginTest, TheProgramRegistersThroughTheKeyboardAndItsNextLaunchShowsTheMenu) {
    const auto taal = GetParam();
    const Lang tekst = maakLang(taal);
    TijdelijkeMap werk;
    const auto dump = werk.pad() / "menu.json";
    const auto shot = werk.pad() / "menu.png";

    // After the splash (7.5 s): Register, the name frame, the name, Volgende, the password and
    // Volgende once more, which sends the registration.
    Script script(8000);
    script.tik({640.0f, 0.55f * 720.0f});
    script.wacht(200);
    script.tik({0.725f * 1280.0f, 0.3f * 720.0f + 40.0f});
    script.wacht(400);
    script.typ("Anna");
    script.toets("Volgende");
    script.typ("geheim1");
    script.toets("Volgende");
    // Leaves time for the server's answer and the menu. The taps start at 8000 and the last
    // Volgende falls at 10100, so the dump and the shot come at 11700 and the run ends at 11800.
    script.wacht(1500);
    script.regel("dump " + dump.string());
    script.regel("shot " + shot.string());
    const auto scriptPad = werk.pad() / "script.txt";
    {
        // Leaving the block closes the stream, so the whole script is on disk before the program
        // opens it.
        std::ofstream uit(scriptPad);
        uit << script.tekst();
    }
    const auto eerste = draai(taal, {"--headless", "--server", server.callAdres(), "--data-dir",
                                     map.pad().string(), "--script", scriptPad.string(), "--run-ms",
                                     std::to_string(script.tijd() + 100)});
    EXPECT_EQ(eerste.code, 0) << eerste.fouten;
    const auto menu = testing::leesDump(testing::leesBestand(dump));
    bool nieuwSpel = false;
    for (const auto& object : menu.objects)
        nieuwSpel =
            nieuwSpel || (object.text == tekst.tekst("hoofdmenu_nieuwspel") && object.visible);
    EXPECT_TRUE(nieuwSpel) << testing::leesBestand(dump);
    EXPECT_EQ(menu.beelden("images/knopleegdisabled.png").size(), 1u);
    // A PNG file starts with one byte that is not text, followed by the letters PNG, hence the
    // offset of one.
    EXPECT_EQ(testing::leesBestand(shot).substr(1, 3), "PNG");
    EXPECT_EQ(instelling(map.pad(), "username"), "Anna");
    EXPECT_EQ(instelling(map.pad(), "timesstarted"), "1");

    // The next launch needs no typing: the menu shows a moment after the splash.
    const auto tweede =
        draai(taal, {"--headless", "--server", server.callAdres(), "--data-dir", map.pad().string(),
                     "--run-ms", "9000", "--dump", dump.string()});
    EXPECT_EQ(tweede.code, 0) << tweede.fouten;
    const auto weer = testing::leesDump(testing::leesBestand(dump));
    // Must be cleared, or the first launch's result would carry over and the second check could
    // not fail.
    nieuwSpel = false;
    for (const auto& object : weer.objects)
        nieuwSpel =
            nieuwSpel || (object.text == tekst.tekst("hoofdmenu_nieuwspel") && object.visible);
    EXPECT_TRUE(nieuwSpel) << testing::leesBestand(dump);
    EXPECT_EQ(instelling(map.pad(), "timesstarted"), "2");
}

// --- the session and the failure paths, against a scripted server --------------------------

class LoginAntwoordTest : public ::testing::Test {
  protected:
    std::unique_ptr<TestSpel> start() {
        return std::make_unique<TestSpel>(testing::frontOpties(server.url(), map.pad()));
    }

    // The form of the login screen or the register screen, filled in and sent.
    void stuur(TestSpel& spel, const char* knop) {
        // The helper returns void because a failing ASSERT returns from the function it stands in.
        ASSERT_TRUE(testing::wachtOpLoginMenu(spel));
        spel.tikOp(knop);
        testing::vulIn(spel, "Jan", "geheim1");
        spel.tikToets("Volgende");
    }

    // Lists the fields of each request in the order of arrival, so index 0 is the login or
    // registration and index 1 the menu's "check".
    std::vector<std::map<std::string, std::string>> verzoeken() const {
        std::vector<std::map<std::string, std::string>> uit;
        for (const auto& verzoek : server.requests())
            uit.push_back(testing::leesFormulier(verzoek.body));
        return uit;
    }

    sw::test::ScriptedHttpServer server;
    TijdelijkeMap map;
};

// The default reply for whatever follows the queued answer, so that the menu's own request
// succeeds too.
const std::string checkGeenSpel = "<antwoord><status>ok</status><spel>0</spel></antwoord>";

TEST_F(LoginAntwoordTest, LoginSendsTheDigestAndKeepsMd5OfTextAndSession) {
    // The queued answer goes to the first request. Its text and session are joined and hashed into
    // the stored password, MD5 of "T3kstS3ssie", while the session alone becomes the id.
    server.enqueue(sw::test::ScriptedReply::answer(
        200, "<antwoord><status>ok</status><naam>Jan</naam><tekst>T3kst</tekst>"
             "<sessie>S3ssie</sessie></antwoord>"));
    server.setDefaultReply(sw::test::ScriptedReply::answer(200, checkGeenSpel));
    auto spel = start();
    stuur(*spel, "login_menulogin");
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel));

    const auto velden = verzoeken();
    // The count guards the indexing below. It is a minimum because the menu may send more
    // requests.
    ASSERT_GE(velden.size(), 2u);
    EXPECT_EQ(velden[0].at("actie"), "login");
    EXPECT_EQ(velden[0].at("name"), "Jan");
    EXPECT_EQ(velden[0].at("pass"), net::md5Hex("geheim1"));
    EXPECT_EQ(velden[0].at("gratis"), "1");
    // No session exists before the first login, so the field is sent empty.
    EXPECT_EQ(velden[0].at("sessie"), "");
    // The menu scene's "check" carries the new login.
    EXPECT_EQ(velden[1].at("actie"), "check");
    EXPECT_EQ(velden[1].at("pass"), net::md5Hex("T3kstS3ssie"));
    EXPECT_EQ(velden[1].at("sessie"), "S3ssie");

    EXPECT_EQ(instelling(map.pad(), "username"), "Jan");
    EXPECT_EQ(instelling(map.pad(), "password"), net::md5Hex("T3kstS3ssie"));
    EXPECT_EQ(instelling(map.pad(), "id"), "S3ssie");
    // The file and the running game's settings are checked separately: both must hold the new
    // login.
    EXPECT_EQ(spel->spel().settings.value("password"), net::md5Hex("T3kstS3ssie"));
    EXPECT_EQ(spel->spel().settings.value("id"), "S3ssie");
}

TEST_F(LoginAntwoordTest, RegistrationTakesTheSessionFromTheThirdElementOn) {
    // The tags differ from those in the login test, so the values cannot be found by those names.
    // The texts "abc" and "XYZ" stand fourth and fifth, one place further than in a login answer,
    // and give MD5 of "abcXYZ" and the id "XYZ".
    server.enqueue(sw::test::ScriptedReply::answer(
        200, "<a><s>ok</s><r>ok</r><n>Jan</n><t>abc</t><i>XYZ</i></a>"));
    server.setDefaultReply(sw::test::ScriptedReply::answer(200, checkGeenSpel));
    auto spel = start();
    stuur(*spel, "login_menuregistreer");
    ASSERT_TRUE(testing::wachtOpHoofdmenu(*spel));
    EXPECT_EQ(verzoeken().at(0).at("actie"), "maakaccount");
    EXPECT_EQ(instelling(map.pad(), "password"), net::md5Hex("abcXYZ"));
    EXPECT_EQ(instelling(map.pad(), "id"), "XYZ");
}

TEST_F(LoginAntwoordTest, RegistrationFailuresShowLoginFoutAndEnableTheButtons) {
    // Each of these is sent with HTTP status 200, so the game has to recognise the failure from
    // the body.
    const std::string antwoorden[] = {
        "<a><s>ok</s><r>fout</r></a>",         // refused for another reason
        "<a><s>kapot</s></a>",                 // a failure status
        "<html>502 Bad Gateway</html",         // not XML
        "<a><s>ok</s><r>ok</r><n>Jan</n></a>", // no session in it
    };
    for (const std::string& antwoord : antwoorden) {
        SCOPED_TRACE(antwoord);
        // A server, folder and game for each answer keep a stored login or an earlier request out
        // of the next case. The game is declared last and so goes first.
        sw::test::ScriptedHttpServer eigen;
        eigen.setDefaultReply(sw::test::ScriptedReply::answer(200, antwoord));
        TijdelijkeMap docs;
        TestSpel spel(testing::frontOpties(eigen.url(), docs.pad()));
        stuur(spel, "login_menuregistreer");
        ASSERT_TRUE(spel.wachtOp("login_fout"));
        EXPECT_FALSE(spel.spel().hoofd.wachtKlokAan);
        EXPECT_EQ(loginStaat().knopDoorgaanLogin->sequence(), "menudisabled");
        testing::kiesInAlert(spel, "Ok");
        EXPECT_EQ(loginStaat().knopDoorgaanLogin->sequence(), "menunormal");
        EXPECT_EQ(instelling(docs.pad(), "username"), "");
    }
}

TEST_F(LoginAntwoordTest, ALoginAnswerWithoutASessionCountsAsIncorrect) {
    // The status is ok but the text and session are absent. A login then reports login_incorrect
    // where a registration reports login_fout, and no id is stored.
    server.setDefaultReply(sw::test::ScriptedReply::answer(200, "<a><s>ok</s><n>Jan</n></a>"));
    auto spel = start();
    stuur(*spel, "login_menulogin");
    ASSERT_TRUE(spel->wachtOp("login_incorrect"));
    EXPECT_EQ(instelling(map.pad(), "id"), "");
}

} // namespace
} // namespace sw::client
