/*
 * Puts five guns with price tags on the screen and turns a tap on a tag into a notice or a
 * purchase. bezoekWapenhandelaar draws the wall and ties the tags and the exit sign to
 * touchWapenKnop, which asks wapenUitkomst for the notice that fits the player's weapons, cash and
 * prostitutes. Only the offer notice leads to a request, and the server's answer comes back
 * through updateWapens, which copies the new figures into the shared game state and redraws the
 * status panel.
 */
#include "scn_gamescreen/places/wapens.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "widgets/alert.hpp"
#include "widgets/knop.hpp"
#include "widgets/tekst.hpp"
#include "widgets/wachtklok.hpp"

#include <array>

namespace sw::client {

namespace {

constexpr const char* schermNaam = "wapens";

const Color achtergrond = Color::rgb8(24, 18, 16);
const Color label = Color::rgb8(236, 222, 186);
const Color labelTekst = Color::rgb8(40, 26, 18);

// The row from the left: gun 3, 5, 1, 2, 4.
constexpr std::array<int, app_numbers::weaponIds> rij{3, 5, 1, 2, 4};

// An amount with a dot between every three digits, as a price tag writes it: 15.000.
std::string metPunten(Geld bedrag) {
    std::string cijfers = std::to_string(bedrag);
    // The index is signed because it steps below zero to end the loop. For 1234567 the dots go in
    // at 4 and then at 1, giving 1.234.567; working from the right keeps the positions still to
    // come valid. For 500 the index starts at 0 and no dot is put in.
    for (auto i = static_cast<std::ptrdiff_t>(cijfers.size()) - 3; i > 0; i -= 3)
        cijfers.insert(static_cast<std::size_t>(i), ".");
    return cijfers;
}

} // namespace

// The first check that applies decides: sold out comes before the limit, and the limit before the
// price. With two prostitutes the limit is weaponBase + 2, so a player holding exactly that many
// is refused, and one holding one fewer goes on to the price. Cash equal to the price is enough.
std::string wapenUitkomst(int wapen, int aantalWapens, int aantalHoeren, Geld contant) {
    if (wapen != wapenTeKoop) return "wapens_wapenuitverkocht";
    if (aantalWapens >= app_numbers::weaponBase + aantalHoeren) return "wapens_nietmeer";
    if (contant < prijsWapen) return "wapens_geld";
    return "wapens_wapenkopen";
}

void bezoekWapenhandelaar() {
    App& a = app();
    Group& g = openPlaatsScherm(schermNaam, achtergrond, killWapenhandelaar);
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    const float links = plaatsLinks();
    const float breed = plaatsBreedte();

    // The wall, 70 % of the width, centred; its board holds the guns.
    const float muurH = breed * 720.0f / 896.0f;
    const float muurBoven = (h - muurH) / 2.0f;
    newImage(g, "images/muur.png", w / 2.0f, h / 2.0f, breed, muurH);

    auto titel = plaatsTekst(g, a.lang.tekst("wapens_kies"), w / 2.0f, muurBoven + 0.075f * muurH,
                             h / 14.0f, Color::white(), 0.5f, 0.5f, a.constanten.eigenFont);
    pasIn(*titel, 0.55f * breed);

    const float gunW = 0.17f * breed;
    const float gunH = gunW * 256.0f / 384.0f;
    const float gunY = muurBoven + 0.42f * muurH;
    const float tagY = muurBoven + 0.6f * muurH;
    const float tagW = 0.15f * breed;
    const float tagH = 0.075f * muurH;
    for (std::size_t plek = 0; plek < rij.size(); ++plek) {
        const int wapen = rij[plek];
        // The centres fall at 0.14, 0.32, 0.50, 0.68 and 0.86 of the width, so the middle gun sits
        // on the centre line. A gun is 0.17 wide against a step of 0.18, which leaves a narrow
        // gap.
        const float x = links + breed * (0.14f + 0.18f * static_cast<float>(plek));
        auto gun = newImage(g, "images/gun" + std::to_string(wapen) + ".png", x, gunY, gunW, gunH);
        // A string from the board's pegs to the tag.
        auto touw = newLine(g, {x, gunY + 0.45f * gunH}, {x, tagY - tagH / 2.0f});
        touw->setStrokeColor(Color::rgb8(170, 160, 140));
        touw->setStrokeWidth(2.0f);
        // Only the gun for sale shows a price; the tags of the others say sold out but can still
        // be tapped, and then explain why.
        const std::string tekst = wapen == wapenTeKoop
                                      ? a.lang.tekst("valuta") + " " + metPunten(prijsWapen) + ",-"
                                      : a.lang.tekst("wapens_uitverkocht");
        auto tag = newRoundedRect(g, x, tagY, tagW, tagH, 0.2f * tagH);
        tag->setFillColor(label);
        auto t = plaatsTekst(g, tekst, x, tagY, 0.6f * tagH, labelTekst, 0.5f, 0.5f,
                             a.constanten.eigenFont);
        pasIn(*t, 0.88f * tagW);
        // The press handlers hold the tag weakly, so they do not keep it alive; once it is gone,
        // lock() gives nothing and the colour change is skipped.
        const std::weak_ptr<RoundedRect> zwak = tag;
        maakKnopActief(
            tag, plaatsPoort(nullptr),
            [zwak] {
                if (auto k = zwak.lock()) k->setFillColor(donkerder(label));
            },
            [zwak] {
                if (auto k = zwak.lock()) k->setFillColor(label);
            },
            [wapen](const TouchEvent&) { touchWapenKnop(wapen); });
    }

    // The exit sign at the top right; it has no pressed look.
    const float exitW = 0.15f * breed;
    auto exit = newImage(g, "images/exit-sign.png", links + breed - 0.6f * exitW,
                         muurBoven + 0.075f * muurH, exitW, exitW / 2.0f);
    maakKnopActief(exit, plaatsPoort(nullptr), nullptr, nullptr,
                   [](const TouchEvent&) { touchWapenKnop(knopExit); });
}

void touchWapenKnop(int nummer) {
    if (nummer == knopExit) {
        killWapenhandelaar();
        return;
    }
    // The tags pass the gun's own number and not its place in the row, so the leftmost tag arrives
    // here as 3.
    if (nummer < 1 || nummer > 5) return;
    const Lang& l = lang();
    const SpelStaat& s = spelStaat();
    const std::string uitkomst =
        wapenUitkomst(nummer, s.aantalWapens, s.aantalHoeren, s.geldContant);
    auto& opties = alertStaat().alertOpties;
    if (uitkomst == "wapens_wapenkopen") {
        opties = {{l.tekst("alert_ja"),
                   [](const TouchEvent& e) {
                       killAlert(e);
                       // The offer may have been open for a while; if another request is running
                       // when the player says yes, the purchase is dropped.
                       if (verzoekLoopt()) return;
                       askServer(Verzoek{{"actie", "koopwapen"}, {"id", wapenTeKoop}}, updateWapens,
                                 plaatsGeweigerd);
                   }},
                  {l.tekst("alert_nee"), killAlert}};
    } else {
        opties = {{l.tekst("alert_ok"), killAlert}};
    }
    createAlert(l.tekst(uitkomst), opties);
}

void killWapenhandelaar() {
    sluitPlaatsScherm(schermNaam, true);
}

// The answer is read by position: child 2 is the cash, child 3 the number of weapons. A cash text
// that is no number leaves the old amount standing. Both panel updates read the game state, so
// they must come after it is filled.
void updateWapens(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    if (auto v = leesGetal(root.childText(2))) s.geldContant = *v;
    neemTelling(s.aantalWapens, leesGetal(root.childText(3)));
    updateFinancien();
    closeWachtklok();
    updateStats();
}

} // namespace sw::client
