#pragma once

// The bank in district 3, drawn as a cash machine: a display with three lines and two labels,
// six soft keys beside it and a keypad of its own on which the amount is typed.
//
//     keys 1 2 3  left of the display, top to bottom (3 acts on the left label)
//     keys 4 5 6  right of the display (6 acts on the right label)
//     keys 7..18  the keypad:  1 2 3 / 4 5 6 / 7 8 9 / C 0 Stop
//
// Pages: "main" (the summary; 3 deposits, 6 withdraws), "storten" and "opnemen" (3 is Ok,
// 6 is Back). The typed amount is sent as typed, leading zeros included, and never exceeds
// the page's maximum (the cash for a deposit, the balance for a withdrawal).

#include "display/shapes.hpp"
#include "display/text.hpp"
#include "net/xml_tree.hpp"
#include "scn_gamescreen/places/plaatsscherm.hpp"
#include "scn_gamescreen/spel.hpp"

#include <array>
#include <memory>
#include <string>

namespace sw::client {

inline constexpr int aantalBankKnoppen = 18;
// The longest amount the keypad takes; a further digit is ignored (only leading zeros can
// make an amount this long without passing the maximum).
inline constexpr std::size_t bankGetalMaxLengte = 19;

struct BankStaat {
    std::string bankPagina = "main";
    std::string bankGetal;
    std::shared_ptr<RoundedRect> bankScherm;
    std::shared_ptr<Text> bankTextRegelA;
    std::shared_ptr<Text> bankTextRegelB;
    std::shared_ptr<Text> bankTextRegelC;
    std::shared_ptr<Text> bankSchermLabelATekst;
    std::shared_ptr<Text> bankSchermLabelBTekst;
    // Key n (from 1) is entry n - 1: where it stands and how large it is.
    std::array<Vec2, aantalBankKnoppen> knopPlek{};
    std::array<Vec2, aantalBankKnoppen> knopMaat{};
};

BankStaat& bankStaat();

// The typed amount after keypad key `knop` (7 to 17) on a page with this maximum.
std::string bankToets(const std::string& getal, int knop, Geld maximum);
// The bank's key for a key of the computer's keyboard, by the keypad's indices
// (koppelNumpadToetsenbord): a digit is its digit, Backspace is C, Escape is Stop, and Enter
// is Ok, which a sub-page alone has. 0 when none.
int bankKnopVoorToets(int index, const std::string& pagina);
// The key tutorial step `stap` opens (steps 15 to 20), else 0.
int bankIntroKnop(int stap);
// Whether key `knop` reacts at tutorial step `stap` (0: no tutorial, every key reacts).
bool bankKnopActief(int knop, int stap);

void bezoekBank();
// The end of a touch on key `knop`, when it reacts; a key typed on the computer comes here too.
void touchBankKnop(int knop);
void killBank();
// Success handler of "geldstorten" and "geldopnemen".
void updateBank(const net::XmlElement& root);
// Shows a page: "main", "storten" or "opnemen".
void toonBankPagina(const std::string& pagina);

} // namespace sw::client
