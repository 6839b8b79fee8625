#include "support/front_stappen.hpp"

#include <gtest/gtest.h>

namespace sw::client::testing {

bool wachtOpLoginMenu(FrontSpel& spel) {
    return spel.wachtOp("login_menuregistreer", 15'000);
}

bool wachtOpHoofdmenu(FrontSpel& spel) {
    return spel.wachtOp("hoofdmenu_nieuwspel", 15'000);
}

void openVeld(FrontSpel& spel, Vec2 veld) {
    spel.tik(veld.x, veld.y);
    spel.frame();
    spel.draaiVoor(330);
}

void vulIn(FrontSpel& spel, const std::string& naam, const std::string& wachtwoord) {
    openVeld(spel, spel.naamVeld());
    spel.typ(naam);
    spel.tikToets("Volgende");
    spel.typ(wachtwoord);
}

void sluitToetsenbord(FrontSpel& spel) {
    spel.tik(0.1f * spel.w(), 0.1f * spel.h());
    spel.frame();
    spel.draaiVoor(400);
}

void bevestig(FrontSpel& spel) {
    const Vec2 knop = spel.bevestigKnop();
    spel.tik(knop.x, knop.y);
    spel.frame();
}

bool registreer(FrontSpel& spel, const std::string& naam, const std::string& wachtwoord) {
    if (!wachtOpLoginMenu(spel)) return false;
    spel.tikOp("login_menuregistreer");
    vulIn(spel, naam, wachtwoord);
    spel.tikToets("Volgende");
    return wachtOpHoofdmenu(spel);
}

void maakAccount(const std::string& callAdres, const std::filesystem::path& documenten,
                 const std::string& naam, const std::string& wachtwoord) {
    FrontOpties opties;
    opties.callAdres = callAdres;
    opties.documenten = documenten;
    FrontSpel spel(opties);
    ASSERT_TRUE(registreer(spel, naam, wachtwoord)) << spel.debug();
}

void kiesInAlert(FrontSpel& spel, const std::string& label) {
    spel.tikOpTekst(label);
    spel.draaiVoor(250);
}

} // namespace sw::client::testing
