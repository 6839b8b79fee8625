#pragma once

// The guided tour's content: the stages A to Y in their order, the question and its two
// answers, and the steps (introStap 1-20) that open single controls of the game screen.
//
//   A-E    the greeting and the question; Yes goes on with E, No ends with D
//   F-M    steps 1-7: open the market, buy three units of drug 11 on the keypad, close the
//          market, travel, sell the lot
//   N-R    steps 8-10: the status panel, its transport row, its three buttons, the finances
//   S-Y    steps 11-20: the trip to the station (left out when the player already stands
//          there), the visit button, a deposit of 500 at the bank, and the farewell
//
// The controls call the stage entry operations below once their step's action is done; each
// clears the stage before it and plays its own.

#include "app_numbers/numbers.hpp"
#include "input/touch_event.hpp"
#include "scn_gamescreen/tutorial/driver.hpp"

namespace sw::client {

// The district of the bank, which the tour visits.
inline constexpr int introBankWijk = app_numbers::bankDistrict;

// Whether the tour is at step `stap`; only the tour asks (controls ask its gate).
bool opIntroStap(int stap);

// Stage A, the greeting (showIntroduction plays it).
void introStapA();

// The buttons' handlers.
void touchIntroStapA(const TouchEvent& event);
void touchIntroStapB(const TouchEvent& event);
void touchIntroYes(const TouchEvent& event);
void touchIntroNo(const TouchEvent& event);
void touchIntroStapC(const TouchEvent& event);
void touchIntroStapE(const TouchEvent& event);
void touchIntroStapF(const TouchEvent& event);
void touchIntroStapK(const TouchEvent& event);
void touchIntroStapM(const TouchEvent& event);
void touchIntroStapN(const TouchEvent& event);
void touchIntroStapO(const TouchEvent& event);
void touchIntroStapP(const TouchEvent& event);
// Stage R's Next when the player already stands at the bank: straight on to stage T.
void touchIntroSkipP(const TouchEvent& event);
void touchIntroStapS(const TouchEvent& event);
void touchIntroStapU(const TouchEvent& event);
void touchIntroStapV(const TouchEvent& event);
void touchIntroStapW(const TouchEvent& event);

// The market has opened (step 1).
void introStapD();
// Drug 11 has been bought (step 3).
void introStapG();
// The market has closed (step 4).
void introStapH();
// The first trip has arrived (step 5).
void introStapI();
// "max" has been touched on the keypad (step 6).
void introStapJ();
// The status panel has opened (step 8).
void introStapL();
// The trip to the station district has arrived (step 11).
void introStapQ();
// The status panel has opened for the bank (step 12).
void introStapR();
// The bank has closed with "Stop" (step 20).
void introStapT();

} // namespace sw::client
