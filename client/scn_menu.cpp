#include "scn_menu.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "net.hpp"
#include "scn_gamescreen/fight/vechtscherm.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_login.hpp"
#include "widgets/alert.hpp"
#include "widgets/knop.hpp"
#include "widgets/wachtklok.hpp"

#include <array>
#include <string>
#include <string_view>

namespace sw::client {

namespace {

// The images of a menu button are 29 wide to 6 high.
constexpr float knopVerhouding = 6.0f / 29.0f;

// Rating after the fifth launch, the full edition after the twenty-fifth.
constexpr long long ratingNaStarts = 4;
constexpr long long kopenNaStarts = 24;

// A missing or unreadable count is taken as 0, so scnMenu writes 1 at the first start.
long long aantalStarts() {
    return app().settings.number("timesstarted").value_or(0);
}

// A rest image with its pressed image hidden above it and the label on top; with `actie` a
// button that acts unless an alert is open.
void bouwKnop(Group& groep, std::string_view labelSleutel, float y, std::shared_ptr<Image>& back,
              std::shared_ptr<Image>* press, const char* restBeeld, void (*actie)()) {
    App& a = app();
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    const float breedte = 0.3f * w;
    const float hoogte = breedte * knopVerhouding;
    back = newImage(groep, restBeeld, w / 2.0f, y * h, breedte, hoogte);
    if (press) {
        *press = newImage(groep, "images/knopleegpress.png", w / 2.0f, y * h, breedte, hoogte);
        (*press)->setVisible(false);
    }
    if (actie && press)
        beeldKnop(
            back, *press, [] { return !app().hoofd.alertActief; },
            [actie](const TouchEvent&) { actie(); });
    TextStyle stijl;
    stijl.text = a.lang.tekst(labelSleutel);
    stijl.font = a.constanten.eigenFont;
    stijl.size = h / 18.0f;
    stijl.color = Color::white();
    a.engine.newText(groep, stijl, w / 2.0f, y * h);
}

// A Yes/No question; Yes closes it and runs `ja`.
void vraag(std::string_view sleutel, void (*ja)()) {
    App& a = app();
    alertStaat().alertOpties = {{a.lang.tekst("alert_ja"),
                                 [ja](const TouchEvent& event) {
                                     // The alert has to be closed before `ja` runs: an alert
                                     // created while another is open is dropped, and `ja` may
                                     // bring up a new screen.
                                     killAlert(event);
                                     ja();
                                 }},
                                {a.lang.tekst("alert_nee"), killAlert}};
    createAlert(a.lang.tekst(sleutel), alertStaat().alertOpties);
}

void openRatingPagina() {
    app().engine.platform().openUrl(app().constanten.storeAddress);
}
void openKoopPagina() {
    app().engine.platform().openUrl(app().constanten.storeAddressFull);
}

// A game that cannot be started or continued brings the menu back, as the server sees it.
void terugNaarMenu(const net::XmlElement* root, const std::string& tekst) {
    // By now the menu has been removed, so after the failure is passed on a fresh "check" is
    // needed to build it again. Should that fail as well, the login form takes its place.
    doNothing(root, tekst);
    showWachtklok();
    askServer({{"actie", "check"}}, menuCheckListener,
              [](const net::XmlElement*, const std::string&) { showLoginScreen(); });
}

void doorgaan() {
    // Removing the menu first also prevents a second tap from sending the request again while the
    // answer is awaited.
    killHoofdmenu();
    showWachtklok();
    askServer({{"actie", "doorgaanspel"}}, doorgaanSpelListener, terugNaarMenu);
}

void startNieuwSpel() {
    killHoofdmenu();
    showWachtklok();
    // The game screen offers the introduction with a new game.
    app().settings.writeOptions("introduction", "no");
    askServer({{"actie", "nieuwspel"}}, nieuwSpelListener, terugNaarMenu);
}

void nieuwSpel() {
    // The flag was put on the button by bouwHoofdmenu and says whether a game is running. Only
    // then is there something to lose, so only then does the player get the question.
    if (menuStaat().knopMenuNieuwSpelBack &&
        menuStaat().knopMenuNieuwSpelBack->data().value<bool>("doorgaan", false)) {
        vraag("nieuwspel_starten", startNieuwSpel);
    } else {
        startNieuwSpel();
    }
}

void uitloggen() {
    vraag("uitloggen_zeker", [] {
        killHoofdmenu();
        menuStaat().timers.after(uitlogVertragingMs, logUit);
    });
}

void muziekAan() {
    App& a = app();
    MenuStaat& s = menuStaat();
    Audio& audio = a.engine.platform().audio();
    // The channel is remembered after the first successful start. Later calls reuse it instead of
    // playing the music a second time on top of itself.
    if (!s.achtergrond) {
        PlayOptions opties;
        opties.loops = -1;
        opties.fadeInMs = muziekFadeInMs;
        // No channel means no music started: the next "ON!!!" tries again.
        if (const int kanaal = audio.play(a.constanten.muziekje, opties); kanaal > 0)
            s.achtergrond = kanaal;
    } else {
        // Rewinding before resuming makes the music start from the beginning, not from where
        // muziekUit paused it.
        audio.rewind(*s.achtergrond);
        audio.resume(*s.achtergrond);
    }
}

void muziekUit() {
    MenuStaat& s = menuStaat();
    // Pausing keeps the channel, so muziekAan can resume it. Without a channel there is nothing to
    // silence.
    if (s.achtergrond) app().engine.platform().audio().pause(*s.achtergrond);
}

void opties() {
    App& a = app();
    // The player picks a state directly instead of toggling, so the code need not know whether the
    // music is playing now.
    alertStaat().alertOpties = {{a.lang.tekst("opties_aan"),
                                 [](const TouchEvent& event) {
                                     killAlert(event);
                                     muziekAan();
                                 }},
                                {a.lang.tekst("opties_uit"), [](const TouchEvent& event) {
                                     killAlert(event);
                                     muziekUit();
                                 }}};
    createAlert(a.lang.tekst("opties_muziekaanuit"), alertStaat().alertOpties);
}

void afsluiten() {
    sluitSpelAf();
}

// On from "doorgaanspel" or "nieuwspel" to the game screen.
void naarGameScreen() {
    // A scene's body runs once. When the game screen already exists, going there would not refresh
    // it, so its status is fetched instead.
    if (app().hoofd.gameScreenGeladen) {
        laatsteStatusUpdate();
    } else {
        app().engine.gotoScene("scn_gamescreen");
    }
}

} // namespace

MenuStaat::MenuStaat() : timers(engine().timers()) {}

MenuStaat& menuStaat() {
    return app().state<MenuStaat>();
}

void scnMenu() {
    App& a = app();
    // Counted before "check" is sent, so the prompts in bouwHoofdmenu already see the current
    // start in the total.
    a.settings.writeOptions("timesstarted", aantalStarts() + 1);
    menuStaat().hoofdmenuOpen = false;
    // Tells neemSessie that this scene has run, so that a later login in the same run sends
    // "check" itself instead of going to the scene.
    a.hoofd.hoofdmenuGeladen = true;
    showWachtklok();
    askServer({{"actie", "check"}}, menuCheckListener,
              [](const net::XmlElement*, const std::string&) { showLoginScreen(); });
}

void menuCheckListener(const net::XmlElement& root) {
    // "0" means that no game is running; other text counts as a running game and makes Continue
    // live.
    bouwHoofdmenu(root.childText(2) != "0");
}

void bouwHoofdmenu(bool spelLoopt) {
    closeWachtklok();
    App& a = app();
    MenuStaat& s = menuStaat();
    if (s.hoofdmenuOpen) return;
    s.hoofdmenuOpen = true;
    s.menuGroup = newGroup(laag(Laag::scherm));
    a.hoofd.huidigePagina = "menu";
    Group& groep = *s.menuGroup;

    if (spelLoopt) {
        bouwKnop(groep, "hoofdmenu_doorgaan", 0.35f, s.knopMenuDoorgaanBack,
                 &s.knopMenuDoorgaanPress, "images/knopleeg.png", doorgaan);
        s.knopMenuDoorgaanDisabled = nullptr;
    } else {
        // Reacts to nothing.
        bouwKnop(groep, "hoofdmenu_doorgaan", 0.35f, s.knopMenuDoorgaanDisabled, nullptr,
                 "images/knopleegdisabled.png", nullptr);
        s.knopMenuDoorgaanBack = nullptr;
        s.knopMenuDoorgaanPress = nullptr;
    }
    bouwKnop(groep, "hoofdmenu_nieuwspel", 0.48f, s.knopMenuNieuwSpelBack,
             &s.knopMenuNieuwSpelPress, "images/knopleeg.png", nieuwSpel);
    s.knopMenuNieuwSpelBack->data().set("doorgaan", spelLoopt);
    bouwKnop(groep, "hoofdmenu_uitloggen", 0.61f, s.knopMenuUitloggenBack,
             &s.knopMenuUitloggenPress, "images/knopleeg.png", uitloggen);
    bouwKnop(groep, "hoofdmenu_opties", 0.74f, s.knopMenuOptiesBack, &s.knopMenuOptiesPress,
             "images/knopleeg.png", opties);
    bouwKnop(groep, "hoofdmenu_afsluiten", 0.87f, s.knopMenuAfsluitenBack,
             &s.knopMenuAfsluitenPress, "images/knopleeg.png", afsluiten);

    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    TextStyle stijl;
    stijl.text = "V. " + a.constanten.versieTekst;
    stijl.font = a.constanten.typewriterFont;
    stijl.size = 0.03f * h;
    stijl.color = Color::white();
    auto versie = a.engine.newText(groep, stijl, 0.03f * w, 0.97f * h);
    versie->setAnchor(0.0f, 1.0f);
    versie->setPosition(0.03f * w, 0.97f * h);

    // Both prompts are checked at every build, the rating first; each writes its
    // flag before it asks, and a second alert in the same build is dropped, so it
    // never comes later.
    const long long starts = aantalStarts();
    if (starts > ratingNaStarts && a.settings.value("ratingasked") == "no") {
        a.settings.writeOptions("ratingasked", "yes");
        vraag("ask_for_rating", openRatingPagina);
    }
    if (starts > kopenNaStarts && a.settings.value("askedtobuy") == "no" &&
        a.constanten.gratis == 1) {
        a.settings.writeOptions("askedtobuy", "yes");
        vraag("ask_to_buy", openKoopPagina);
    }
}

void killHoofdmenu() {
    MenuStaat& s = menuStaat();
    if (!s.hoofdmenuOpen) return;
    s.hoofdmenuOpen = false;
    s.timers.cancelAll();
    if (s.menuGroup) s.menuGroup->removeSelf();
    s.menuGroup = nullptr;
}

void doorgaanSpelListener(const net::XmlElement& root) {
    naarGameScreen();
    // A fight that ended while the player was away is told at once, over the game screen
    // that the status answer builds with the figures it left.
    if (const auto tekst = afwezigTekst(root)) infoAlert(*tekst);
}

void nieuwSpelListener(const net::XmlElement&) {
    naarGameScreen();
}

void logUit() {
    App& a = app();
    showWachtklok();
    // These are the three settings scnLogin looks at when it decides whether to send "checklogin"
    // at launch.
    a.settings.writeOptions("username", "");
    a.settings.writeOptions("password", "");
    a.settings.writeOptions("id", "");
    // The login scene has run before: going there again starts nothing.
    a.engine.gotoScene("scn_login");
    // Also closes the wait clock opened at the start of this method.
    showLoginMenu();
}

} // namespace sw::client
