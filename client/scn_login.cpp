#include "scn_login.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "display/screen_box.hpp"
#include "net.hpp"
#include "net/md5.hpp"
#include "scn_menu.hpp"
#include "widgets/alert.hpp"
#include "widgets/knop.hpp"
#include "widgets/knoppen.hpp"
#include "widgets/wachtklok.hpp"

#include <string_view>

namespace sw::client {

namespace {

// The menu button sheet's frames are 1392 x 288.
constexpr float menuKnopVerhouding = 288.0f / 1392.0f;

const Color veldKleur = Color::rgb8(214, 214, 214);
const Color randRust = Color::black();
const Color randActief = Color::rgb(1.0f, 0.0f, 0.0f);

// A white label in the game's own font, centred at (x, y).
std::shared_ptr<Text> maakLabel(Group& groep, const std::string& tekst, float grootte, float x,
                                float y) {
    TextStyle stijl;
    stijl.text = tekst;
    stijl.font = app().constanten.eigenFont;
    stijl.size = grootte;
    stijl.color = Color::white();
    return engine().newText(groep, stijl, x, y);
}

// A button of the menu sheet, 0.3 W wide, with its label centred on it; it acts while `poort`
// lets it.
std::shared_ptr<Sprite> maakMenuKnop(Group& groep, const std::string& label, float x, float y,
                                     KnopPoort poort, void (*actie)()) {
    const float breedte = 0.3f * schermW();
    auto knop =
        maakKnop(groep, app().knoppen.menuButtonSheet, x, y, breedte, breedte * menuKnopVerhouding);
    spriteKnop(knop, std::move(poort), [actie](const TouchEvent&) { actie(); });
    maakLabel(groep, label, 0.05f * schermH(), x, y);
    return knop;
}

// Resets the whole state along with the group, so pointers to removed buttons and fields become
// null. Code that runs later, such as a keyboard action or an alert's Ok, relies on those nulls to
// see that the form is gone. Set fields of LoginStaat after this call, not before it.
void verwijderGroep() {
    LoginStaat& s = loginStaat();
    if (s.loginMenuGroup) s.loginMenuGroup->removeSelf();
    s = LoginStaat{};
}

// Both form buttons back to their rest look (after an alert about a refused
// request).
void knoppenWeerAan() {
    // The checks for null matter because the login menu may have replaced the form, and then
    // neither button exists.
    LoginStaat& s = loginStaat();
    if (s.knopDoorgaanLogin) s.knopDoorgaanLogin->setSequence("menunormal");
    if (s.knopDoorgaanAnnuleren) s.knopDoorgaanAnnuleren->setSequence("menunormal");
}

// An alert with a single Ok that closes it and enables the form's buttons
// again.
void meldFoutTekst(const std::string& tekst) {
    // bevestig started the wait clock before the request, so it has to stop before the message is
    // shown.
    closeWachtklok();
    App& a = app();
    alertStaat().alertOpties = {{a.lang.tekst("alert_ok"), [](const TouchEvent& event) {
                                     killAlert(event);
                                     knoppenWeerAan();
                                 }}};
    // Should another alert be open (the quit question), the message is dropped;
    // the buttons must not stay disabled for it.
    if (!createAlert(tekst, alertStaat().alertOpties)) knoppenWeerAan();
}

void meldFout(std::string_view sleutel) {
    meldFoutTekst(app().lang.tekst(sleutel));
}

// An alert with a single Ok that only closes it.
void meldTeKort(std::string_view sleutel) {
    infoAlert(app().lang.tekst(sleutel));
}

// The login menu's buttons act unless an alert is open; the form's also not while the
// keyboard is (a disabled form button, while its request is out, never acts).
bool menuPoort() {
    return !app().hoofd.alertActief;
}

bool formPoort() {
    return !app().hoofd.keyboardActive && !app().hoofd.alertActief;
}

// A touch that ends on a frame opens the keyboard for its field; the text grows
// to the right from the frame's left edge.
void openVeld(const std::shared_ptr<KeyboardVeld>& veld, float rijHoogte) {
    if (!veld) return;
    // The x and the row fraction have to match those maakRij used for the same field, so that the
    // typed text appears where the field's text stands.
    showKeyboard(veld, uitlijningLinksBoven, schermW() / 1.95f, rijHoogte * schermH());
}

bool touchNaamRect(const TouchEvent& event) {
    // Nothing opens under an alert: the keyboard would cover it.
    if (app().hoofd.alertActief) return true;
    // 0.3 is the name row's height as a fraction of the screen, the same value bouwFormulier
    // passes to maakRij; change both together. The password row does the same with 0.45.
    if (event.phase == TouchPhase::ended) openVeld(loginStaat().naamTekst, 0.3f);
    return true;
}

bool touchWachtwoordRect(const TouchEvent& event) {
    if (app().hoofd.alertActief) return true;
    if (event.phase == TouchPhase::ended) openVeld(loginStaat().wachtwoordTekst, 0.45f);
    return true;
}

// Acts as a touch that ends on `object`, whose listener decides what happens.
void alsAanraking(const std::shared_ptr<Object>& object) {
    // The state's pointers are null once the form has been cleared, and an object can also have
    // been removed while a pointer to it remains; both cases end here.
    if (!object || object->isRemoved()) return;
    TouchEvent event;
    event.phase = TouchPhase::ended;
    const ScreenBox plek = screenBox(*object);
    event.x = plek.centre.x;
    event.y = plek.centre.y;
    // The target must be filled in: formKnop finds its button through it and returns without
    // acting when it is not a Sprite.
    event.target = object;
    object->deliverTouch(event);
}

// One row of the form: the label, the frame and the field.
std::shared_ptr<KeyboardVeld> maakRij(Group& groep, std::string_view labelSleutel, float rij,
                                      std::shared_ptr<RoundedRect>& frame, TouchListener touch) {
    App& a = app();
    const float w = schermW();
    const float h = schermH();
    auto label = maakLabel(groep, a.lang.tekst(labelSleutel), 0.08f * h, 0.45f * w, rij * h);
    label->setAnchor(1.0f, 0.0f);
    label->setPosition(0.45f * w, rij * h);

    frame = newRoundedRect(groep, 0.5f * w, rij * h, 0.45f * w, a.constanten.keybWH, 5.0f);
    frame->setAnchor(0.0f, 0.0f);
    frame->setPosition(0.5f * w, rij * h);
    frame->setFillColor(veldKleur);
    frame->setStrokeColor(randRust);
    frame->setStrokeWidth(2.0f);
    frame->setTouchListener(std::move(touch));

    TextStyle stijl;
    stijl.text = "";
    stijl.size = h / 13.0f;
    stijl.color = Color::black();
    auto veld = std::make_shared<KeyboardVeld>();
    veld->tekst = engine().newText(groep, stijl, w / 1.95f, rij * h);
    veld->tekst->setAnchor(0.0f, 0.0f);
    veld->tekst->setPosition(w / 1.95f, rij * h);
    veld->keyboardBack = frame;
    veld->keyboardBackStroke = randRust;
    veld->keyboardBackStrokeActive = randActief;
    return veld;
}

void bevestig();
void naarLoginMenu();

// The login screen and the register screen.
void bouwFormulier(bool registreren) {
    closeWachtklok();
    verwijderGroep();
    App& a = app();
    LoginStaat& s = loginStaat();
    s.registreren = registreren;
    s.loginMenuGroup = newGroup(laag(Laag::scherm));
    Group& groep = *s.loginMenuGroup;

    s.naamTekst = maakRij(groep, "login_naam", 0.3f, s.naamRect, touchNaamRect);
    s.wachtwoordTekst =
        maakRij(groep, "login_wachtwoord", 0.45f, s.wachtwoordRect, touchWachtwoordRect);

    s.naamTekst->keyboardtype = "text";
    s.naamTekst->keyboardMaxLengte = maxNaamLengte;
    s.naamTekst->keyboardPrevActive = false;
    s.naamTekst->keyboardNextActive = true;
    s.naamTekst->keyboardNextAction = [] { alsAanraking(loginStaat().wachtwoordRect); };

    s.wachtwoordTekst->keyboardtype = "password";
    s.wachtwoordTekst->keyboardPrevActive = true;
    s.wachtwoordTekst->keyboardPrevAction = [] { alsAanraking(loginStaat().naamRect); };
    s.wachtwoordTekst->keyboardNextActive = true;
    s.wachtwoordTekst->keyboardNextAction = [] {
        killKeyboard();
        alsAanraking(loginStaat().knopDoorgaanLogin);
    };

    const float w = schermW();
    const float h = schermH();
    s.knopDoorgaanLogin =
        maakMenuKnop(groep, a.lang.tekst(registreren ? "login_menuregistreer" : "login_menulogin"),
                     0.3f * w, 0.7f * h, formPoort, bevestig);
    s.knopDoorgaanAnnuleren = maakMenuKnop(groep, a.lang.tekst("login_annuleren"), 0.7f * w,
                                           0.7f * h, formPoort, naarLoginMenu);
}

// The confirm button: the length checks (the name first), then the request.
void bevestig() {
    App& a = app();
    LoginStaat& s = loginStaat();
    // Without a form there is nothing to send; the references below would otherwise go through
    // null pointers.
    if (!s.naamTekst || !s.wachtwoordTekst) return;
    const std::string& naam = s.naamTekst->keyboardtext;
    const std::string& wachtwoord = s.wachtwoordTekst->keyboardtext;
    // "Jo" has size 2 and stops here; "Jan" has size 3 and passes. With "Jan" and a password of
    // five letters, the second check is the one that reports.
    if (naam.size() < minNaamLengte) {
        meldTeKort("login_naamtekort");
        return;
    }
    if (wachtwoord.size() < minWachtwoordLengte) {
        meldTeKort("login_wachtwoordtekort");
        return;
    }
    // Both buttons are locked before the request leaves. A second tap therefore sends no second
    // request, and Cancel cannot take the form away while the answer is awaited.
    s.knopDoorgaanLogin->setSequence("menudisabled");
    s.knopDoorgaanAnnuleren->setSequence("menudisabled");
    showWachtklok();
    Verzoek verzoek{{"actie", s.registreren ? "maakaccount" : "login"},
                    {"name", naam},
                    {"pass", net::md5Hex(wachtwoord)},
                    {"gratis", a.constanten.gratis}};
    // Registration has separate handlers for success and refusal. Login sends both outcomes to
    // loginListener, which accepts a null root, so the lambdas only adapt the two signatures.
    if (s.registreren) {
        askServer(std::move(verzoek), maakAccountListener, maakAccountGeweigerd);
    } else {
        askServer(
            std::move(verzoek), [](const net::XmlElement& root) { loginListener(&root); },
            [](const net::XmlElement* root, const std::string&) { loginListener(root); });
    }
}

// The target of the Cancel button; whatever was typed goes with the cleared state.
void naarLoginMenu() {
    verwijderGroep();
    showLoginMenu();
}

} // namespace

LoginStaat& loginStaat() {
    return app().state<LoginStaat>();
}

void scnLogin() {
    App& a = app();
    a.hoofd.huidigePagina = "login";
    showWachtklok();
    const Settings& instellingen = a.settings;
    // Three parts make a usable login; if one is missing the server is not asked and the menu
    // appears at once.
    const bool opgeslagen = !instellingen.value("username").empty() &&
                            !instellingen.value("password").empty() &&
                            !instellingen.value("id").empty();
    if (opgeslagen) {
        // The envelope carries the stored login.
        askServer({{"actie", "checklogin"}}, inlogOk,
                  [](const net::XmlElement*, const std::string&) { showLoginMenu(); });
    } else {
        showLoginMenu();
    }
}

void showLoginMenu() {
    closeWachtklok();
    verwijderGroep();
    App& a = app();
    LoginStaat& s = loginStaat();
    s.loginMenuGroup = newGroup(laag(Laag::scherm));
    Group& groep = *s.loginMenuGroup;
    const float w = schermW();
    const float h = schermH();
    maakMenuKnop(groep, a.lang.tekst("login_menulogin"), w / 2.0f, 0.4f * h, menuPoort, [] {
        killLoginMenu();
        showLoginScreen();
    });
    maakMenuKnop(groep, a.lang.tekst("login_menuregistreer"), w / 2.0f, 0.55f * h, menuPoort, [] {
        killLoginMenu();
        showRegisterScreen();
    });
    maakMenuKnop(groep, a.lang.tekst("login_menuafsluiten"), w / 2.0f, 0.7f * h, menuPoort,
                 sluitSpelAf);
}

// Goes further than verwijderGroep by closing the keyboard too, so it is the one to call when
// leaving a screen that may have a field open.
void killLoginMenu() {
    // A keyboard left open would type into a field that is gone.
    if (app().hoofd.keyboardActive) killKeyboard();
    verwijderGroep();
}

void showLoginScreen() {
    bouwFormulier(false);
}

void showRegisterScreen() {
    bouwFormulier(true);
}

bool neemSessie(const net::XmlElement& root, std::size_t k) {
    const net::XmlElement* naam = root.child(k);
    const net::XmlElement* tekst = root.child(k + 1);
    const net::XmlElement* sessie = root.child(k + 2);
    if (!naam || !tekst || !sessie || naam->text.empty() || sessie->text.empty()) return false;

    App& a = app();
    // The stored login is the one every request sends (net.cpp reads it from the settings).
    a.settings.writeOptions("username", naam->text);
    a.settings.writeOptions("password", net::md5Hex(tekst->text + sessie->text));
    a.settings.writeOptions("id", sessie->text);
    a.settings.writeOptions("introduction", "yes");
    killLoginMenu();

    // The wait clock keeps turning until the main menu is built.
    if (!a.hoofd.hoofdmenuGeladen) {
        a.engine.gotoScene("scn_menu");
    } else {
        askServer({{"actie", "check"}}, menuCheckListener,
                  [](const net::XmlElement*, const std::string&) { showLoginScreen(); });
    }
    return true;
}

void loginListener(const net::XmlElement* root) {
    // The order of the tests counts: a null root stops the first, and the session is taken only
    // after "ok". An "ok" without a complete session falls through to the alert.
    if (root && root->childText(1) == "ok" && neemSessie(*root, 2)) return;
    meldFout("login_incorrect");
}

void maakAccountListener(const net::XmlElement& root) {
    const std::string_view uitkomst = root.childText(2);
    // An "ok" whose session is incomplete also ends in the general message, because the outcome is
    // then not "bestaat".
    if (uitkomst == "ok" && neemSessie(root, 3)) return;
    meldFout(uitkomst == "bestaat" ? "login_bestaat" : "login_fout");
}

void maakAccountGeweigerd(const net::XmlElement* root, const std::string&) {
    // The server's own name rules each have an alert that says what to change.
    const std::string_view status = root ? root->childText(1) : std::string_view{};
    if (status == "naamtekort" || status == "naamtelang") {
        meldFoutTekst(
            app().lang.tekst("login_naamlengte", {static_cast<long long>(minNaamLengte),
                                                  static_cast<long long>(maxNaamLengte)}));
    } else if (status == "naamongeldig") {
        meldFout("login_naamongeldig");
    } else {
        meldFout("login_fout");
    }
}

// The stored session stays as it is; the answer's contents are not used, since success alone is
// enough to go on.
void inlogOk(const net::XmlElement&) {
    app().engine.gotoScene("scn_menu");
}

} // namespace sw::client
