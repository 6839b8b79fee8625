#include "keys.hpp"

#include "app.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "widgets/alert.hpp"

namespace sw::client {

void verlaatGameScreenNaarMenu() {
    // The open overlays first (the tour, the keypad, the keyboard, a place, the fight), newest
    // first; then the game screen itself, with "check" 1300 ms later.
    sluitOverlays();
    verlaatGameScreen();
}

void onLevensloop(LifeEvent event) {
    if (event == LifeEvent::foreground && appLoopt()) verversNaTerugkeer();
}

bool onKeyEvent(const KeyEvent& event) {
    if (isSoundKey(event.name)) return false;
    if (event.name == "back" && event.phase == KeyPhase::up) {
        const std::string& pagina = app().hoofd.huidigePagina;
        if (pagina == "gamescreen") {
            // An alert of the game screen holds the back key until it is answered: leaving
            // under it would drop what its buttons agree to (a loan, a purchase).
            if (alertStaat().alertGroep) return true;
            verlaatGameScreenNaarMenu();
        } else if (pagina == "menu") {
            sluitSpelAf();
        }
    }
    return true;
}

} // namespace sw::client
