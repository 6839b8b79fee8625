#pragma once

// The guided tour's steps that the game screen's controls move on. Each is called by the
// control of its step, once the step's action has been done.

namespace sw::client {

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
// The bank has been left with Stop (step 20).
void introStapT();

} // namespace sw::client
