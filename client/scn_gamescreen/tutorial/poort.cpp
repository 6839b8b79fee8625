#include "scn_gamescreen/tutorial/poort.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "lagen.hpp"
#include "scn_gamescreen/bediening.hpp"
#include "scn_gamescreen/tutorial/driver.hpp"
#include "scn_gamescreen/tutorial/stappen.hpp"
#include "widgets/numpad.hpp"

namespace sw::client {

namespace {

// The tour's drug, the one its keypad steps buy and sell.
constexpr int tourDrug = 11;
// The hand pointer is 281 : 525.
constexpr float handVerhouding = 525.0f / 281.0f;

// Places the hand pointer with the middle of its left edge at `plek`.
void zetHandLinks(Image& hand, Vec2 plek, float rotatie) {
    hand.setAnchor(0.0f, 0.5f);
    hand.setRotation(rotatie);
    hand.setPosition(plek.x, plek.y);
}

bool laat(std::string_view bediening, int nummer) {
    const int stap = app().hoofd.introStap;
    if (stap == 0) return true;
    if (bediening == "numpad")
        return (stap == 2 && nummer == 4) || (stap == 3 && nummer == numpadToetsOk) ||
               (stap == 6 && nummer == numpadToetsMax);
    return true;
}

// The keypad opened for the tour's drug: the hand points at its key.
void numpadOpen() {
    auto& hand = tutorialStaat().handPointer;
    if (opIntroStap(2) && hand) {
        if (hand->parent()) hand->parent()->toFront(*hand);
        zetHandLinks(*hand, numpadPlek(4.5f, 2.5f), 0.0f);
    } else if (opIntroStap(6)) {
        verwijderHandPointer();
        const float handH = 0.1f * app().scherm.screenW;
        hand = newImage(laag(Laag::tutorial), "images/handpointing.png", 0, 0,
                        handH * handVerhouding, handH);
        hand->setMirrored(true);
        hand->setRotation(-30.0f);
        const Vec2 midden = numpadPlek(0.5f, -1.5f);
        hand->setPosition(midden.x, midden.y);
    }
}

void meld(std::string_view gebeurtenis, int nummer) {
    if (gebeurtenis == "numpad.open") {
        if (nummer == tourDrug) numpadOpen();
    } else if (gebeurtenis == "numpad.cijfer") {
        if (opIntroStap(2) && nummer == 4) {
            if (auto& hand = tutorialStaat().handPointer)
                zetHandLinks(*hand, numpadPlek(3.0f, 1.5f), 30.0f);
            app().hoofd.introStap = 3;
        }
    } else if (gebeurtenis == "numpad.max") {
        if (opIntroStap(6)) {
            verwijderHandPointer();
            introStapJ();
        }
    }
}

} // namespace

TourPoort tourPoort() {
    return {laat, meld};
}

} // namespace sw::client
