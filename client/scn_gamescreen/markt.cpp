#include "scn_gamescreen/markt.hpp"

#include "app.hpp"
#include "app_numbers/numbers.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/bediening.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "tourpoort.hpp"
#include "widgets/knop.hpp"
#include "widgets/numpad.hpp"
#include "widgets/tekst.hpp"
#include "widgets/wachtklok.hpp"

#include <algorithm>

namespace sw::client {

namespace {

// The district signs are 200 : 73.
constexpr float bordVerhouding = 200.0f / 73.0f;
// Entry i is the sign of district i + 1; toonBord relies on this order.
constexpr std::array<const char*, aantalWijken> bordBeelden{
    "images/bord_spangen.png",    "images/bord_tussendijken.png", "images/bord_centraalstation.png",
    "images/bord_oudewesten.png", "images/bord_dijkzigt.png",     "images/bord_tarwewijk.png",
    "images/bord_zuidplein.png",  "images/bord_hillesluis.png"};

const Color zwart = Color::rgb(0.0f, 0.0f, 0.0f);

float breedte(float deel) {
    return deel * schermW();
}
float regel(float zestienden) {
    return zestienden / 16.0f * schermH();
}

// The background's centre, parked with a tenth of the width showing at the right edge, and
// open with its left edge 40 pixels right of the middle; the content moves along with it.
float geparkeerdX() {
    return breedte(0.9f) + breedte(0.25f);
}
float openX() {
    return breedte(0.5f) + 40.0f + breedte(0.25f);
}
// The group's x is the panel's left edge, whereas geparkeerdX and openX give the background's
// centre, a quarter of the screen width further right. The two pairs must change together or the
// content drifts off its background.
float inhoudGeparkeerd() {
    return breedte(0.9f);
}
float inhoudOpen() {
    return breedte(0.5f) + 40.0f;
}

// The columns of a row, from the panel's left edge: the buttons' centres, the name's left.
constexpr float naamX = 0.03f;
constexpr float koopX = 0.16f;
constexpr float verkoopX = 0.415f;
// The longest price (the dearest drug soared) and the fullest pocket at that price: the price
// and pocket columns share the room between the buttons in the ratio of these texts.
constexpr const char* langstePrijs = "30000";
constexpr const char* volsteZak = "120 @ 30000";

float tekstGrootte();

// The row buttons are as tall as wide and sized by the height, so on a squarer screen they
// take more of the width; the texts' columns stop a gap short of them.
float knopHelft() {
    return 0.85f * schermH() / 32.0f;
}
float kolomGat() {
    return 0.3f * tekstGrootte();
}
struct Kolom {
    float links;
    float rechts;
    float midden() const { return (links + rechts) / 2.0f; }
    float breedte() const { return rechts - links; }
};
Kolom naamKolom() {
    return {breedte(naamX), breedte(koopX) - knopHelft() - kolomGat()};
}
Kolom prijsKolom() {
    const float links = breedte(koopX) + knopHelft() + kolomGat();
    const float rechts = breedte(verkoopX) - knopHelft() - kolomGat();
    const float prijsDeel = static_cast<float>(std::string_view(langstePrijs).size()) /
                            static_cast<float>(std::string_view(langstePrijs).size() +
                                               std::string_view(volsteZak).size());
    return {links, links + prijsDeel * (rechts - links - kolomGat())};
}
Kolom zakKolom() {
    return {prijsKolom().rechts + kolomGat(), breedte(verkoopX) - knopHelft() - kolomGat()};
}

float tekstGrootte() {
    return app().scherm.screenH / 26.0f;
}

std::shared_ptr<Text> tekst(Group& groep, const std::string& inhoud, float x, float y,
                            float ankerX) {
    return maakTekst(groep, inhoud, x, y, tekstGrootte(), zwart, ankerX, 0.5f);
}

// Returns just the button; the icon drawn on it stays in the group. The side is 0.85 of a line, so
// stacked rows keep a gap: at a height of 960 a line is 60, the button 51 and the icon 35.7.
std::shared_ptr<Sprite> rijKnop(Group& groep, float x, float y, const char* beeld) {
    App& a = app();
    const float zijde = 0.85f * a.scherm.screenH / 16.0f;
    auto knop = maakKnop(groep, a.knoppen.gameButtonSheet, x, y, zijde, zijde);
    newImage(groep, beeld, x, y, 0.7f * zijde, 0.7f * zijde);
    return knop;
}

// Drugs count from 1 and rows from 0. A number outside the range gives null, which the touch
// handlers test for.
MarktRij* rij(int drug) {
    if (drug < 1 || drug > aantalDrugs) return nullptr;
    return &marktStaat().rijen[static_cast<std::size_t>(drug - 1)];
}

// An entry's number; nothing for what is no number.
std::optional<long long> waardeVan(const net::XmlElement* lijst, std::size_t i) {
    if (!lijst || i >= lijst->children.size()) return std::nullopt;
    return leesGetal(lijst->children[i].text);
}

// The fallback "0" matches the defaults in MarktRij, so a missing entry reads as nothing carried.
std::string tekstVan(const net::XmlElement* lijst, std::size_t i) {
    if (!lijst || i >= lijst->children.size()) return "0";
    return lijst->children[i].text;
}

// Shared ending of a purchase and a sale. Cash keeps its old value when the answer holds no
// readable number, and both cash and the carried total are written before the status displays are
// refreshed.
void handelKlaar(const net::XmlElement& root) {
    closeWachtklok();
    if (const auto contant = leesGetal(root.childText(2))) spelStaat().geldContant = *contant;
    updateDrugsPrijzen(root);
    updateFinancien();
    updateStats();
}

void verstuurHandel(const char* actie, SuccesHandler listener) {
    const NumpadStaat& n = numpadStaat();
    // The keypad caps the amount at what the cash, the pocket and the stock allow, so a
    // refusal for any of them means the game changed elsewhere.
    askServer({{"actie", actie}, {"drugsnummer", n.drugsNummer}, {"aantal", n.numpadNummer}},
              std::move(listener),
              actieGeweigerd({"geengeld", "geenruimte", "geenvoorraad", "geenaanbod"}));
}

// The close button acts while the controls do, or when the tour opens it.
bool sluitPoort() {
    return tourLaat("markt.sluit", 0, actiesMogelijk());
}

} // namespace

MarktStaat& marktStaat() {
    return app().state<MarktStaat>();
}

long long koopMaximum(Geld contant, long long prijs, int hoeren, long long voorraad) {
    const long long ruimte = app_numbers::pocketSize(std::max(hoeren, 0)) - voorraad;
    if (prijs <= 0) return std::min(0LL, ruimte);
    const long long perContant = contant / prijs;
    return std::min(perContant, ruimte);
}

void bouwMenuRechts(Group& scherm) {
    App& a = app();
    MarktStaat& m = marktStaat();
    // Drops the handles of an earlier game screen, so that the rows, signs and label start out
    // empty.
    m = MarktStaat{};
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    m.achtergrond = newImage(scherm, "images/menu.png", geparkeerdX(), h / 2.0f, w / 2.0f, h);
    m.achtergrond->setTouchListener(ontouchMenuRechts);
    m.inhoud = newGroup(scherm);
    // While parked the content is fully transparent; opening and closing fade it along with the
    // slide.
    m.inhoud->setAlpha(0.0f);
}

void menuRechtsInvulling() {
    App& a = app();
    MarktStaat& m = marktStaat();
    if (!m.inhoud || !a.engine.stagePtr()) return;
    Group& g = *m.inhoud;
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;

    // 1. The close button at the panel's top left.
    const float sluitZijde = h / 12.0f;
    m.sluitKnop = maakKnop(g, a.knoppen.gameButtonSheet, 0.75f * sluitZijde, 0.75f * sluitZijde,
                           sluitZijde, sluitZijde);
    newImage(g, "images/knoppen/rechts.png", m.sluitKnop->x(), m.sluitKnop->y(), 0.7f * sluitZijde,
             0.7f * sluitZijde);
    spriteKnop(m.sluitKnop, sluitPoort, [](const TouchEvent& e) { ontouchMenuRechtsSluiten(e); });

    // 2. The district signs, only the current one shown.
    const float bordH = h / 12.0f;
    for (std::size_t i = 0; i < bordBeelden.size(); ++i) {
        m.borden[i] = newImage(g, bordBeelden[i], breedte(0.25f) - 20.0f, 0.75f * sluitZijde,
                               bordH * bordVerhouding, bordH);
    }
    toonBord(spelStaat().plaats);

    // 3. The label along the parked strip, outside the panel's group.
    if (m.inhoud->parent()) {
        TextStyle label;
        label.text = a.lang.tekst("menurechts_handel");
        label.font = a.constanten.eigenFont;
        label.size = h / 10.0f;
        label.color = zwart;
        m.handelLabel = a.engine.newText(*m.inhoud->parent(), label, 0.91f * w, h / 2.0f);
        m.handelLabel->setRotation(-90.0f);
    }

    // 4. The column headers. The price and pocket headers stand one line above the first row,
    // each kept within its column. The buttons' headers stand in the gap above that line, where
    // nothing else is, so that a long word ("Verkoop") keeps its size: each over its button,
    // moved in where the panel's edge would cut it, shrunk only when the panel is too narrow.
    const float kopY = regel(3.0f);
    const auto kop = [&](const char* sleutel, float x, float y, float anker, float maxBreedte) {
        auto t = tekst(g, "", x, y, anker);
        t->setFontSize(a.scherm.screenH / 30.0f);
        zetPassend(t, a.lang.tekst(sleutel), maxBreedte);
        return t;
    };
    kop("menurechts_prijs", prijsKolom().midden(), kopY, 0.5f,
        prijsKolom().breedte() - 2.0f * kolomGat());
    kop("menurechts_inzak", zakKolom().rechts - kolomGat(), kopY, 1.0f,
        zakKolom().breedte() - kolomGat());
    // Between the district sign's lower edge and the headers' line.
    const float knopKopY = regel(2.2f);
    const float links = naamKolom().links;
    const float rechts = schermW() - inhoudOpen() - kolomGat();
    const float midden = (breedte(koopX) + breedte(verkoopX)) / 2.0f;
    const auto knopKop = [&](const char* sleutel, float x, float van, float tot) {
        auto t = kop(sleutel, x, knopKopY, 0.5f, tot - van);
        const float half = t->width() * t->xScale() / 2.0f;
        t->setPosition(std::clamp(x, van + half, std::max(van + half, tot - half)), knopKopY);
    };
    knopKop("menurechts_kopen", breedte(koopX), links, midden - kolomGat());
    knopKop("menurechts_verkopen", breedte(verkoopX), midden + kolomGat(), rechts);

    // 5. The eleven rows, with their place-holding texts until the first `drugs` element.
    for (int drug = 1; drug <= aantalDrugs; ++drug) {
        MarktRij& r = *rij(drug);
        const float y = regel(static_cast<float>(drug) + 3.0f);
        r.naam = tekst(g, "", naamKolom().links, y, 0.0f);
        const std::size_t i = static_cast<std::size_t>(drug - 1);
        zetPassend(r.naam, i < a.constanten.drugsNamen.size() ? a.constanten.drugsNamen[i] : "",
                   naamKolom().breedte());
        r.koopKnop = rijKnop(g, breedte(koopX), y, "images/knoppen/plus.png");
        spriteKnop(
            r.koopKnop, [drug] { return tourLaat("markt.koop", drug, actiesMogelijk()); },
            [drug](const TouchEvent& e) { onDrugsPlusTouch(e, drug); });
        r.prijs = tekst(g, "", prijsKolom().midden(), y, 0.5f);
        zetPassend(r.prijs, langstePrijs, prijsKolom().breedte());
        r.inZak = tekst(g, "", zakKolom().rechts, y, 1.0f);
        zetPassend(r.inZak, volsteZak, zakKolom().breedte());
        r.verkoopKnop = rijKnop(g, breedte(verkoopX), y, "images/knoppen/min.png");
        spriteKnop(
            r.verkoopKnop, [drug] { return tourLaat("markt.verkoop", drug, actiesMogelijk()); },
            [drug](const TouchEvent& e) { onDrugsMinTouch(e, drug); });
    }

    // 6. Parked at the right edge until the market opens.
    g.setX(inhoudGeparkeerd());
}

bool ontouchMenuRechts(const TouchEvent& event) {
    if (event.phase != TouchPhase::ended) return true;
    App& a = app();
    const SpelStaat& s = spelStaat();
    MarktStaat& m = marktStaat();
    if (!tourLaat("markt.open", 0, actiesMogelijk())) return true;
    if (s.menuRechtsOpen || s.markerOnTheMove || s.verplaatsOnderweg || a.hoofd.numpadAan)
        return true;
    const float verschuiving = inhoudGeparkeerd() - inhoudOpen();
    a.engine.tweenTo(m.achtergrond, {.time = paneelSchuifMs, .x = openX()});
    a.engine.tweenTo(m.inhoud, {.time = paneelSchuifMs, .x = inhoudOpen(), .alpha = 1.0f});
    if (m.handelLabel)
        a.engine.tweenTo(
            m.handelLabel,
            {.time = paneelSchuifMs, .x = 0.91f * a.scherm.screenW - verschuiving, .alpha = 0.0f});
    gameScreenStaat().timers.after(paneelSchuifMs, [] {
        spelStaat().menuRechtsOpen = true;
        tourMeld("markt.open");
    });
    return true;
}

bool ontouchMenuRechtsSluiten(const TouchEvent& event) {
    if (!sluitPoort() || event.phase != TouchPhase::ended) return true;
    App& a = app();
    MarktStaat& m = marktStaat();
    a.engine.tweenTo(m.achtergrond, {.time = paneelSchuifMs, .x = geparkeerdX()});
    a.engine.tweenTo(m.inhoud, {.time = paneelSchuifMs, .x = inhoudGeparkeerd(), .alpha = 0.0f});
    if (m.handelLabel)
        a.engine.tweenTo(m.handelLabel,
                         {.time = paneelSchuifMs, .x = 0.91f * a.scherm.screenW, .alpha = 1.0f});
    tourMeld("markt.sluit");
    gameScreenStaat().timers.after(paneelSchuifMs, [] {
        spelStaat().menuRechtsOpen = false;
        tourMeld("markt.dicht");
    });
    return true;
}

void updateDrugsPrijzen(const net::XmlElement& root) {
    App& a = app();
    SpelStaat& s = spelStaat();
    s.drugsVoorraad = 0;
    for (const net::XmlElement* drugs : root.allNamed("drugs")) {
        const net::XmlElement* prijzen = drugs->child(1);
        const net::XmlElement* voorraden = drugs->child(2);
        const net::XmlElement* betaald = drugs->child(3);
        if (!prijzen) continue;
        // A list longer than the rows reaches no row that is not there; a shorter one leaves
        // the rest as they were.
        const std::size_t n = std::min<std::size_t>(prijzen->children.size(), aantalDrugs);
        for (std::size_t i = 0; i < n; ++i) {
            MarktRij& r = marktStaat().rijen[i];
            const auto prijs = waardeVan(prijzen, i);
            if (!prijs || *prijs <= 0) {
                zetPassend(r.prijs, "-", prijsKolom().breedte());
                if (r.koopKnop) r.koopKnop->setSequence("1disabled");
            } else {
                zetPassend(r.prijs, std::to_string(*prijs), prijsKolom().breedte());
                if (r.koopKnop) r.koopKnop->setSequence("1normal");
            }
            const auto stuks = waardeVan(voorraden, i);
            r.voorraad = tekstVan(voorraden, i);
            r.betaald = tekstVan(betaald, i);
            if (!stuks || *stuks <= 0) {
                zetPassend(r.inZak, a.lang.tekst("menurechts_niks"), zakKolom().breedte());
                if (r.verkoopKnop) r.verkoopKnop->setSequence("1disabled");
            } else {
                zetPassend(r.inZak, std::to_string(*stuks) + " @ " + r.betaald,
                           zakKolom().breedte());
                if (r.verkoopKnop) r.verkoopKnop->setSequence("1normal");
                s.drugsVoorraad += *stuks;
            }
        }
    }
}

// Districts count from 1, so a number outside 1 to 8 hides every sign.
void toonBord(int wijk) {
    MarktStaat& m = marktStaat();
    for (std::size_t i = 0; i < m.borden.size(); ++i)
        if (m.borden[i]) m.borden[i]->setVisible(static_cast<int>(i) + 1 == wijk);
}

bool onDrugsPlusTouch(const TouchEvent&, int drug) {
    const MarktRij* r = rij(drug);
    if (!r) return true;
    const SpelStaat& s = spelStaat();
    // The price is read back from the text on display. updateDrugsPrijzen must therefore keep
    // writing it as plain digits that leesGetal can parse.
    const long long prijs = r->prijs ? leesGetal(r->prijs->text()).value_or(0) : 0;
    showNumpad(bevestigKoop, koopMaximum(s.geldContant, prijs, s.aantalHoeren, s.drugsVoorraad),
               drug, prijs);
    return true;
}

bool onDrugsMinTouch(const TouchEvent&, int drug) {
    const MarktRij* r = rij(drug);
    if (!r) return true;
    const long long prijs = r->prijs ? leesGetal(r->prijs->text()).value_or(0) : 0;
    // A sale is bounded by what is carried of this one drug; cash and pocket room play no part.
    showNumpad(bevestigVerkoop, leesGetal(r->voorraad).value_or(0), drug, prijs);
    return true;
}

void bevestigKoop() {
    verstuurHandel("koopdrugs", bevestigKoopListener);
}

void bevestigVerkoop() {
    verstuurHandel("verkoopdrugs", bevestigVerkoopListener);
}

void bevestigKoopListener(const net::XmlElement& root) {
    handelKlaar(root);
    tourMeld("markt.gekocht");
}

void bevestigVerkoopListener(const net::XmlElement& root) {
    handelKlaar(root);
}

} // namespace sw::client
