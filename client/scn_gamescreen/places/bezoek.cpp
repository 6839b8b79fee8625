#include "scn_gamescreen/places/bezoek.hpp"

#include "app.hpp"
#include "app_numbers/numbers.hpp"
#include "display/factory.hpp"
#include "net.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/places/bank.hpp"
#include "scn_gamescreen/places/hoeren.hpp"
#include "scn_gamescreen/places/wapens.hpp"
#include "scn_gamescreen/places/woekeraar.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "widgets/alert.hpp"
#include "widgets/knop.hpp"
#include "widgets/wachtklok.hpp"

#include <algorithm>

namespace sw::client {

PlaatsStaat::PlaatsStaat() : terugTimer(engine().timers()) {}

PlaatsStaat& plaatsStaat() {
    return app().state<PlaatsStaat>();
}

Plaats plaatsVanWijk(int wijk) {
    if (wijk == app_numbers::loanSharkDistrict) return Plaats::woekeraar;
    if (wijk == app_numbers::prostitutesDistrict) return Plaats::hoeren;
    if (wijk == app_numbers::bankDistrict) return Plaats::bank;
    if (wijk == app_numbers::hospitalDistrict) return Plaats::ziekenhuis;
    if (wijk == app_numbers::armsDealerDistrict) return Plaats::wapenhandelaar;
    return Plaats::geen;
}

namespace {

// The visit button acts while the controls do, or at tutorial step 14 (the bank), but never
// while a trip is under way: the server already holds the destination then.
bool bezoekPoort() {
    return (actiesMogelijk() || opIntroStap(14)) && !spelStaat().markerOnTheMove;
}

TouchEvent eindeAanraking() {
    TouchEvent event;
    event.phase = TouchPhase::ended;
    return event;
}

} // namespace

bool ontouchKnopBezoek(const TouchEvent& event) {
    if (!bezoekPoort()) return true;
    const auto& knop = paneelStaat().bezoekKnop;
    if (event.phase == TouchPhase::began) {
        if (knop) knop->setSequence("5normalpress");
    } else if (event.phase == TouchPhase::ended) {
        if (knop) knop->setSequence("5normal");
        bezoekPlaats(spelStaat().plaats);
    }
    return true;
}

void bezoekPlaats(int wijk) {
    switch (plaatsVanWijk(wijk)) {
    case Plaats::woekeraar:
        bezoekWoekeraar();
        break;
    case Plaats::hoeren:
        bezoekHoeren();
        break;
    case Plaats::bank:
        bezoekBank();
        break;
    case Plaats::ziekenhuis:
        bezoekZiekenhuis();
        break;
    case Plaats::wapenhandelaar:
        bezoekWapenhandelaar();
        break;
    case Plaats::geen:
        break;
    }
}

float plaatsLinks() {
    return 0.15f * app().scherm.screenW;
}
float plaatsBreedte() {
    return 0.7f * app().scherm.screenW;
}

Group& openPlaatsScherm(const std::string& naam, Color achtergrond) {
    App& a = app();
    PlaatsStaat& p = plaatsStaat();
    // One place screen at a time: a second opening replaces the first at once.
    if (!p.naam.empty()) sluitPlaatsScherm(p.naam, false);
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
    return *p.groep;
}

void sluitPlaatsScherm(const std::string& naam, bool geefTerug) {
    PlaatsStaat& p = plaatsStaat();
    if (p.naam != naam) return;
    overlayDicht(naam);
    if (p.groep) p.groep->removeSelf();
    p.groep.reset();
    p.naam.clear();
    if (geefTerug) p.terugTimer.after(plaatsTerugMs, [] { app().hoofd.actiesMogelijk = true; });
}

bool plaatsSchermOpen(const std::string& naam) {
    return !naam.empty() && plaatsStaat().naam == naam;
}

void neemTelling(int& doel, std::optional<long long> waarde) {
    if (waarde && *waarde >= 0 && *waarde <= 1'000'000'000) doel = static_cast<int>(*waarde);
}

void neemBezitOver(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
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
    doNothing(root, tekst);
    // A refusal carries no values; the status does. Its own failure leaves things as they are.
    askServer(Verzoek{{"actie", "status"}}, neemBezitOver,
              [](const net::XmlElement*, const std::string&) {});
}

// --- the hospital -------------------------------------------------------------------------

Geld prijsZiekenhuis(int gezondheid) {
    return app_numbers::hospitalPrice(gezondheid);
}

ZiekenhuisUitkomst ziekenhuisUitkomst(int gezondheid, Geld contant) {
    if (gezondheid == app_numbers::maxHealth) return ZiekenhuisUitkomst::gezond;
    return prijsZiekenhuis(gezondheid) > contant ? ZiekenhuisUitkomst::tehoog
                                                 : ZiekenhuisUitkomst::aanbod;
}

void bezoekZiekenhuis() {
    const Lang& l = lang();
    const SpelStaat& s = spelStaat();
    const Geld prijs = prijsZiekenhuis(s.gezondheid);
    auto& opties = alertStaat().alertOpties;
    switch (ziekenhuisUitkomst(s.gezondheid, s.geldContant)) {
    case ZiekenhuisUitkomst::gezond:
        opties = {{"Ok", killAlert}};
        createAlert(l.tekst("bezoek_ziekenhuis_gezond"), opties);
        break;
    case ZiekenhuisUitkomst::tehoog:
        opties = {{l.tekst("alert_ok"), killAlert}};
        createAlert(l.tekst("ziekenhuis_prijstehoog", {prijs}), opties);
        break;
    case ZiekenhuisUitkomst::aanbod:
        opties = {{l.tekst("alert_ja"),
                   [](const TouchEvent& e) {
                       killAlert(e);
                       askServer(Verzoek{{"actie", "opereer"}}, updateGezondheid, plaatsGeweigerd);
                   }},
                  {l.tekst("alert_nee"), killAlert}};
        createAlert(l.tekst("bezoek_ziekenhuis_kosten", {prijs}), opties);
        break;
    }
}

void updateGezondheid(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    if (auto v = leesGetal(root.childText(2))) s.geldContant = *v;
    neemTelling(s.gezondheid, leesGetal(root.childText(3)));
    updateFinancien();
    updateStats();
    closeWachtklok();
}

// --- shared by the place screens ------------------------------------------------------------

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
    return [poort = std::move(poort)] { return !app().hoofd.alertActief && (!poort || poort()); };
}

Color donkerder(Color kleur) {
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
    knop.tekst =
        plaatsTekst(groep, opschrift, x, y, std::min(0.45f * h, 0.3f * w),
                    Color::rgb(0.08f, 0.04f, 0.06f), 0.5f, 0.5f, app().constanten.eigenFont);
    pasIn(*knop.tekst, 0.85f * w);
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
