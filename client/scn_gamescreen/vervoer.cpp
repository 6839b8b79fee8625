/*
 * Draws the row of transport buttons and carries a touch on one through to the server and back. A
 * touch goes to kiesVervoer, which sends a switch or asks about a purchase; the reply's listener
 * writes the result into spelStaat(), and the buttons and check mark are then set again from
 * there. Ownership and the means in use live in that game state, while vervoerStaat() holds only
 * the widgets. Positions count from 1, the arrays from 0.
 */
#include "scn_gamescreen/vervoer.hpp"

#include "app.hpp"
#include "app_numbers/numbers.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/bediening.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "vervoermiddelen.hpp"
#include "widgets/alert.hpp"
#include "widgets/knop.hpp"
#include "widgets/wachtklok.hpp"

#include <vector>

namespace sw::client {

namespace {

struct VervoerStaat {
    // Button i (from 1) is entry i - 1.
    std::vector<std::shared_ptr<Sprite>> knoppen;
    std::shared_ptr<Image> vinkje;
};

VervoerStaat& vervoerStaat() {
    return app().state<VervoerStaat>();
}

// Guards each `positie - 1` used as an index: position 0 would otherwise wrap to a huge
// std::size_t.
bool isPositie(int positie) {
    return positie >= 1 && positie <= aantalVervoer;
}

bool inBezit(int positie) {
    return isPositie(positie) &&
           spelStaat().vervoerAanwezig[static_cast<std::size_t>(positie - 1)] == "ja";
}

void verstuur(const char* actie, int positie, SuccesHandler listener) {
    // The row offers only what the cash and the owned means allow.
    askServer({{"actie", actie}, {"vervoer", positie}}, std::move(listener),
              actieGeweigerd({"geengeld", "inbezit", "nietinbezit"}));
}

// Does nothing while no row has been built or the type is no position. Type 3 puts the mark on
// knoppen[2].
void zetVinkje() {
    VervoerStaat& v = vervoerStaat();
    const int type = spelStaat().typeVervoer;
    if (!v.vinkje || !isPositie(type) || v.knoppen.size() < static_cast<std::size_t>(type)) return;
    const auto& knop = v.knoppen[static_cast<std::size_t>(type - 1)];
    v.vinkje->setPosition(knop->x(), knop->y());
}

} // namespace

int snelheidVan(int positie) {
    return vervoerRij(positie).snelheid;
}

void bouwVervoerRij(Group& inhoud, float y) {
    App& a = app();
    VervoerStaat& v = vervoerStaat();
    // Starting from an empty list keeps button i at entry i - 1; a second build would otherwise
    // append to the old row.
    v = VervoerStaat{};
    const float w = a.scherm.screenW;
    const float stap = w / 17.0f;
    for (int i = 1; i <= aantalVervoer; ++i) {
        // Button 1 is centred at 1.1 / 17 = 0.065 of the width and button 6 at 0.388. The step of
        // 0.065 just exceeds the button's 0.06, so neighbours do not touch.
        const float x = static_cast<float>(i) * 1.1f * stap;
        auto knop = maakKnop(inhoud, a.knoppen.gameButtonSheet, x, y, 0.06f * w, 0.06f * w);
        newImage(inhoud, "images/transport_" + std::string(vervoerRij(i).beeld) + ".png", x, y,
                 0.9f * stap, 0.9f * stap);
        // The picture lies over the button; the button beneath takes the touch through it.
        spriteKnop(knop, actiesMogelijk, [i](const TouchEvent&) { kiesVervoer(i); });
        v.knoppen.push_back(std::move(knop));
    }
    // Made last so that it lies over the pictures; (0, 0) is only provisional, as
    // updateVervoerKnoppen moves it to the means in use.
    v.vinkje = newImage(inhoud, "images/check.png", 0, 0, w / 20.0f, w / 20.0f);
    updateVervoerKnoppen();
}

// A means already owned is switched to without a question. For another, the cash is checked first,
// and only a Yes sends the purchase.
void kiesVervoer(int positie) {
    if (!isPositie(positie)) return;
    App& a = app();
    if (inBezit(positie)) {
        verstuur("wisselvervoer", positie, wisselVervoerListener);
        return;
    }
    const std::size_t i = static_cast<std::size_t>(positie - 1);
    // Both branches yield a temporary string, which the reference keeps alive to the end of the
    // function. A position without a name gets an empty one.
    const std::string& naam =
        i < a.constanten.vervoerNamen.size() ? a.constanten.vervoerNamen[i] : std::string();
    const long long prijs = app_numbers::transportPrice[i];
    // Cash equal to the price is enough.
    if (spelStaat().geldContant < prijs) {
        infoAlert(a.lang.tekst("transport_aanschaf_geengeld", {naam, prijs}));
        return;
    }
    alertStaat().alertOpties = {{a.lang.tekst("alert_ja"),
                                 [positie](const TouchEvent& e) {
                                     killAlert(e);
                                     verstuur("koopvervoer", positie, koopVervoerListener);
                                 }},
                                {a.lang.tekst("alert_nee"), killAlert}};
    createAlert(a.lang.tekst("transport_aanschaffen", {naam, prijs}), alertStaat().alertOpties);
}

// Position and cash are read separately, so one that is no number leaves its own value unchanged
// without blocking the other. A means just bought is also the one in use.
void koopVervoerListener(const net::XmlElement& root) {
    closeWachtklok();
    SpelStaat& s = spelStaat();
    const auto positie = leesGetal(root.childText(2));
    const auto contant = leesGetal(root.childText(3));
    if (positie && isPositie(static_cast<int>(*positie))) {
        s.vervoerAanwezig[static_cast<std::size_t>(*positie - 1)] = "ja";
        s.typeVervoer = static_cast<int>(*positie);
    }
    if (contant) s.geldContant = *contant;
    updateFinancien();
    updateVervoerKnoppen();
}

void wisselVervoerListener(const net::XmlElement& root) {
    closeWachtklok();
    if (const auto positie = leesGetal(root.childText(2));
        positie && isPositie(static_cast<int>(*positie)))
        spelStaat().typeVervoer = static_cast<int>(*positie);
    // Switching leaves ownership as it was, so moving the mark is enough.
    zetVinkje();
}

void updateVervoerKnoppen() {
    VervoerStaat& v = vervoerStaat();
    for (std::size_t i = 0; i < v.knoppen.size(); ++i)
        v.knoppen[i]->setSequence(inBezit(static_cast<int>(i + 1)) ? "1normal" : "1inactive");
    zetVinkje();
}

} // namespace sw::client
