#include "scn_gamescreen/tutorial/driver.hpp"

#include "app.hpp"

namespace sw::client {

TutorialStaat& tutorialStaat() {
    return app().state<TutorialStaat>();
}

void showIntroduction() {}

void stopIntro() {
    verwijderHandPointer();
    app().hoofd.introStap = 0;
}

void verwijderHandPointer() {
    auto& hand = tutorialStaat().handPointer;
    if (hand) hand->removeSelf();
    hand.reset();
}

} // namespace sw::client
