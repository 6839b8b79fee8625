/*
 * Keeps the client's copy of the game in step with the server's "status" answer and builds,
 * refreshes or removes the game screen to match. On the way in, the state is cleared, "status" is
 * asked, its values are copied into SpelStaat, and the screen is built from that state. A return
 * from the background and a refused action ask "status" again and either update the figures in
 * place or rebuild the whole screen. The flags getoond and afbreken decide which of these paths
 * may act, so a late answer does not build on a screen that is being torn down.
 */
#include "scn_gamescreen/gamescreen.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/fight/vechtscherm.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "scn_login.hpp"
#include "scn_menu.hpp"
#include "scn_splash.hpp"
#include "tourpoort.hpp"
#include "vervoermiddelen.hpp"
#include "widgets/melding.hpp"
#include "widgets/wachtklok.hpp"

#include <algorithm>
#include <memory>
#include <tuple>

namespace sw::client {

// The two groups must stay apart: verwijderGameScreen cancels `timers` while it is itself running
// from a timer of `afbraakTimers`.
GameScreenStaat::GameScreenStaat() : timers(engine().timers()), afbraakTimers(engine().timers()) {}

GameScreenStaat& gameScreenStaat() {
    return app().state<GameScreenStaat>();
}

namespace {

// Reads a named number into `doel` when the answer holds a valid one.
template <class T> void leesIn(const net::XmlElement& root, std::string_view naam, T& doel) {
    // A missing or unreadable number leaves the field as it was, so an answer may carry just some
    // of the figures.
    if (const auto getal = leesGetal(root, naam)) doel = static_cast<T>(*getal);
}

// The counts that no answer may take below 0 or past what an int holds.
void leesTelling(const net::XmlElement& root, std::string_view naam, int& doel) {
    // A count outside the range is ignored rather than clamped: with 4 in the state, an answer of
    // -1 leaves 4. The upper bound of 1,000,000,000 fits a 32-bit int.
    if (const auto getal = leesGetal(root, naam); getal && *getal >= 0 && *getal <= 1'000'000'000)
        doel = static_cast<int>(*getal);
}

void leesStatus(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    // The number and the key change together, because mapMover compares the number while the
    // travel time is worked out from the key.
    if (const auto plaats = leesGetal(root, "plaats"); plaats && *plaats >= 1 && *plaats <= 8) {
        s.plaats = static_cast<int>(*plaats);
        s.huidigePlaats = std::string(plaatsSleutel(s.plaats));
    }
    if (const auto type = leesGetal(root, "typevervoer");
        type && *type >= 1 && *type <= aantalVervoer)
        s.typeVervoer = static_cast<int>(*type);
    leesIn(root, "geldcontant", s.geldContant);
    leesIn(root, "geldbank", s.geldBank);
    leesIn(root, "lening", s.geldLening);
    for (std::size_t i = 0; i < vervoerTabel.size(); ++i) {
        // A row with an empty element name has nothing to look up in the answer, so its entry in
        // the state stays as it is.
        if (vervoerTabel[i].bezitElement.empty()) continue;
        // When the element occurs more than once the last one counts, and a text other than "ja"
        // or "nee" is ignored.
        const auto alle = root.allNamed(vervoerTabel[i].bezitElement);
        if (!alle.empty() && (alle.back()->text == "ja" || alle.back()->text == "nee"))
            s.vervoerAanwezig[i] = alle.back()->text;
    }
    leesIn(root, "gezondheid", s.gezondheid);
    leesTelling(root, "aantalhoeren", s.aantalHoeren);
    leesTelling(root, "aantalwapens", s.aantalWapens);
    leesGevecht(root);
}

// Puts the status answer's objects in place, lowest first.
void bouwGameScreen(const net::XmlElement* root) {
    App& a = app();
    GameScreenStaat& g = gameScreenStaat();
    g.scherm = newGroup(laag(Laag::scherm));
    maakKaart(*g.scherm);
    bouwMenuRechts(*g.scherm);
    bouwMenuLinks(*g.scherm);
    menuLinksInvulling();
    menuRechtsInvulling();
    // The welcome step waits in g.timers, so a teardown or rebuild within that second cancels it.
    if (a.settings.value("introduction") == "no")
        g.timers.after(introVertragingMs, [] { tourMeld("gamescreen.welkom"); });
    // Without a root there are no prices to read; the screen is still built from the state.
    if (root) updateDrugsPrijzen(*root);
    updateStats();
}

// Removes what a teardown (or a rebuild) leaves of the game screen.
void verwijderGameScreen() {
    GameScreenStaat& g = gameScreenStaat();
    // Timers go before the objects, so no trip or slide callback fires at a group that has been
    // removed.
    g.timers.cancelAll();
    if (g.scherm) g.scherm->removeSelf();
    g.scherm.reset();
    g.getoond = false;
    SpelStaat& s = spelStaat();
    s.menuLinksOpen = false;
    s.menuRechtsOpen = false;
    // The arrival timer that would have cleared the two trip flags has just been cancelled; left
    // set, they would make the map ignore every later tap.
    s.markerOnTheMove = false;
    s.verplaatsOnderweg = false;
}

} // namespace

void leesGevecht(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    leesTelling(root, "gevechtpolitie", s.inGevechtMetPolitie);
    // An element that is present but empty clears the name, while an absent one keeps the old
    // name. The last of several counts.
    if (const auto alle = root.allNamed("gevechtnaam"); !alle.empty())
        s.inGevechtMetNaam = alle.back()->text;
    leesTelling(root, "gevechthoeren", s.inGevechtMetHoeren);
    leesTelling(root, "gevechtwapens", s.inGevechtMetWapens);
    leesIn(root, "gevechtgezondheid", s.inGevechtMetGezondheid);
}

void scnGamescreen() {
    App& a = app();
    // Starting from defaults keeps figures of an earlier game from surviving where the answer
    // leaves an element out.
    spelStaat() = SpelStaat{};
    a.constanten.vervoerNamen = maakVervoerNamen(a.lang);
    netStaat().currentScreen = "";
    laatsteStatusUpdate();
}

void laatsteStatusUpdate() {
    askServer(
        {{"actie", "status"}}, [](const net::XmlElement& root) { laatsteStatusListener(&root); },
        [](const net::XmlElement* root, const std::string&) { laatsteStatusListener(root); });
}

void laatsteStatusListener(const net::XmlElement* root) {
    if (root) leesStatus(*root);
    showGameScreen(root);
}

void showGameScreen(const net::XmlElement* root) {
    App& a = app();
    GameScreenStaat& g = gameScreenStaat();
    // The waiting clock closes before the teardown check, so it also goes when the answer comes
    // too early to be shown.
    closeWachtklok();
    // A status answer while the screen is still being torn down comes too early to show.
    if (g.afbreken) return;
    // A second status answer rebuilds the screen rather than stacking a second one on it.
    if (g.getoond) verwijderGameScreen();
    a.hoofd.gameScreenGeladen = true;
    a.hoofd.huidigePagina = "gamescreen";
    g.getoond = true;
    bouwGameScreen(root);
    a.hoofd.actiesMogelijk = true;
    // The fight may come from the status answer just read, so it is opened as the last step, over
    // a finished game screen.
    if (gevechtLoopt()) showVechtScherm();
}

void killGameScreen() {
    GameScreenStaat& g = gameScreenStaat();
    if (!g.getoond || g.afbreken) return;
    // Set first, so that a second call, or a status answer arriving in the next 1300 ms, finds the
    // teardown under way and returns.
    g.afbreken = true;
    wisMeldingen();
    // A trip or a slide still under way must not act on the screen that goes.
    g.timers.cancelAll();
    SpelStaat& s = spelStaat();
    s.markerOnTheMove = false;
    s.verplaatsOnderweg = false;
    // The fight is wiped from the state as well, so nothing of it carries over to a later build of
    // the screen.
    s.inGevechtMetNaam.clear();
    s.inGevechtMetPolitie = 0;
    s.inGevechtMetHoeren = 0;
    s.inGevechtMetWapens = 0;
    s.inGevechtMetGezondheid = 0;

    schuifMenuLinksWeg();
    stuurGameLogoTerug(logoTerugMs);
    // The steps fit together: the logo travels for 1000 ms, the fade then takes 300 ms, and 1000 +
    // 300 is the 1300 ms at which the screen is removed. Changing one constant means adjusting the
    // others.
    g.afbraakTimers.after(logoTerugMs, [] {
        App& b = app();
        if (const auto& logo = splashStaat().logo) {
            logo->setVisible(true);
            logo->setAlpha(1.0f);
        }
        if (const auto& scherm = gameScreenStaat().scherm)
            b.engine.tweenTo(scherm, {.time = uitfadenMs, .alpha = 0.0f});
    });
    g.afbraakTimers.after(afbraakMs, [] {
        verwijderGameScreen();
        // Cleared only after the removal, since from here on showGameScreen may build again.
        gameScreenStaat().afbreken = false;
    });
}

namespace {

// Asked twice by verversNaTerugkeer, before sending and again when the answer is in, because the
// player may have started something in between.
bool magVerversen() {
    const App& a = app();
    const GameScreenStaat& g = gameScreenStaat();
    const SpelStaat& s = spelStaat();
    return a.hoofd.huidigePagina == "gamescreen" && g.getoond && !g.afbreken &&
           a.hoofd.actiesMogelijk && tourLaat("status.verversen") && !a.hoofd.numpadAan &&
           !a.hoofd.alertActief && !a.hoofd.wachtKlokAan && !s.markerOnTheMove &&
           !s.verplaatsOnderweg && !gevechtLoopt();
}

} // namespace

void verversNaTerugkeer() {
    if (!magVerversen()) return;
    // The id is known only after askServer returns, while the handler must be made before that;
    // the shared cell lets the handler read the value filled in below.
    auto verzonden = std::make_shared<net::HttpClient::RequestId>(0);
    askServer(
        {{"actie", "status"}},
        [verzonden](const net::XmlElement& root) {
            // If the last posted id differs from ours, another request went out later and its
            // answer may be newer, so this one is dropped.
            if (!magVerversen() || netStaat().http->posted() != *verzonden) return;
            SpelStaat& s = spelStaat();
            // A copy of the values, taken before leesStatus overwrites them; std::tie would hold
            // references and compare the new state with itself.
            const auto oud = std::tuple(s.plaats, s.typeVervoer, s.vervoerAanwezig);
            leesStatus(root);
            if (gevechtLoopt() || std::tie(s.plaats, s.typeVervoer, s.vervoerAanwezig) != oud) {
                showGameScreen(&root);
                return;
            }
            updateDrugsPrijzen(root);
            updateFinancien();
            updateStats();
        },
        [](const net::XmlElement*, const std::string&) {});
    *verzonden = netStaat().http->posted();
}

bool spelEldersVeranderd(std::string_view status) {
    return status == "gevecht" || status == "elders" || status == "geenspel";
}

namespace {

// The game as "status" has it now, after a refusal that said it changed elsewhere.
void toonSpelVanNu(const net::XmlElement& root) {
    // Asks less than magVerversen: an open keypad or alert does not stop the takeover, since the
    // server has already refused the action.
    const GameScreenStaat& g = gameScreenStaat();
    if (!g.getoond || g.afbreken) return;
    SpelStaat& s = spelStaat();
    const auto oud = std::tuple(s.plaats, s.typeVervoer, s.vervoerAanwezig);
    leesStatus(root);
    toonMelding(lang().tekst("melding_elders"));
    if (gevechtLoopt() || std::tie(s.plaats, s.typeVervoer, s.vervoerAanwezig) != oud) {
        // What was open belongs to the game as it was.
        sluitOverlays();
        showGameScreen(&root);
        return;
    }
    updateDrugsPrijzen(root);
    updateFinancien();
    updateStats();
}

} // namespace

FoutHandler actieGeweigerd(std::vector<std::string> ookVeranderd) {
    // The list moves into the closure because the handler runs after this function has returned.
    return [ookVeranderd = std::move(ookVeranderd)](const net::XmlElement* root,
                                                    const std::string& tekst) {
        doNothing(root, tekst);
        // Without a root there is no refusal to read, so the failure ends with doNothing.
        if (!root) return;
        const std::string_view status = root->childText(1);
        const bool ook =
            std::find(ookVeranderd.begin(), ookVeranderd.end(), status) != ookVeranderd.end();
        if (!spelEldersVeranderd(status) && !ook) return;
        // An ended game has no state worth fetching, so this goes to the menu without asking
        // "status".
        if (status == "geenspel") {
            verlaatGameScreen();
            return;
        }
        askServer({{"actie", "status"}}, toonSpelVanNu,
                  [](const net::XmlElement*, const std::string&) {});
    };
}

void verlaatGameScreen() {
    GameScreenStaat& g = gameScreenStaat();
    if (!g.getoond || g.afbreken) return;
    killGameScreen();
    // Uses the teardown's own group: a timer in g.timers would be cancelled by the removal due at
    // the same 1300 ms, and "check" would never be sent.
    g.afbraakTimers.after(afbraakMs, [] {
        askServer({{"actie", "check"}}, menuCheckListener,
                  [](const net::XmlElement*, const std::string&) { showLoginScreen(); });
    });
}

} // namespace sw::client
