/*
 * Runs the life of a place screen and the parts its places share: texts, gated buttons, and the
 * handling of counts and refusals. Opening replaces an open screen, shuts the side panels, holds
 * the controls, then registers the overlay and the keyboard listener; closing undoes this and may
 * give the controls back after a delay. The name in PlaatsStaat tells which screen is open, and
 * closing depends on it.
 */
#include "scn_gamescreen/places/plaatsscherm.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "widgets/alert.hpp"
#include "widgets/knop.hpp"
#include "widgets/tekst.hpp"
#include "widgets/wachtklok.hpp"

#include <algorithm>

namespace sw::client {

namespace {

// A made-up release, with which the panels' touch handlers can be run without a finger on the
// screen.
TouchEvent eindeAanraking() {
    TouchEvent event;
    event.phase = TouchPhase::ended;
    return event;
}

} // namespace

PlaatsStaat::PlaatsStaat() : terugTimer(engine().timers()) {}

PlaatsStaat& plaatsStaat() {
    return app().state<PlaatsStaat>();
}

float plaatsLinks() {
    return 0.15f * app().scherm.screenW;
}
// 0.15 on the left plus 0.7 ends at 0.85 of the width, so the panel is centred.
float plaatsBreedte() {
    return 0.7f * app().scherm.screenW;
}

Group& openPlaatsScherm(const std::string& naam, Color achtergrond, std::function<void()> terug) {
    App& a = app();
    PlaatsStaat& p = plaatsStaat();
    // One place screen at a time: a second opening replaces the first at once.
    if (!p.naam.empty()) sluitPlaatsScherm(p.naam, false);
    // A return still pending from a place just closed would otherwise free the controls beneath
    // the new screen.
    p.terugTimer.cancelAll();

    const TouchEvent einde = eindeAanraking();
    ontouchMenuLinksSluiten(einde);
    ontouchMenuRechtsSluiten(einde);
    a.hoofd.actiesMogelijk = false;

    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    p.groep = newGroup(laag(Laag::overlays));
    p.naam = naam;
    auto vlak = newRect(*p.groep, w / 2.0f, h / 2.0f, plaatsBreedte(), h);
    vlak->setFillColor(achtergrond);
    // The panel holds every touch off the game screen beneath.
    vlak->setTouchListener([](const TouchEvent&) { return true; });
    overlayOpen(naam, [naam] { sluitPlaatsScherm(naam, false); });
    p.echtToetsenbord = engine().input().addKeyListener(
        {[terug = std::move(terug)](const KeyEvent& event) {
             // Both conditions must hold, so a "back" event from another key passes on. For Escape
             // the press is consumed as well as the release, even while an alert shuts the gate.
             if (event.name != "back" || event.key != "Escape") return false;
             // On release, as the back key acts, so that the release cannot reach the back key
             // once the place has closed.
             if (event.phase == KeyPhase::up && plaatsPoort(nullptr)() && terug) terug();
             return true;
         },
         nullptr});
    return *p.groep;
}

void sluitPlaatsScherm(const std::string& naam, bool geefTerug) {
    PlaatsStaat& p = plaatsStaat();
    // A late or repeated close does nothing, and cannot remove a different place opened since.
    if (p.naam != naam) return;
    overlayDicht(naam);
    p.echtToetsenbord.reset();
    if (p.groep) p.groep->removeSelf();
    p.groep.reset();
    // `naam` may refer to this very string, as openPlaatsScherm passes p.naam itself; it must not
    // be read after this line.
    p.naam.clear();
    // Without `geefTerug` the controls stay held, and whoever closes the screen has to deal with
    // them.
    if (geefTerug) p.terugTimer.after(plaatsTerugMs, [] { app().hoofd.actiesMogelijk = true; });
}

bool plaatsSchermOpen(const std::string& naam) {
    // With no screen open the stored name is empty too, so an empty `naam` would otherwise count
    // as open.
    return !naam.empty() && plaatsStaat().naam == naam;
}

void neemTelling(int& doel, std::optional<long long> waarde) {
    // The upper bound keeps the cast within a 32-bit int. A missing, negative or larger value
    // leaves `doel` as it was.
    if (waarde && *waarde >= 0 && *waarde <= 1'000'000'000) doel = static_cast<int>(*waarde);
}

void neemBezitOver(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    // Fields are looked up by name and taken one by one, so an absent one keeps its old value.
    if (auto v = leesGetal(root, "geldcontant")) s.geldContant = *v;
    if (auto v = leesGetal(root, "geldbank")) s.geldBank = *v;
    if (auto v = leesGetal(root, "lening")) s.geldLening = *v;
    neemTelling(s.gezondheid, leesGetal(root, "gezondheid"));
    neemTelling(s.aantalHoeren, leesGetal(root, "aantalhoeren"));
    neemTelling(s.aantalWapens, leesGetal(root, "aantalwapens"));
    updateFinancien();
    updateStats();
}

void plaatsGeweigerd(const net::XmlElement* root, const std::string& tekst) {
    // `root` may be null; that case takes the ordinary path below. When the game has changed
    // elsewhere, the general handler takes over and no status is asked from here.
    if (root && spelEldersVeranderd(root->childText(1))) {
        actieGeweigerd()(root, tekst);
        return;
    }
    doNothing(root, tekst);
    // A refusal carries no values; the status does. Its own failure leaves things as they are.
    askServer(Verzoek{{"actie", "status"}}, neemBezitOver,
              [](const net::XmlElement*, const std::string&) {});
}

std::shared_ptr<Text> plaatsTekst(Group& groep, const std::string& inhoud, float x, float y,
                                  float grootte, Color kleur, float ankerX, float ankerY,
                                  const std::string& font) {
    return maakTekst(groep, inhoud, x, y, grootte, kleur, ankerX, ankerY, font);
}

bool verzoekLoopt() {
    return app().hoofd.wachtKlokAan;
}

// A place's controls rest while one of its alerts is open (alerts take no touches themselves).
std::function<bool()> plaatsPoort(std::function<bool()> poort) {
    // Alert and `poort` are read at each call, not when the gate is made, so an alert raised later
    // still shuts existing buttons.
    return [poort = std::move(poort)] { return !app().hoofd.alertActief && (!poort || poort()); };
}

Color donkerder(Color kleur) {
    // Alpha is kept: 240, 110, 170 becomes 144, 66, 102.
    return Color::rgb(kleur.r * 0.6f, kleur.g * 0.6f, kleur.b * 0.6f, kleur.a);
}

PlaatsKnop plaatsKnop(Group& groep, const std::string& opschrift, float x, float y, float w,
                      float h, Color kleur, std::function<bool()> poort,
                      std::function<void()> actie) {
    PlaatsKnop knop;
    knop.vlak = newRoundedRect(groep, x, y, w, h, 0.15f * std::min(w, h));
    knop.vlak->setFillColor(kleur);
    knop.vlak->setStrokeColor(Color::rgb(0.1f, 0.05f, 0.08f));
    knop.vlak->setStrokeWidth(2.0f);
    // The smaller limit sets the letter size: a button of 100 by 40 gets 18 (0.45 of the height),
    // not 30.
    knop.tekst =
        plaatsTekst(groep, opschrift, x, y, std::min(0.45f * h, 0.3f * w),
                    Color::rgb(0.08f, 0.04f, 0.06f), 0.5f, 0.5f, app().constanten.eigenFont);
    pasIn(*knop.tekst, 0.85f * w);
    // The callbacks are handed over along with the shape itself; holding it weakly keeps them from
    // prolonging its life, and once it is gone they do nothing.
    const std::weak_ptr<RoundedRect> vlak = knop.vlak;
    maakKnopActief(
        knop.vlak, plaatsPoort(std::move(poort)),
        [vlak, kleur] {
            if (auto v = vlak.lock()) v->setFillColor(donkerder(kleur));
        },
        [vlak, kleur] {
            if (auto v = vlak.lock()) v->setFillColor(kleur);
        },
        [actie = std::move(actie)](const TouchEvent&) {
            if (actie) actie();
        });
    return knop;
}

} // namespace sw::client
