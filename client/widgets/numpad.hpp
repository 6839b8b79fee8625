#pragma once

// The numeric keypad: a modal keypad of the game's own for a whole amount. It shows the drug,
// its price and the largest amount allowed, ten digit keys, "c" (delete the last digit) and
// the wide keys "max", "ok" and "annuleren". Confirming an amount above 0 closes it and runs
// the caller's action, which reads numpadStaat().numpadNummer and drugsNummer.
//
// The display never holds more than the maximum: a digit that would pass it shows the
// maximum instead. "ok" or "max" with nothing above 0 closes the keypad without the action.

#include "display/group.hpp"
#include "display/text.hpp"
#include "geometry/vec2.hpp"
#include "input/key_event.hpp"
#include "input/touch_event.hpp"

#include <functional>
#include <memory>
#include <string>

namespace sw::client {

struct NumpadStaat {
    std::shared_ptr<Group> groep;
    std::shared_ptr<Text> display;
    long long maximum = 0;
    std::function<void()> actie;
    // The amount last confirmed, and the drug (1-11) it was asked for.
    long long numpadNummer = 0;
    int drugsNummer = 0;
    // The computer's keyboard, held while the keypad is open.
    std::shared_ptr<const KeyListener> echtToetsenbord;
};

NumpadStaat& numpadStaat();

// A key's place in key pitches from the screen's centre, and its width factor (`keyLoc`).
struct ToetsPlek {
    int index;
    float kolom;
    float rij;
    float breedte;
};
// The keys the keypad shows, in the order they are created.
const std::vector<ToetsPlek>& keyLoc();

// The keys "c", "ok", "annuleren" and "max", and a point of the keypad in key pitches from the
// screen's centre (for a pointer at its keys).
inline constexpr int numpadToetsC = 32;
inline constexpr int numpadToetsOk = 39;
inline constexpr int numpadToetsAnnuleren = 40;
inline constexpr int numpadToetsMax = 41;
Vec2 numpadPlek(float kolom, float rij);

// Opens the keypad (the tour's gate is told "numpad.open" with the drug); does nothing while
// it is open. Each key asks the tour's gate ("numpad", its index) whether it acts, and a digit
// or "max" tells it ("numpad.cijfer" with the index, "numpad.max").
void showNumpad(std::function<void()> actie, long long maximum, int drugsnummer, long long prijs);
// Applies a digit key (index 1-10) or "c" (32) to a display text under a maximum, and returns
// the new text.
std::string numpadToets(const std::string& display, int index, long long maximum);
// Closes the keypad; does nothing while it is closed. The back key also calls it.
void killNumpad();

// The computer's keyboard on a keypad of keys with the indices above: a typed digit is its key
// (index 1-10 for "0"-"9"), Backspace is "c" (32), Enter is "ok" (39) and Escape is
// "annuleren" (40). `toets` gets the index, as when a touch ends on that key; the keys act
// only while the returned handle is held, so a keypad keeps it while it is open and drops it
// when it closes. The phone's back key is not taken: it still leaves the game screen.
//
//     staat.echtToetsenbord = koppelNumpadToetsenbord([](int index) { mijnToets(index); });
[[nodiscard]] std::shared_ptr<const KeyListener>
koppelNumpadToetsenbord(std::function<void(int index)> toets);

} // namespace sw::client
