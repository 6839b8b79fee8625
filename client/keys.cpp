#include "keys.hpp"

#include "app.hpp"
#include "net.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/tutorial/tutorial.hpp"
#include "scn_login.hpp"
#include "scn_menu.hpp"
#include "widgets/alert.hpp"
#include "widgets/keyboard.hpp"
#include "widgets/numpad.hpp"

namespace sw::client {

namespace {

// The state of the back key's own way out: a leave already under way is not started again,
// so a second press within the 1300 ms does not tear down what the first one removes, nor
// send a second "check".
struct TerugToets {
    bool onderweg = false;
};

void verwijder(std::shared_ptr<Group>& groep) {
    if (groep) groep->removeSelf();
    groep.reset();
}

} // namespace

void verlaatGameScreenNaarMenu() {
    App& a = app();
    TerugToets& terug = a.state<TerugToets>();
    if (terug.onderweg) return;
    terug.onderweg = true;

    stopIntro();
    if (a.hoofd.numpadAan) killNumpad();
    if (a.hoofd.keyboardActive) killKeyboard();
    Overlays& o = a.overlays;
    verwijder(o.hoerenGroup);
    verwijder(o.woekeraarGroup);
    verwijder(o.wapensGroup);
    verwijder(o.bankGroup);
    verwijder(o.vechtGroup);
    killGameScreen();

    a.engine.after(terugNaarMenuMs, [] {
        app().state<TerugToets>().onderweg = false;
        askServer({{"actie", "check"}}, menuCheckListener,
                  [](const net::XmlElement*, const std::string&) { showLoginScreen(); });
    });
}

bool onKeyEvent(const KeyEvent& event) {
    if (event.name == "volumeUp" || event.name == "volumeDown") return false;
    if (event.name == "back" && event.phase == KeyPhase::up) {
        const std::string& pagina = app().hoofd.huidigePagina;
        if (pagina == "gamescreen") {
            verlaatGameScreenNaarMenu();
        } else if (pagina == "menu") {
            sluitSpelAf();
        }
    }
    return true;
}

} // namespace sw::client
