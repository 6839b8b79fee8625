/*
 * Handles a hospital visit with one alert, chosen from the player's health and cash.
 * bezoekZiekenhuis asks ziekenhuisUitkomst which case applies and, on a yes to the offer, sends
 * the request that updateGezondheid answers by updating the shared game state and the status
 * panel.
 */
#include "scn_gamescreen/places/ziekenhuis.hpp"

#include "app.hpp"
#include "app_numbers/numbers.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/places/plaatsscherm.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "widgets/alert.hpp"
#include "widgets/wachtklok.hpp"

namespace sw::client {

Geld prijsZiekenhuis(int gezondheid) {
    return app_numbers::hospitalPrice(gezondheid);
}

ZiekenhuisUitkomst ziekenhuisUitkomst(int gezondheid, Geld contant) {
    // Full health is settled before the price, so a healthy player without cash is not told that
    // healing is too dear. Cash equal to the price still gets the offer.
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
                       // The request names no price or health; the alert's price is for the player
                       // to read, and the new figures come from the answer.
                       askServer(Verzoek{{"actie", "opereer"}}, updateGezondheid, plaatsGeweigerd);
                   }},
                  {l.tekst("alert_nee"), killAlert}};
        createAlert(l.tekst("bezoek_ziekenhuis_kosten", {prijs}), opties);
        break;
    }
}

void updateGezondheid(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    // Child 2 holds the cash and child 3 the health; both go into the state before the panel reads
    // them.
    if (auto v = leesGetal(root.childText(2))) s.geldContant = *v;
    neemTelling(s.gezondheid, leesGetal(root.childText(3)));
    updateFinancien();
    updateStats();
    closeWachtklok();
}

} // namespace sw::client
