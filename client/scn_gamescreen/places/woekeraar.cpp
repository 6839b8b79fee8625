/*
 * Offers loans and repayments and sends the player's choice to the server. bezoekWoekeraar draws
 * the screen, and its buttons go to touchWoekeraarKnop, which has woekeraarUitkomst pick the
 * notice, the request and the amount from the debt and the cash. The request leaves when the
 * player taps Ok on that notice. updateLening then takes over the new cash and debt, refreshes the
 * status panel and closes the screen.
 */
#include "scn_gamescreen/places/woekeraar.hpp"

#include "app.hpp"
#include "app_numbers/numbers.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "widgets/alert.hpp"
#include "widgets/tekst.hpp"
#include "widgets/wachtklok.hpp"

namespace sw::client {

namespace {

constexpr const char* schermNaam = "woekeraar";
constexpr int knopTerug = 5;

// Above geenLeningBoven of debt no further loan; above kleinBoven the large loan is cut to the
// small one; above waarschuwBoven the small one comes with a warning (the app's own word).
constexpr Geld geenLeningBoven = app_numbers::loanRefusedAbove;
constexpr Geld kleinBoven = app_numbers::loanLargeAllowedUpTo;
constexpr Geld waarschuwBoven = 40000;
constexpr Geld klein = app_numbers::loanSmall;
constexpr Geld groot = app_numbers::loanLarge;

const Color achtergrond = Color::rgb8(22, 30, 24);
const Color goud = Color::rgb8(214, 178, 84);
const Color tekstKleur = Color::rgb8(236, 228, 200);

} // namespace

// Works from its arguments alone and changes nothing, so the order of the checks within a case
// carries the rules. An amount of 0 goes with the notice that everything is repaid; the debt
// itself is not filled in there.
WoekeraarUitkomst woekeraarUitkomst(int knop, Geld lening, Geld contant) {
    switch (knop) {
    case 1:
        if (lening > geenLeningBoven) return {"woekeraar_weiger", "", 0};
        // The limit itself still counts as good: a debt of 40000 gives the friendly notice, 40001
        // the warning. The refusal above has to be tested first, or a debt over both limits would
        // end here.
        if (lening > waarschuwBoven) return {"woekeraar_waarschuw", "leen", klein};
        return {"woekeraar_goed", "leen", klein};
    case 2:
        if (lening <= 0) return {"woekeraar_geenlening", "", 0};
        // Cash falls short only when it covers neither the small amount nor the whole debt. With a
        // debt of 3000, cash of 4000 passes and repays everything, while cash of 2000 offers those
        // 2000.
        if (contant < klein && contant < lening)
            return {"woekeraar_nietgenoeg", "betaalterug", contant};
        if (lening <= klein) return {"woekeraar_alles", "betaalterug", 0};
        return {"woekeraar_blij", "betaalterug", klein};
    case 3:
        if (lening > geenLeningBoven) return {"woekeraar_weiger", "", 0};
        if (lening > kleinBoven) return {"woekeraar_max", "leen", klein};
        return {"woekeraar_veel", "leen", groot};
    case 4:
        if (lening <= 0) return {"woekeraar_geenlening", "", 0};
        // Here the whole debt counts: with a debt of 12000 and cash of 7000 the request offers
        // 7000, and cash equal to the debt clears it.
        if (lening > contant) return {"woekeraar_nietgenoeg", "betaalterug", contant};
        return {"woekeraar_alles", "betaalterug", 0};
    default:
        // An empty notice tells touchWoekeraarKnop to do nothing.
        return {};
    }
}

void bezoekWoekeraar() {
    App& a = app();
    Group& g = openPlaatsScherm(schermNaam, achtergrond, killWoekeraar);
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    const float links = plaatsLinks();
    const float rand = 0.03f * w;

    const float beeldZijde = 0.36f * h;
    newImage(g, "images/plaats_woekeraar.png", links + rand + beeldZijde / 2.0f,
             0.05f * h + beeldZijde / 2.0f, beeldZijde, beeldZijde);
    const float naastX = links + 2.0f * rand + beeldZijde;
    auto regelA =
        plaatsTekst(g, a.lang.tekst("woekeraar_regela"), naastX, 0.05f * h, h / 28.0f, tekstKleur);
    pasIn(*regelA, links + plaatsBreedte() - rand - naastX);
    // The debt is written once, when the screen opens. That is enough because updateLening closes
    // the screen after a change.
    auto regelB =
        plaatsTekst(g, a.lang.tekst("woekeraar_regelb", {spelStaat().geldLening}), links + rand,
                    0.48f * h, h / 20.0f, goud, 0.0f, 0.0f, a.constanten.eigenFont);
    pasIn(*regelB, plaatsBreedte() - 2.0f * rand);

    // Two rows of two, Back beside them as tall as both rows.
    const float knopW = 0.25f * w;
    const float knopH = 0.13f * h;
    const float rij1 = 0.68f * h;
    const float rij2 = rij1 + 0.16f * h;
    const float kolom1 = links + rand + knopW / 2.0f;
    const float kolom2 = kolom1 + knopW + 0.02f * w;
    const char* opschriften[] = {"woekeraar_leena", "woekeraar_leenb", "woekeraar_leenc",
                                 "woekeraar_leend"};
    // Odd numbers go in the left column and 1 and 2 in the upper row, so borrowing stands at the
    // left and repaying at the right.
    for (int n = 1; n <= 4; ++n) {
        plaatsKnop(g, a.lang.tekst(opschriften[n - 1]), n % 2 == 1 ? kolom1 : kolom2,
                   n <= 2 ? rij1 : rij2, knopW, knopH, goud, nullptr,
                   [n] { touchWoekeraarKnop(n); });
    }
    const float terugLinks = kolom2 + knopW / 2.0f + 0.02f * w;
    const float terugW = links + plaatsBreedte() - rand - terugLinks;
    // Halfway between the rows, at 0.76 of the height, and 0.29 high: the 0.16 between the row
    // centres plus one button of 0.13.
    plaatsKnop(g, a.lang.tekst("knop_terug"), terugLinks + terugW / 2.0f, (rij1 + rij2) / 2.0f,
               terugW, rij2 - rij1 + knopH, goud, nullptr, [] { touchWoekeraarKnop(knopTerug); });
}

void touchWoekeraarKnop(int nummer) {
    if (nummer == knopTerug) {
        killWoekeraar();
        return;
    }
    const SpelStaat& s = spelStaat();
    const WoekeraarUitkomst uitkomst = woekeraarUitkomst(nummer, s.geldLening, s.geldContant);
    if (uitkomst.alert.empty()) return;
    const Lang& l = lang();
    // Only this text has a place for an amount, namely the cash that will be handed over.
    const std::string tekst = uitkomst.alert == "woekeraar_nietgenoeg"
                                  ? l.tekst(uitkomst.alert, {uitkomst.bedrag})
                                  : l.tekst(uitkomst.alert);
    // The player cannot decline once the notice shows: its Ok sends the request.
    alertStaat().alertOpties = {
        {l.tekst("alert_ok"), [uitkomst](const TouchEvent& e) {
             killAlert(e);
             // The notice can outlast the screen, so the request goes out only while the loan
             // shark is still open. A refusal has no action and ends here.
             if (uitkomst.actie.empty() || !plaatsSchermOpen(schermNaam)) return;
             askServer(Verzoek{{"actie", uitkomst.actie}, {"bedrag", uitkomst.bedrag}},
                       updateLening, plaatsGeweigerd);
         }}};
    createAlert(tekst, alertStaat().alertOpties);
}

void killWoekeraar() {
    sluitPlaatsScherm(schermNaam, true);
}

void updateLening(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    // Child 2 is the cash and child 3 the debt. One that cannot be read as a number leaves its old
    // value in place.
    if (auto v = leesGetal(root.childText(2))) s.geldContant = *v;
    if (auto v = leesGetal(root.childText(3))) s.geldLening = *v;
    updateFinancien();
    closeWachtklok();
    // The player may have left before the answer came, so the screen is closed only if it is still
    // there.
    if (plaatsSchermOpen(schermNaam)) killWoekeraar();
    updateStats();
}

} // namespace sw::client
