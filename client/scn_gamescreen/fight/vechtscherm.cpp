/*
 * Draws a fight with the police or a named opponent over the game screen and plays it out with the
 * server. showVechtScherm builds the figures, the buttons and a poll. Poll answers go through
 * updateGevecht, answers to the player's shots through schietAnimatie; both book the new counts in
 * SpelStaat at once, while figures and endings follow when the bullets land. The fight lives in
 * one shared VechtStaat, which killVechtScherm empties again. The inGevechtMet fields of SpelStaat
 * must be filled before showVechtScherm, which picks the kind of fight from them. Endings pass
 * through toonEinde, where the first one stands.
 */
#include "scn_gamescreen/fight/vechtscherm.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "dobbelsteen.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "widgets/knop.hpp"
#include "widgets/knoppen.hpp"
#include "widgets/tekst.hpp"
#include "widgets/wachtklok.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw::client {

namespace {

// A status answer draws at most this many bullets; any further letters count all the same.
constexpr int maxKogelsPerAntwoord = 64;
// The second roll of a hit on a named opponent: below this it strikes one of his prostitutes.
constexpr int hoerWorp = app_numbers::directHitRoll;

const Color zwart = Color::rgb(0.0f, 0.0f, 0.0f);

float W() {
    return app().scherm.screenW;
}
float H() {
    return app().scherm.screenH;
}

// The figures: 160 x 400 pictures; the player's side drawn larger than the opponent's.
constexpr float figuurVerhouding = 160.0f / 400.0f;
float tegenstanderHoogte() {
    return 0.25f * H();
}
float eigenHoogte() {
    return 0.34f * H();
}
float tegenstanderY() {
    return 0.33f * H();
}
float eigenY() {
    return 0.80f * H();
}
float tegenstanderStap() {
    return 0.058f * W();
}
float eigenStap() {
    return 0.06f * W();
}

// Where the player's bullets start.
Vec2 spelerPlek() {
    return {0.5f * W(), 0.8f * H()};
}

// Hands out a reference, so the countdown can lower the wait in place; true picks the shoot
// button, false the flee button.
int& wachttijd(bool schiet) {
    VechtStaat& v = vechtStaat();
    return schiet ? v.schietenWachttijd : v.vluchtenWachttijd;
}

// The value of a child element as a count (0 or more), or nothing.
std::optional<int> telling(const net::XmlElement& root, std::size_t positie) {
    const auto getal = leesGetal(root.childText(positie));
    // The upper bound keeps the cast to int in range and leaves room for sums such as 1 +
    // aantalHoeren. On nothing, the callers keep the count they had.
    if (!getal || *getal < 0 || *getal > 1'000'000'000) return std::nullopt;
    return static_cast<int>(*getal);
}

// As telling, but a value below 0 passes: health may arrive negative and is brought up to 0 when
// it is shown.
std::optional<int> getal(const net::XmlElement& root, std::size_t positie) {
    const auto g = leesGetal(root.childText(positie));
    if (!g || *g < -1'000'000'000 || *g > 1'000'000'000) return std::nullopt;
    return static_cast<int>(*g);
}

// An embossed or plain text in the game's own font, anchored at (ankerX, ankerY).
std::shared_ptr<Text> vechtTekst(Group& groep, float grootte, Color kleur, float x, float y,
                                 float ankerX, float ankerY, bool relief) {
    auto t = maakTekst(groep, "", x, y, grootte, kleur, ankerX, ankerY, app().constanten.eigenFont);
    t->setEmbossed(relief);
    return t;
}

// --- the figures -------------------------------------------------------------------------

std::shared_ptr<Image> maakFiguur(Group& groep, const std::string& pad, int slot, bool eigen) {
    const float hoogte = eigen ? eigenHoogte() : tegenstanderHoogte();
    const float stap = eigen ? eigenStap() : tegenstanderStap();
    // Slot 3 of the opponent's side has slotStap 2, so it stands at 0.5 W + 2 * 0.058 W = 0.616 W.
    const float x = 0.5f * W() + static_cast<float>(slotStap(slot)) * stap;
    auto figuur = newImage(groep, pad, x, eigen ? eigenY() : tegenstanderY(),
                           hoogte * figuurVerhouding, hoogte);
    if (eigen) figuur->setMirrored(true);
    return figuur;
}

// One side: the first figure in the middle slot, drawn last so that it stands in front.
std::vector<std::shared_ptr<Image>> maakZijde(Group& groep, const std::string& eerste,
                                              const std::string& rest, int aantal, bool eigen) {
    // The side holds at most vechtSlots figures, so the counts in SpelStaat can be higher than
    // what is drawn; a negative count gives an empty side.
    aantal = std::clamp(aantal, 0, vechtSlots);
    // Indexed by slot, whatever the order of drawing: front() is the middle figure and back() the
    // outermost, which is what the aiming and trimming rely on.
    std::vector<std::shared_ptr<Image>> figuren(static_cast<std::size_t>(aantal));
    for (int slot = aantal - 1; slot >= 0; --slot)
        figuren[static_cast<std::size_t>(slot)] =
            maakFiguur(groep, slot == 0 ? eerste : rest, slot, eigen);
    return figuren;
}

// A figure that has already left the side, trimmed or hit before this bullet landed, is skipped,
// so it is not removed twice.
void verwijderFiguur(std::vector<std::shared_ptr<Image>>& zijde,
                     const std::shared_ptr<Image>& figuur) {
    const auto it = std::find(zijde.begin(), zijde.end(), figuur);
    if (it == zijde.end()) return;
    (*it)->removeSelf();
    zijde.erase(it);
}

// Takes the figures of a side down to `aantal` (never below `minimaal`), from the end.
void snoei(std::vector<std::shared_ptr<Image>>& zijde, int aantal, int minimaal) {
    // With four figures, aantal 2 and minimaal 1 the last two go. A side is not filled up here,
    // and a negative aantal falls back to minimaal before the cast to an unsigned size.
    const auto doel = static_cast<std::size_t>(std::max(aantal, minimaal));
    while (zijde.size() > doel) {
        zijde.back()->removeSelf();
        zijde.pop_back();
    }
}

// When no bullet flies toward a side, it shows what the counts say.
void pasFigurenAan() {
    VechtStaat& v = vechtStaat();
    const SpelStaat& s = spelStaat();
    // The 1 is the player himself in the middle slot, who stays whatever the count. Trimming waits
    // for flying bullets because their targets must still stand when they land.
    if (v.kogelsNaarEigen == 0) snoei(v.vechtPicEigen, 1 + s.aantalHoeren, 1);
    if (v.kogelsNaarTegenstander == 0) {
        if (v.politie)
            snoei(v.vechtPicTegenstander, s.inGevechtMetPolitie, 0);
        else
            snoei(v.vechtPicTegenstander, 1 + s.inGevechtMetHoeren, 1);
    }
}

// --- bullets -------------------------------------------------------------------------------

void vuurKogel(Vec2 van, Vec2 naar, std::function<void()> aangekomen) {
    VechtStaat& v = vechtStaat();
    // Without a group the arrival callback does not run, and a bullet already counted by the
    // caller would stay counted. Both callers therefore check v.open first.
    if (!v.vechtGroup) return;
    const float lengte = 0.05f * W();
    auto kogel =
        newImage(*v.vechtGroup, "images/bullet.png", van.x, van.y, lengte, lengte * 73.0f / 271.0f);
    // Degrees along the line of flight, with y growing downward: a bullet to the right gets 0, one
    // straight up (dx 0, dy negative) gets -90.
    const float hoek =
        std::atan2(naar.y - van.y, naar.x - van.x) * 180.0f / std::numbers::pi_v<float>;
    kogel->setRotation(hoek);
    // The callback holds the picture weakly, so it does not keep it alive; the arrival is reported
    // even when the picture is already gone.
    const std::weak_ptr<Image> zwak = kogel;
    engine().tweenTo(kogel, {.time = kogelVluchtMs,
                             .x = naar.x,
                             .y = naar.y,
                             .onComplete = [zwak, aangekomen = std::move(aangekomen)] {
                                 if (const auto k = zwak.lock()) k->removeSelf();
                                 aangekomen();
                             }});
}

Vec2 plekVan(const std::shared_ptr<Image>& figuur) {
    return {figuur->x(), figuur->y()};
}

// The opponent's bullets start at the first figure of his side.
Vec2 schutterPlek() {
    const VechtStaat& v = vechtStaat();
    if (!v.vechtPicTegenstander.empty()) return plekVan(v.vechtPicTegenstander.front());
    // The police side can be empty once the last officer has fallen; the bullet then starts where
    // the middle slot would be.
    return {0.5f * W(), tegenstanderY()};
}

// --- texts and buttons ---------------------------------------------------------------------

void zetKnopTekst(bool schiet) {
    VechtStaat& v = vechtStaat();
    const int wacht = wachttijd(schiet);
    const auto& t = schiet ? v.vechtKnopSchietText : v.vechtKnopVluchtText;
    const auto& knop = schiet ? v.vechtKnopSchiet : v.vechtKnopVlucht;
    std::string inhoud;
    if (wacht > 0)
        inhoud = lang().tekst(schiet ? "gevecht_schietwachten" : "gevecht_vluchtwachten", {wacht});
    else
        inhoud = lang().tekst(schiet ? "gevecht_schieten" : "gevecht_vluchten");
    zetPassend(t, inhoud, knop ? 0.85f * knop->width() : W());
}

// The countdown of a button: five ticks of a second; a new one replaces a running one.
void startAftelling(bool schiet) {
    VechtStaat& v = vechtStaat();
    TimerHandle& handle = schiet ? v.schietAftelling : v.vluchtAftelling;
    // Without this the old timer would go on lowering the same wait, and the button would count
    // down too fast.
    if (handle) v.timers.cancel(handle);
    // Set before the first tick, because the touch handlers refuse while the wait is above 0. It
    // runs 5, 4, 3, 2, 1, 0, and the button works again at 0.
    wachttijd(schiet) = wachtSeconden;
    zetKnopTekst(schiet);
    handle = v.timers.every(1000, wachtSeconden, [schiet](const TimerTick& tick) {
        int& wacht = wachttijd(schiet);
        wacht = std::max(0, wacht - 1);
        zetKnopTekst(schiet);
        // The countdown has run its course here, so the stored handle is emptied and the next
        // startAftelling finds nothing to cancel.
        if (tick.count == wachtSeconden) {
            VechtStaat& vs = vechtStaat();
            (schiet ? vs.schietAftelling : vs.vluchtAftelling) = TimerHandle{};
        }
    });
}

// For a fight with a named opponent: showVechtScherm makes these two texts in that case alone, and
// both callers have ruled out the police first.
void zetTegenstanderRegels() {
    VechtStaat& v = vechtStaat();
    const SpelStaat& s = spelStaat();
    const float max = 0.4f * W();
    zetPassend(v.vechtTextRegelTegenstanderGezondheid,
               lang().tekst("gevecht_gezondheid", {s.inGevechtMetGezondheid}), max);
    zetPassend(v.vechtTextRegelTegenstanderWapens,
               lang().tekst("gevecht_wapens", {s.inGevechtMetWapens}), max);
}

// --- endings -------------------------------------------------------------------------------

void probeerEindAlert() {
    // eindTekst doubles as the mark of an ending still to be shown. It is cleared once createAlert
    // accepts it, and a retry that finds it empty, or the screen closed, stops.
    VechtStaat& v = vechtStaat();
    if (!v.open || v.eindTekst.empty()) return;
    alertStaat().alertOpties = {{lang().tekst("alert_ok"), v.eindActie}};
    if (createAlert(v.eindTekst, alertStaat().alertOpties)) {
        v.eindTekst.clear();
        // The retry hangs on the fight's own timers, so closing the fight screen cancels it.
        return;
    }
    // Another alert is open (or has just closed): this one must not be lost, or the player
    // would be left in a fight that is over.
    v.timers.after(eindAlertProbeerMs, probeerEindAlert);
}

// The first ending of a fight stands; the buttons rest and the poll stops from now on.
void toonEinde(const std::string& tekst, AlertHandler actie) {
    VechtStaat& v = vechtStaat();
    if (v.afgelopen) return;
    // Set before the alert is up, so a bullet that lands meanwhile cannot replace the ending. If
    // the opponent flees and a bullet then brings the player to 0, the flight stands and the death
    // is dropped.
    v.afgelopen = true;
    if (v.poll) v.timers.cancel(v.poll);
    v.eindTekst = tekst;
    v.eindActie = std::move(actie);
    probeerEindAlert();
}

// Success closes the fight; so does a failure, unless the server names a fight it still holds. The
// root can be nullptr here, hence the test before its text is read.
void stuurSluitGevecht() {
    askServer(
        {{"actie", "sluitgevecht"}}, [](const net::XmlElement&) { sluitGevecht(); },
        [](const net::XmlElement* root, const std::string& tekst) {
            doNothing(root, tekst);
            // The server still holds a fight: show it as the server has it.
            if (root && root->childText(1) == "gevecht") {
                // Only the screen goes. sluitGevecht would also clear the inGevechtMet figures and
                // reopen the controls' gate, which is wrong while the fight goes on.
                killVechtScherm();
                laatsteStatusUpdate();
                return;
            }
            // The fight is over either way; a lost answer must not keep its screen.
            sluitGevecht();
        });
}

// The server is told when the player presses the alert's button, not when the ending appears, so
// the fight screen stays behind the alert until then.
void eindeMetSluiten(const std::string& tekst) {
    toonEinde(tekst, [](const TouchEvent& e) {
        killAlert(e);
        stuurSluitGevecht();
    });
}

// The server ended the fight while the player was away: it is over, and the game screen
// takes the figures it left (cash and drugs included) from a fresh status.
bool eindeAfwezig(const net::XmlElement& root) {
    // True tells the caller that the answer was an ending and needs no further handling, also when
    // an earlier ending already stood. No "sluitgevecht" is sent, since the server has closed this
    // fight itself.
    const auto tekst = afwezigTekst(root);
    if (!tekst) return false;
    toonEinde(*tekst, [](const TouchEvent& e) {
        killAlert(e);
        sluitGevecht();
        laatsteStatusUpdate();
    });
    return true;
}

// May be called for each bullet that lands at health 0; toonEinde lets the first call through. The
// name comes from VechtStaat, where it was kept when the screen opened.
void toonDood() {
    const VechtStaat& v = vechtStaat();
    const std::string tekst = v.politie ? lang().tekst("gevecht_politiewint")
                                        : lang().tekst("gevecht_tegenstanderwint", {v.naam});
    toonEinde(tekst, [](const TouchEvent& e) {
        killAlert(e);
        askServer(
            {{"actie", "overleden"}}, [](const net::XmlElement&) { spelerOverleden(); },
            [](const net::XmlElement* root, const std::string& ruw) {
                doNothing(root, ruw);
                // The game is lost whatever this answer says; the menu's "check" ends
                // a dead player's game on the server.
                spelerOverleden();
            });
    });
}

// A bullet of the opponent has arrived.
void eigenTreffer(char letter, const std::shared_ptr<Image>& doel) {
    VechtStaat& v = vechtStaat();
    SpelStaat& s = spelStaat();
    // The fight can close while a bullet flies; killVechtScherm has then already set the counters
    // back to 0, and this landing must not touch them.
    if (!v.open) return;
    v.kogelsNaarEigen = std::max(0, v.kogelsNaarEigen - 1);
    if (letter == 'h') {
        // The claim ends together with the figure, which keeps the aim of updateGevecht steady:
        // with 4 figures and 1 claimed the next index is 4 - 1 - 1 = 2, and after the landing it
        // is 3 - 1 - 0 = 2 again.
        v.beoogdeEigen = std::max(0, v.beoogdeEigen - 1);
        if (doel && !v.vechtPicEigen.empty() && doel != v.vechtPicEigen.front())
            verwijderFiguur(v.vechtPicEigen, doel);
    }
    // updateGevecht booked the health when the answer came, so the first bullet to land shows the
    // total of that answer, and its death too, even with others still in the air.
    if (s.gezondheid < 0) s.gezondheid = 0;
    updateStats();
    pasFigurenAan();
    if (s.gezondheid == 0) toonDood();
}

// A bullet of the player has arrived.
void tegenstanderTreffer(const std::string& treffer, const std::shared_ptr<Image>& doel) {
    VechtStaat& v = vechtStaat();
    SpelStaat& s = spelStaat();
    if (!v.open) return;
    v.kogelsNaarTegenstander = std::max(0, v.kogelsNaarTegenstander - 1);
    // A hit on the opponent himself ("speler") removes no figure; it shows in his health line
    // instead.
    if (doel && (treffer == "politie" || treffer == "hoer"))
        verwijderFiguur(v.vechtPicTegenstander, doel);
    // The police have no health line: that fight is won when their count reaches 0, as booked by
    // schietAnimatie before the bullet left.
    if (v.politie) {
        pasFigurenAan();
        if (s.inGevechtMetPolitie == 0) eindeMetSluiten(lang().tekst("gevecht_politiedood"));
        return;
    }
    if (s.inGevechtMetGezondheid < 0) s.inGevechtMetGezondheid = 0;
    zetTegenstanderRegels();
    pasFigurenAan();
    if (s.inGevechtMetGezondheid == 0)
        eindeMetSluiten(lang().tekst("gevecht_tegenstanderdood", {v.naam}));
}

void pollTik(const TimerTick& tick) {
    VechtStaat& v = vechtStaat();
    const SpelStaat& s = spelStaat();
    // Below health 1 the poll ends before the alert is up, because the landing bullets bring the
    // death alert by themselves.
    if (!v.open || v.afgelopen || !gevechtLoopt() || s.gezondheid < 1) {
        v.timers.cancel(tick.handle);
        return;
    }
    // A poll whose answer is not in yet is enough; its answer brings what has happened.
    if (v.pollOnderweg) return;
    // Both handlers clear this before anything else; if one left it set, no later tick would poll
    // again.
    v.pollOnderweg = true;
    askServer(
        {{"actie", "gevechtstatus"}},
        [](const net::XmlElement& root) {
            vechtStaat().pollOnderweg = false;
            updateGevecht(root);
        },
        [](const net::XmlElement* root, const std::string& tekst) {
            vechtStaat().pollOnderweg = false;
            doNothing(root, tekst);
        });
}

// The fight's buttons need a gate of their own, since showVechtScherm shuts the shared
// actiesMogelijk gate for as long as the fight lasts.
bool knopPoort() {
    return vechtStaat().open;
}

} // namespace

// The engine must exist before the state is first asked for, because the member takes the engine's
// timers when it is made.
VechtStaat::VechtStaat() : timers(engine().timers()) {}

VechtStaat& vechtStaat() {
    return app().state<VechtStaat>();
}

std::optional<std::string> afwezigTekst(const net::XmlElement& root) {
    const auto alle = root.allNamed("afwezig");
    if (alle.empty()) return std::nullopt;
    // When the answer holds several of these elements the last one counts.
    const net::XmlElement& afwezig = *alle.back();
    const auto aantal = [&afwezig](std::string_view naam) {
        // A missing or negative figure reads as 0. With afwezigleven 20, afwezigcontant 500 and no
        // afwezigdrugs the text is filled with 20, 500 and 0.
        return std::max(0LL, leesGetal(afwezig, naam).value_or(0));
    };
    const long long leven = aantal("afwezigleven");
    const long long contant = aantal("afwezigcontant");
    const long long drugs = aantal("afwezigdrugs");
    const net::XmlElement* wie = afwezig.firstNamed("afwezigtegen");
    const std::string tegen = wie != nullptr ? wie->text : std::string();
    if (tegen == "politie" || tegen.empty())
        return lang().tekst("gevecht_afwezig_politie", {leven, contant, drugs});
    return lang().tekst("gevecht_afwezig_naam", {tegen, leven, contant, drugs});
}

// A shot hits when the roll is strictly below this number, so a roll equal to it misses.
int schietKans(int doelen) {
    return app_numbers::shotChance(doelen);
}

// Compared in the same strict way, with the number of the player's own prostitutes as input.
int vluchtKans(int hoeren) {
    return app_numbers::fleeChance(hoeren);
}

// Slots fan out from the middle, odd ones to the right and even ones to the left. The integer
// division pairs them: slots 0, 1, 2, 3, 4 give 0, 1, -1, 2, -2.
int slotStap(int slot) {
    const int stap = (slot + 1) / 2;
    return slot % 2 == 1 ? stap : -stap;
}

void showVechtScherm() {
    App& a = app();
    const SpelStaat& s = spelStaat();
    // A fight screen still up is taken down first, or its group would stay on the layer once
    // v.vechtGroup is overwritten.
    if (vechtStaat().open) killVechtScherm();

    // A made-up touch in the phase ended, to run the side menus' own closing handlers without a
    // tap.
    TouchEvent einde;
    einde.phase = TouchPhase::ended;
    ontouchMenuLinksSluiten(einde);
    ontouchMenuRechtsSluiten(einde);
    // Stays shut until sluitGevecht opens it again with a delay.
    a.hoofd.actiesMogelijk = false;

    VechtStaat& v = vechtStaat();
    v.timers.cancelAll();
    v.open = true;
    // Fixed for the whole fight. The count itself falls to 0 when the last officer is shot, and a
    // test on it would then take this for a fight with a named opponent.
    v.politie = s.inGevechtMetPolitie > 0;
    v.naam = s.inGevechtMetNaam;
    v.schietenWachttijd = 0;
    v.vluchtenWachttijd = 0;
    v.vechtGeraakt.clear();
    v.gevlucht.clear();
    v.geschiedenis.clear();
    v.schotOnderweg = false;
    v.vluchtOnderweg = false;
    v.pollOnderweg = false;
    v.afgelopen = false;
    v.eindTekst.clear();
    v.eindActie = nullptr;
    v.kogelsNaarEigen = 0;
    v.kogelsNaarTegenstander = 0;
    v.beoogdeEigen = 0;
    v.poll = v.schietAftelling = v.vluchtAftelling = TimerHandle{};

    const float w = W();
    const float h = H();
    v.vechtGroup = newGroup(laag(Laag::overlays));
    Group& g = *v.vechtGroup;
    auto achtergrond = newImage(g, "images/gevecht.png", 0.5f * w, 0.5f * h, 0.7f * w, h);
    // The map beneath takes no touch through the fight.
    achtergrond->setTouchListener([](const TouchEvent&) { return true; });

    if (v.politie)
        v.vechtPicTegenstander =
            maakZijde(g, "images/politie.png", "images/politie.png", s.inGevechtMetPolitie, false);
    else
        v.vechtPicTegenstander = maakZijde(g, "images/sil-male.png", "images/sil-female.png",
                                           1 + s.inGevechtMetHoeren, false);
    v.vechtPicEigen = maakZijde(g, "images/sil-male.png", "images/sil-female.png",
                                1 + std::max(0, s.aantalHoeren), true);

    // The headline at the top right; against a named opponent his health and weapons below.
    const float rechts = 0.85f * w - 0.02f * w;
    v.vechtTextRegelTegenstanderNaam =
        vechtTekst(g, h / 20.0f, Color::white(), rechts, 0.04f * h, 1.0f, 0.0f, true);
    zetPassend(v.vechtTextRegelTegenstanderNaam,
               v.politie ? lang().tekst("gevecht_politie") : lang().tekst("gevecht_naam", {v.naam}),
               0.66f * w);
    if (!v.politie) {
        // The drawn height is the text's height times its scale, so the lines below also sit right
        // under a headline that was shrunk to fit.
        const float onder = 0.04f * h + v.vechtTextRegelTegenstanderNaam->height() *
                                            v.vechtTextRegelTegenstanderNaam->yScale();
        v.vechtTextRegelTegenstanderGezondheid =
            vechtTekst(g, h / 26.0f, Color::white(), rechts, onder + 0.01f * h, 1.0f, 0.0f, true);
        v.vechtTextRegelTegenstanderWapens =
            vechtTekst(g, h / 26.0f, Color::white(), rechts, onder + 0.06f * h, 1.0f, 0.0f, true);
        zetTegenstanderRegels();
    }

    // Shoot at the left, Run at the right, at mid height.
    const auto& sheet = a.knoppen.gameButtonSheet;
    const float knopW = 0.2f * w;
    const float knopH = knopW / 3.0f;
    v.vechtKnopSchiet = maakKnop(g, sheet, 0.29f * w, 0.52f * h, knopW, knopH);
    v.vechtKnopSchiet->setSequence("3normal");
    v.vechtKnopSchietText = vechtTekst(g, h / 18.0f, zwart, v.vechtKnopSchiet->x(),
                                       v.vechtKnopSchiet->y(), 0.5f, 0.5f, false);
    v.vechtKnopVlucht = maakKnop(g, sheet, 0.71f * w, 0.52f * h, knopW, knopH);
    v.vechtKnopVlucht->setSequence("3normal");
    v.vechtKnopVluchtText = vechtTekst(g, h / 18.0f, zwart, v.vechtKnopVlucht->x(),
                                       v.vechtKnopVlucht->y(), 0.5f, 0.5f, false);
    // The labels wait until both buttons exist, as their width is taken from the button.
    zetKnopTekst(true);
    zetKnopTekst(false);
    spriteKnop(v.vechtKnopSchiet, knopPoort, [](const TouchEvent& e) { touchVechtKnopSchiet(e); });
    spriteKnop(v.vechtKnopVlucht, knopPoort, [](const TouchEvent& e) { touchVechtKnopVlucht(e); });

    overlayOpen("vecht", killVechtScherm);

    // The poll's pace is chosen once, here.
    v.poll = v.timers.every(v.politie ? pollPolitieMs : pollNaamMs, 0, pollTik);
}

// Takes down the screen and its timers, but leaves the figures in SpelStaat, the controls' gate
// and the server's fight alone; sluitGevecht handles the first two. Calling it with no fight open
// does no harm.
void killVechtScherm() {
    VechtStaat& v = vechtStaat();
    v.timers.cancelAll();
    v.poll = v.schietAftelling = v.vluchtAftelling = TimerHandle{};
    if (v.vechtGroup) v.vechtGroup->removeSelf();
    v.vechtGroup.reset();
    v.vechtPicTegenstander.clear();
    v.vechtPicEigen.clear();
    v.vechtTextRegelTegenstanderNaam.reset();
    v.vechtTextRegelTegenstanderGezondheid.reset();
    v.vechtTextRegelTegenstanderWapens.reset();
    v.vechtKnopSchiet.reset();
    v.vechtKnopSchietText.reset();
    v.vechtKnopVlucht.reset();
    v.vechtKnopVluchtText.reset();
    v.eindTekst.clear();
    v.eindActie = nullptr;
    v.kogelsNaarEigen = v.kogelsNaarTegenstander = v.beoogdeEigen = 0;
    // Bullets and answers that still arrive test this flag and return without touching the emptied
    // state.
    v.open = false;
    overlayDicht("vecht");
}

void updateGevecht(const net::XmlElement& root) {
    VechtStaat& v = vechtStaat();
    SpelStaat& s = spelStaat();
    if (!v.open) return;
    // Child 2 holds the letters of what happened since, children 3 to 5 the player's prostitutes,
    // weapons and health. A number that cannot be read leaves the old one standing.
    v.geschiedenis = std::string(root.childText(2));
    if (const auto n = telling(root, 3)) s.aantalHoeren = *n;
    if (const auto n = telling(root, 4)) s.aantalWapens = *n;
    if (const auto n = getal(root, 5)) s.gezondheid = *n;
    if (eindeAfwezig(root)) {
        updateStats();
        return;
    }

    int kogels = 0;
    for (const char letter : v.geschiedenis) {
        if (letter == 'v') {
            // The flight is no bullet and does not count as one; letters after it still fly, but
            // an ending they bring comes too late.
            eindeMetSluiten(lang().tekst("gevecht_tegenstandergevlucht", {v.naam}));
            continue;
        }
        // Skips rather than breaks, so that a 'v' behind the last drawn bullet is still seen.
        if (kogels == maxKogelsPerAntwoord) continue;
        ++kogels;
        std::shared_ptr<Image> doel;
        // The bottom right corner, where a bullet goes that hits nobody.
        Vec2 naar{W(), H()};
        if (letter == 'h' || letter == 's') {
            // Each 'h' aims at a prostitute of its own, from the last one on; without one left
            // it flies at the player.
            const int index = static_cast<int>(v.vechtPicEigen.size()) - 1 - v.beoogdeEigen;
            // With 4 figures the first three 'h' letters aim at 3, 2 and 1. A fourth gets index 0,
            // the player himself, and goes to the branch below.
            if (letter == 'h' && index >= 1) {
                doel = v.vechtPicEigen[static_cast<std::size_t>(index)];
                ++v.beoogdeEigen;
                naar = plekVan(doel);
            } else if (!v.vechtPicEigen.empty()) {
                naar = plekVan(v.vechtPicEigen.front());
            }
        }
        ++v.kogelsNaarEigen;
        // An 'h' that found no figure lands as 's', so eigenTreffer does not release a claim that
        // was not made.
        const char effect = doel ? 'h' : (letter == 'h' ? 's' : letter);
        vuurKogel(schutterPlek(), naar, [effect, doel] { eigenTreffer(effect, doel); });
    }

    // When bullets of an earlier answer are still flying, their landing shows these counts.
    if (kogels == 0 && v.kogelsNaarEigen == 0) {
        // Nothing on its way shows this answer: it shows now. A fatal answer without a shot
        // letter still leads to the death alert, since the poll stops below 1.
        if (s.gezondheid < 0) s.gezondheid = 0;
        updateStats();
        pasFigurenAan();
        if (s.gezondheid == 0) toonDood();
    }
}

bool touchVechtKnopSchiet(const TouchEvent& event) {
    if (event.phase != TouchPhase::ended) return true;
    VechtStaat& v = vechtStaat();
    const SpelStaat& s = spelStaat();
    if (!v.open || v.afgelopen || v.schotOnderweg || v.schietenWachttijd > 0) return true;
    if (s.aantalWapens < 1) {
        infoAlert(lang().tekst("gevecht_koopwapen"));
        return true;
    }
    if (v.politie) {
        v.vechtGeraakt = gooiDobbelsteen() < schietKans(s.inGevechtMetPolitie) ? "politie" : "";
    } else if (gooiDobbelsteen() < schietKans(s.inGevechtMetHoeren)) {
        // The second roll decides who is struck, and a hit counts as "speler" when the opponent
        // has no prostitutes left. This is the claim sent along; the figures change on the answer.
        v.vechtGeraakt =
            gooiDobbelsteen() < hoerWorp && s.inGevechtMetHoeren > 0 ? "hoer" : "speler";
    } else {
        v.vechtGeraakt.clear();
    }
    // Set before sending: the countdown starts with the answer, so until then this flag is what
    // holds back a second shot.
    v.schotOnderweg = true;
    askServer({{"actie", "schiet"}, {"raak", v.vechtGeraakt}}, schietAnimatie,
              [](const net::XmlElement* root, const std::string& tekst) {
                  VechtStaat& vs = vechtStaat();
                  vs.schotOnderweg = false;
                  doNothing(root, tekst);
                  // An ending during the player's absence goes first and skips the check for a
                  // missing gun.
                  if (vs.open && root && eindeAfwezig(*root)) return;
                  // The server holds no gun for the player: neither does the client.
                  if (vs.open && root && root->childText(1) == "geenwapen") {
                      spelStaat().aantalWapens = 0;
                      updateStats();
                      infoAlert(lang().tekst("gevecht_koopwapen"));
                  }
              });
    return true;
}

void schietAnimatie(const net::XmlElement& root) {
    VechtStaat& v = vechtStaat();
    SpelStaat& s = spelStaat();
    closeWachtklok();
    v.schotOnderweg = false;
    if (!v.open) return;
    startAftelling(true);

    // Where the bullet goes follows what the server booked: a claimed hit it did not believe
    // is a miss.
    std::string treffer;
    std::shared_ptr<Image> doel;
    Vec2 naar{W(), 0.0f};
    if (v.politie) {
        // Kept before the answer overwrites it, since the drop is what marks a hit: from 3 to 2
        // the last officer is struck, from 3 to 3 the shot missed.
        const int voor = s.inGevechtMetPolitie;
        if (const auto n = telling(root, 2)) s.inGevechtMetPolitie = *n;
        if (s.inGevechtMetPolitie < voor && !v.vechtPicTegenstander.empty()) {
            treffer = "politie";
            doel = v.vechtPicTegenstander.back();
        }
    } else {
        const int hoerenVoor = s.inGevechtMetHoeren;
        const int gezondheidVoor = s.inGevechtMetGezondheid;
        if (const auto n = telling(root, 3)) s.inGevechtMetHoeren = *n;
        if (const auto n = telling(root, 4)) s.inGevechtMetWapens = *n;
        if (const auto n = getal(root, 5)) s.inGevechtMetGezondheid = *n;
        // The size test keeps the opponent himself, at the front, from being removed as one of his
        // prostitutes. A drop in their number goes before a drop in his health.
        if (s.inGevechtMetHoeren < hoerenVoor && v.vechtPicTegenstander.size() > 1) {
            treffer = "hoer";
            doel = v.vechtPicTegenstander.back();
        } else if (s.inGevechtMetGezondheid < gezondheidVoor && !v.vechtPicTegenstander.empty()) {
            treffer = "speler";
            naar = plekVan(v.vechtPicTegenstander.front());
        }
    }
    if (doel) naar = plekVan(doel);
    // Counted before it flies: a landing enemy bullet also calls pasFigurenAan, which would
    // otherwise trim this bullet's target away early.
    ++v.kogelsNaarTegenstander;
    vuurKogel(spelerPlek(), naar, [treffer, doel] { tegenstanderTreffer(treffer, doel); });
}

bool touchVechtKnopVlucht(const TouchEvent& event) {
    if (event.phase != TouchPhase::ended) return true;
    VechtStaat& v = vechtStaat();
    if (!v.open || v.afgelopen || v.vluchtOnderweg || v.vluchtenWachttijd > 0) return true;
    // Only a winning roll goes to the server; a losing one is handled here at once, with the alert
    // and the countdown.
    if (gooiDobbelsteen() < vluchtKans(spelStaat().aantalHoeren)) {
        v.gevlucht = "ja";
        v.vluchtOnderweg = true;
        askServer(
            {{"actie", "vlucht"}, {"gevlucht", "ja"}},
            [](const net::XmlElement& root) {
                vechtStaat().vluchtOnderweg = false;
                if (vechtStaat().open && eindeAfwezig(root)) return;
                vluchtListener(&root);
            },
            [](const net::XmlElement* root, const std::string& tekst) {
                VechtStaat& vs = vechtStaat();
                vs.vluchtOnderweg = false;
                doNothing(root, tekst);
                // The server did not let the player go: the flight failed after all.
                if (vs.open && root && root->childText(1) == "nietgevlucht") {
                    // Must come before the call, because vluchtListener goes by v.gevlucht and
                    // ignores its argument.
                    vs.gevlucht = "nee";
                    vluchtListener(nullptr);
                }
            });
        return true;
    }
    v.gevlucht = "nee";
    vluchtListener(nullptr);
    return true;
}

void vluchtListener(const net::XmlElement* /*root*/) {
    VechtStaat& v = vechtStaat();
    closeWachtklok();
    if (!v.open || v.afgelopen) return;
    if (v.gevlucht == "ja") {
        // No "sluitgevecht" follows, as the server has already accepted the flight by the time
        // this runs.
        toonEinde(lang().tekst("gevecht_gevlucht"), [](const TouchEvent& e) {
            killAlert(e);
            sluitGevecht();
        });
        return;
    }
    infoAlert(lang().tekst("gevecht_nietgevlucht"));
    // A failed flight blocks just the flee button for the countdown; shooting keeps its own wait.
    startAftelling(false);
}

void sluitGevecht() {
    // Hung on the game screen's timers, not the fight's: killVechtScherm below cancels those, and
    // the controls would stay shut.
    gameScreenStaat().timers.after(actiesTerugMs, [] { app().hoofd.actiesMogelijk = true; });
    closeWachtklok();
    killVechtScherm();
    SpelStaat& s = spelStaat();
    s.inGevechtMetNaam.clear();
    s.inGevechtMetPolitie = 0;
    s.inGevechtMetHoeren = 0;
    s.inGevechtMetWapens = 0;
    s.inGevechtMetGezondheid = 0;
}

void spelerOverleden() {
    VechtStaat& v = vechtStaat();
    closeWachtklok();
    // Makes the shoot and flee buttons refuse while the screen fades out.
    v.afgelopen = true;
    const GameScreenStaat& g = gameScreenStaat();
    // Without a game screen to fade along with, or with the fight already closed, the screen goes
    // at once.
    if (!g.getoond || g.afbreken || !v.open) {
        killVechtScherm();
        verlaatGameScreen();
        return;
    }
    // The fight screen goes with the game screen: it fades as the rest does, then goes.
    v.timers.after(logoTerugMs, [] {
        if (const auto& groep = vechtStaat().vechtGroup)
            engine().tweenTo(groep, {.time = uitfadenMs, .alpha = 0.0f});
    });
    // Runs on the fight's own timers, like the fade, so an earlier killVechtScherm cancels both.
    v.timers.after(afbraakMs, killVechtScherm);
    verlaatGameScreen();
}

} // namespace sw::client
