/*
 * Builds the hire screen on the shared place frame and handles its one request. Opening resets the
 * state, derives from the cash how many can be paid for, and fixes the buttons' colours and gates
 * from that. A touch checks its number again and sends "huurhoer"; a success takes over the cash
 * and group size, closes the screen if it is still open and refreshes the panel, while a refusal
 * goes to plaatsGeweigerd.
 */
#include "scn_gamescreen/places/hoeren.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "widgets/tekst.hpp"
#include "widgets/wachtklok.hpp"

#include <string>

namespace sw::client {

namespace {

// Opening, closing and the open check must all pass this same name, since sluitPlaatsScherm
// ignores one that is not open.
constexpr const char* schermNaam = "hoeren";
// One past the ten number buttons, so it cannot be taken for a number to hire.
constexpr int knopTerug = 11;

const Color achtergrond = Color::rgb8(46, 16, 38);
const Color roze = Color::rgb8(240, 110, 170);
const Color grijs = Color::rgb8(120, 112, 118);
const Color tekstKleur = Color::rgb8(255, 228, 240);

} // namespace

HoerenStaat& hoerenStaat() {
    return app().state<HoerenStaat>();
}

long long berekenMaxHoeren(Geld contant) {
    // Whole division rounds down: cash for two and a half pays for 2.
    return contant <= 0 ? 0 : contant / prijsHoer;
}

bool hoerenKnopAan(int n, int aantalHoeren, long long maxHoeren) {
    // With 7 in the group and cash for 5, button 3 passes and 4 does not (10 - 7 = 3); a full
    // group of 10 disables them all.
    return n >= 1 && n <= grootsteGroep - aantalHoeren && n <= maxHoeren;
}

void bezoekHoeren() {
    App& a = app();
    const SpelStaat& s = spelStaat();
    Group& g = openPlaatsScherm(schermNaam, achtergrond, killHoeren);
    HoerenStaat& h = hoerenStaat();
    // Drops button handles still held from a screen the back key removed, as that route does not
    // run killHoeren. It must come before the maximum is set.
    h = HoerenStaat{};
    h.maxHoeren = berekenMaxHoeren(s.geldContant);

    const float w = a.scherm.screenW;
    const float sh = a.scherm.screenH;
    const float links = plaatsLinks();
    const float rand = 0.03f * w;
    const float tekstBreedte = plaatsBreedte() - 2.0f * rand;

    // The picture at the top left, the first text beside it.
    const float beeldH = 0.4f * sh;
    const float beeldW = beeldH * 200.0f / 488.0f;
    newImage(g, "images/plaats_hoeren.png", links + rand + beeldW / 2.0f,
             0.04f * sh + beeldH / 2.0f, beeldW, beeldH);
    const float naastX = links + 2.0f * rand + beeldW;
    auto regelA = plaatsTekst(g, a.lang.tekst("hoeren_regela", {s.aantalHoeren}), naastX,
                              0.08f * sh, sh / 24.0f, tekstKleur);
    pasIn(*regelA, links + plaatsBreedte() - rand - naastX);

    const float grootte = sh / 34.0f;
    const char* sleutels[] = {"hoeren_regelb", "hoeren_regelc"};
    float y = 0.47f * sh;
    for (const char* sleutel : sleutels) {
        pasIn(*plaatsTekst(g, a.lang.tekst(sleutel), links + rand, y, grootte, tekstKleur),
              tekstBreedte);
        y += 0.05f * sh;
    }
    pasIn(*plaatsTekst(g, a.lang.tekst("hoeren_regeld", {s.geldContant}), links + rand, y, grootte,
                       tekstKleur),
          tekstBreedte);
    y += 0.05f * sh;
    pasIn(*plaatsTekst(g, a.lang.tekst("hoeren_regele", {h.maxHoeren}), links + rand, y, grootte,
                       tekstKleur),
          tekstBreedte);

    // Two rows of five number buttons, Back beside them as tall as both rows.
    const float stap = 0.1f * w;
    const float knopW = 0.085f * w;
    const float knopH = 0.11f * sh;
    const float rij1 = 0.76f * sh;
    const float rij2 = rij1 + 0.13f * sh;
    for (int n = 1; n <= grootsteGroep; ++n) {
        // Buttons 1 and 6 both get column 0, 5 and 10 column 4.
        const int kolom = (n - 1) % 5;
        const float x = links + rand + knopW / 2.0f + static_cast<float>(kolom) * stap;
        const bool aan = hoerenKnopAan(n, s.aantalHoeren, h.maxHoeren);
        h.knoppen.push_back(plaatsKnop(
            g, std::to_string(n), x, n <= 5 ? rij1 : rij2, knopW, knopH, aan ? roze : grijs,
            [aan] { return aan; }, [n] { touchHoerenKnop(n); }));
    }
    const float terugW = 0.13f * w;
    // Pushed last, so that it becomes entry 10. It has no gate of its own, but an open alert still
    // shuts it.
    h.knoppen.push_back(plaatsKnop(g, a.lang.tekst("knop_terug"),
                                   links + rand + 5.0f * stap + terugW / 2.0f, (rij1 + rij2) / 2.0f,
                                   terugW, rij2 - rij1 + knopH, roze, nullptr,
                                   [] { touchHoerenKnop(knopTerug); }));
}

void touchHoerenKnop(int nummer) {
    if (nummer == knopTerug) {
        killHoeren();
        return;
    }
    const HoerenStaat& h = hoerenStaat();
    // The group is read afresh here, while the maximum is still the one from opening.
    if (!hoerenKnopAan(nummer, spelStaat().aantalHoeren, h.maxHoeren) || verzoekLoopt()) return;
    askServer(Verzoek{{"actie", "huurhoer"}, {"aantal", nummer}}, updateHoeren, plaatsGeweigerd);
}

void killHoeren() {
    hoerenStaat().knoppen.clear();
    sluitPlaatsScherm(schermNaam, true);
}

void updateHoeren(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    // The values are read by position; one that cannot be read leaves the old value standing.
    if (auto v = leesGetal(root.childText(2))) s.geldContant = *v;
    neemTelling(s.aantalHoeren, leesGetal(root.childText(3)));
    updateFinancien();
    closeWachtklok();
    // The answer may come after the back key removed the screen; then nothing is left to close.
    if (plaatsSchermOpen(schermNaam)) killHoeren();
    updateStats();
}

} // namespace sw::client
