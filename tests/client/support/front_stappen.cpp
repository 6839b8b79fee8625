/*
 * Plays a player's steps on the front scenes by combining TestSpel's taps, typing and waits. Each
 * helper expects the screen that the step before it left: the keyboard must be up before anything
 * is typed, and registering begins at the login menu. The fixed waits after a tap run frames on
 * the app's clock, not real time. Given the same documents folder, a launch by maakAccount leaves
 * the login that startOpHoofdmenu then relies on.
 */
#include "support/front_stappen.hpp"

#include <gtest/gtest.h>

namespace sw::client::testing {

SpelOpties frontOpties(const std::string& callAdres, const std::filesystem::path& documenten) {
    SpelOpties opties;
    opties.callAdres = callAdres;
    opties.documenten = documenten;
    opties.eersteScene = "scn_login";
    return opties;
}

bool wachtOpLoginMenu(TestSpel& spel) {
    return spel.wachtOp("login_menuregistreer", 15'000);
}

bool wachtOpHoofdmenu(TestSpel& spel) {
    return spel.wachtOp("hoofdmenu_nieuwspel", 15'000);
}

std::unique_ptr<TestSpel> startOpHoofdmenu(const std::string& callAdres,
                                           const std::filesystem::path& documenten,
                                           const std::string& taal, const std::string& serverLog) {
    SpelOpties opties = frontOpties(callAdres, documenten);
    opties.taal = taal;
    auto spel = std::make_unique<TestSpel>(opties);
    // EXPECT rather than ASSERT, because a fatal gtest assertion needs a void function; the game
    // is returned even when the menu did not come.
    EXPECT_TRUE(wachtOpHoofdmenu(*spel)) << spel->debug() << serverLog;
    return spel;
}

void openVeld(TestSpel& spel, Vec2 veld) {
    spel.tik(veld.x, veld.y);
    spel.frame();
    spel.draaiVoor(330);
}

void vulIn(TestSpel& spel, const std::string& naam, const std::string& wachtwoord) {
    openVeld(spel, spel.naamVeld());
    spel.typ(naam);
    // Moves on to the password field, so that field needs no touch of its own.
    spel.tikToets("Volgende");
    spel.typ(wachtwoord);
}

void sluitToetsenbord(TestSpel& spel) {
    // A tenth of the height is well above the keyboard, whose top row lies at 0.65 H.
    spel.tik(0.1f * spel.w(), 0.1f * spel.h());
    spel.frame();
    spel.draaiVoor(400);
}

void bevestig(TestSpel& spel) {
    const Vec2 knop = spel.bevestigKnop();
    spel.tik(knop.x, knop.y);
    spel.frame();
}

bool registreer(TestSpel& spel, const std::string& naam, const std::string& wachtwoord) {
    if (!wachtOpLoginMenu(spel)) return false;
    spel.tikOp("login_menuregistreer");
    vulIn(spel, naam, wachtwoord);
    spel.tikToets("Volgende");
    return wachtOpHoofdmenu(spel);
}

void maakAccount(const std::string& callAdres, const std::filesystem::path& documenten,
                 const std::string& naam, const std::string& wachtwoord) {
    TestSpel spel(frontOpties(callAdres, documenten));
    ASSERT_TRUE(registreer(spel, naam, wachtwoord)) << spel.debug();
}

void kiesInAlert(TestSpel& spel, const std::string& label) {
    spel.tikOpTekst(label);
    spel.draaiVoor(250);
}

} // namespace sw::client::testing
