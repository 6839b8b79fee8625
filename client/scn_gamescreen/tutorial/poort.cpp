#include "scn_gamescreen/tutorial/poort.hpp"

#include "app.hpp"
#include "app_numbers/numbers.hpp"
#include "display/factory.hpp"
#include "lagen.hpp"
#include "scn_gamescreen/places/bank.hpp"
#include "scn_gamescreen/tutorial/driver.hpp"
#include "scn_gamescreen/tutorial/stappen.hpp"
#include "widgets/numpad.hpp"

namespace sw::client {

namespace {

// The tour's drug, the one its keypad steps buy and sell.
constexpr int tourDrug = app_numbers::tutorialDrug;
// The hand pointer is 281 : 525.
constexpr float handVerhouding = 525.0f / 281.0f;

// Places the hand pointer with the middle of its left edge at `plek`.
void zetHandLinks(Image& hand, Vec2 plek, float rotatie) {
    hand.setAnchor(0.0f, 0.5f);
    hand.setRotation(rotatie);
    hand.setPosition(plek.x, plek.y);
}

// The hand pointer beside the bank's key `knop`: a soft key is pointed at from outside the
// display, a keypad key from its right.
void wijsNaarBankKnop(int knop) {
    const BankStaat& b = bankStaat();
    const Vec2 plek = b.knopPlek[static_cast<std::size_t>(knop - 1)];
    const Vec2 maat = b.knopMaat[static_cast<std::size_t>(knop - 1)];
    // The fingertip rests just inside the key, its caption clear: from the left of the
    // left-hand keys, from the right of the right-hand keys and of the keypad's keys. Level,
    // the hand of a keypad key lies across the keys beside it and the machine's side, and
    // stays above the screen's bottom at the lowest row; the fist clears the keypad.
    if (knop <= 3) {
        toonHandPointer({plek.x - 0.35f * maat.x, plek.y}, 0.0f);
    } else {
        toonHandPointer({plek.x + 0.35f * maat.x, plek.y}, 180.0f);
    }
}

// Which control each step opens while the others are held. The keypad's keys and the bank's
// are held but for the one of the step; what a step does not name keeps its own answer.
bool laat(std::string_view bediening, int nummer, bool vrij) {
    const int stap = app().hoofd.introStap;
    if (stap == 0) return vrij;
    if (bediening == "numpad")
        return (stap == 2 && nummer == 4) || (stap == 3 && nummer == numpadToetsOk) ||
               (stap == 6 && nummer == numpadToetsMax);
    if (bediening == "bank.knop") return bankKnopActief(nummer, stap);
    // The tour gives the controls back at its end, and the game screen keeps still meanwhile.
    if (bediening == "bediening.terug" || bediening == "status.verversen") return false;
    // The tour's two trips are sheltered.
    if (bediening == "reis.beschut") return stap == 5 || stap == 11;
    bool opent = false;
    if (bediening == "markt.open")
        opent = stap == 1 || stap == 6;
    else if (bediening == "markt.koop")
        opent = stap == 2 && nummer == tourDrug;
    else if (bediening == "markt.verkoop")
        opent = stap == 6 && nummer == tourDrug;
    else if (bediening == "markt.sluit")
        opent = stap == 4 || stap == 7;
    else if (bediening == "kaart.wijk")
        opent = stap == 5 || (stap == 11 && nummer == introBankWijk);
    else if (bediening == "paneel.open")
        opent = stap == 8 || stap == 12;
    else if (bediening == "paneel.info")
        opent = stap == 9;
    else if (bediening == "paneel.sluit")
        opent = stap == 11;
    else if (bediening == "bezoek")
        opent = stap == 14;
    return vrij || opent;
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

// A key of the bank has acted: the tour moves on and points at the next key to press.
void bankKnop() {
    const int stap = app().hoofd.introStap;
    if (stap < 15 || stap > 20) return;
    if (stap == 20) {
        introStapT();
        return;
    }
    app().hoofd.introStap = stap + 1;
    wijsNaarBankKnop(bankIntroKnop(stap + 1));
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
    } else if (gebeurtenis == "gamescreen.welkom") {
        showIntroduction();
    } else if (gebeurtenis == "markt.open") {
        if (opIntroStap(1)) introStapD();
    } else if (gebeurtenis == "markt.gekocht") {
        if (opIntroStap(3)) introStapG();
    } else if (gebeurtenis == "markt.sluit") {
        // Only a close that began at step 4 moves the tour on when it ends.
        tutorialStaat().marktSluitOpStap4 = opIntroStap(4);
    } else if (gebeurtenis == "markt.dicht") {
        bool& opStap4 = tutorialStaat().marktSluitOpStap4;
        const bool verder = opStap4 && opIntroStap(4);
        opStap4 = false;
        if (verder) introStapH();
    } else if (gebeurtenis == "kaart.wijk") {
        if (opIntroStap(11)) verwijderHandPointer();
    } else if (gebeurtenis == "kaart.aangekomen") {
        if (opIntroStap(5)) {
            introStapI();
        } else if (opIntroStap(11)) {
            introStapQ();
        }
    } else if (gebeurtenis == "paneel.open") {
        if (opIntroStap(8)) {
            introStapL();
        } else if (opIntroStap(12)) {
            introStapR();
        }
    } else if (gebeurtenis == "bank.open") {
        if (opIntroStap(14)) {
            app().hoofd.introStap = 15;
            wijsNaarBankKnop(bankIntroKnop(15));
        }
    } else if (gebeurtenis == "bank.knop") {
        bankKnop();
    }
}

} // namespace

TourPoort tourPoort() {
    return {laat, meld};
}

} // namespace sw::client
