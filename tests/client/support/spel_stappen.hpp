#pragma once

// The steps a player takes on the game screen, for the scenario tests: start a game, open and
// close the panels, buy and sell through the keypad, travel. Each finds its control where the
// layout puts it and waits until the screen has settled.

#include "net.hpp"
#include "net/xml_tree.hpp"
#include "support/test_spel.hpp"

#include <initializer_list>
#include <optional>

namespace sw::client::testing {

// From the main menu: New game (or Continue), without the guided tour, then waits until the
// game screen has faded in.
bool startSpel(TestSpel& spel, bool doorgaan = false);
// Waits until no request is in flight, no trip moves and no slide runs.
void wachtTotRust(TestSpel& spel);

// The centre of a district's marker place, and of the visible strips of both parked panels.
Vec2 wijkPlek(int wijk);
Vec2 statusStrook(const TestSpel& spel);
Vec2 marktStrook(const TestSpel& spel);
// The buy and sell buttons of drug 1-11 in the open market.
Vec2 koopKnop(const TestSpel& spel, int drug);
Vec2 verkoopKnop(const TestSpel& spel, int drug);
// A key of the numeric keypad by its label ("0"-"9", "c", "ok", "annuleren", "max").
Vec2 numpadToetsPlek(TestSpel& spel, const std::string& label);
// In the open market: the buy button of drug 1-11, then the keypad's given keys ("1", "ok");
// false when the keypad did not open. It does not wait for the answer.
bool koopMetToetsen(TestSpel& spel, int drug, std::initializer_list<const char*> toetsen);
// The first drug (1-11) on the market where the player stands whose price the cash pays;
// 0 when there is none.
int betaalbareDrug();
// The transport button at position 1-6 in the open status panel.
Vec2 vervoerKnop(const TestSpel& spel, int positie);

// Opens the status panel, touches the transport at position 1-6 and answers its question
// yes; false when the panel or the question did not open. It does not wait for the answer.
bool neemVervoer(TestSpel& spel, int positie);

bool openStatusPaneel(TestSpel& spel);
bool sluitStatusPaneel(TestSpel& spel);
bool openMarkt(TestSpel& spel);
bool sluitMarkt(TestSpel& spel);
// Touches the district and waits for the arrival's answer.
bool reisNaar(TestSpel& spel, int wijk);

// The server's own view of the game: a "status" sent through the game's request channel.
std::optional<net::XmlElement> serverStatus(TestSpel& spel);
// Any request through the same channel; its answer, or nothing when it failed.
std::optional<net::XmlElement> vraagServer(TestSpel& spel, Verzoek verzoek);

} // namespace sw::client::testing
