#pragma once

// The login scene: confirms a stored login with "checklogin" and goes on to the
// main menu, or shows the login menu (Login, Register, Exit). The login screen
// and the register screen are one form with a name field and a password field,
// typed on the game's own keyboard. A successful login or registration stores a
// login session, so later launches need no typing.
//
// The password never leaves the phone: login and registration send its MD5
// digest. The server answers with a text T and a session id S; the phone keeps
// the name, MD5(T followed by S) and S, and sends these with every later
// request.

#include "display/group.hpp"
#include "display/shapes.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"
#include "input/touch_event.hpp"
#include "net/xml_tree.hpp"
#include "widgets/keyboard.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace sw::client {

// The screens of the login scene. loginMenuGroup holds whichever is shown.
struct LoginStaat {
    std::shared_ptr<Group> loginMenuGroup;
    // The form.
    std::shared_ptr<RoundedRect> naamRect;
    std::shared_ptr<RoundedRect> wachtwoordRect;
    std::shared_ptr<KeyboardVeld> naamTekst;
    std::shared_ptr<KeyboardVeld> wachtwoordTekst;
    std::shared_ptr<Sprite> knopDoorgaanLogin;
    std::shared_ptr<Sprite> knopDoorgaanAnnuleren;
    // Whether the form is the register screen (else the login screen).
    bool registreren = false;
};

LoginStaat& loginStaat();

// The scene's body, run once when the app first goes to "scn_login".
void scnLogin();

void showLoginMenu();
// Removes loginMenuGroup, whichever screen it holds.
void killLoginMenu();

// The login form; also the failure handler of every "check".
void showLoginScreen();
void showRegisterScreen();

// The answer of "login" (success and failure alike; nullptr when it was not
// XML).
void loginListener(const net::XmlElement* root);
// The success handler of "maakaccount". Its 2nd element says what happened: "ok" (the
// session follows), "bestaat" (the name is taken), "naamlengte" (the server's length rule
// for names refused it), anything else "Something went wrong".
void maakAccountListener(const net::XmlElement& root);
// The failure handler of "maakaccount": the server's name rules have alerts of their own.
void maakAccountGeweigerd(const net::XmlElement* root, const std::string& tekst);
// The success handler of "checklogin".
void inlogOk(const net::XmlElement& root);

// Takes the login session from an answer whose elements k, k+1 and k+2 (counted
// from 1) hold the account name, the text T and the session id S; stores it and
// goes on to the main menu. Returns false, and changes nothing, when the answer
// lacks any of the three.
bool neemSessie(const net::XmlElement& root, std::size_t k);

// The shortest name and password the forms accept.
inline constexpr std::size_t minNaamLengte = 3;
inline constexpr std::size_t minWachtwoordLengte = 6;
// The longest name the game server takes (its account names are 3 to 32 characters); the
// name field types no more.
inline constexpr std::size_t maxNaamLengte = 32;

} // namespace sw::client
