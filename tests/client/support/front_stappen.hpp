#pragma once

// The steps a player takes through the front scenes, for the login and menu tests.

#include "support/test_spel.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace sw::client::testing {

// A launch of the front scenes against `callAdres`, its settings in `documenten`. It starts on
// the login scene, which saves the 7.5 s of the splash.
SpelOpties frontOpties(const std::string& callAdres, const std::filesystem::path& documenten);

// Waits for the login menu (its Register button) to show.
bool wachtOpLoginMenu(TestSpel& spel);
// Waits for the main menu (its New game button) to show.
bool wachtOpHoofdmenu(TestSpel& spel);
// A launch in language `taal` with the login stored in `documenten`, waited on until the
// main menu shows (a failure of the test when it does not; `serverLog` goes with it).
std::unique_ptr<TestSpel> startOpHoofdmenu(const std::string& callAdres,
                                           const std::filesystem::path& documenten,
                                           const std::string& taal,
                                           const std::string& serverLog = {});

// Touches a field's frame and waits until the keyboard has slid into place.
void openVeld(TestSpel& spel, Vec2 veld);
// Types the name and the password: touches the name frame, types, moves on with Volgende and
// types the password. The keyboard stays open on the password field.
void vulIn(TestSpel& spel, const std::string& naam, const std::string& wachtwoord);
// Closes the keyboard by touching an empty place above it and waits until it has gone.
void sluitToetsenbord(TestSpel& spel);
// Touches the form's confirm button.
void bevestig(TestSpel& spel);

// From the login menu: Register, the two fields, and Volgende on the password field, which
// sends the request; waits for the main menu. Returns whether it came.
bool registreer(TestSpel& spel, const std::string& naam, const std::string& wachtwoord);
// A launch that registers an account on the server and leaves its login stored in
// `documenten`.
void maakAccount(const std::string& callAdres, const std::filesystem::path& documenten,
                 const std::string& naam, const std::string& wachtwoord);

// Touches the alert's button with this label and waits out the 200 ms during which the
// closed alert still blocks the front scenes' buttons.
void kiesInAlert(TestSpel& spel, const std::string& label);

} // namespace sw::client::testing
