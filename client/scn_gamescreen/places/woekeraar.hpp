#pragma once

// The loan shark in district 1: borrow 5000, repay 5000, borrow 20,000, repay everything.
// The client chooses, from the loan and the cash it holds, which notice the player reads and
// which request follows; the server books the money and charges the interest.

#include "net/xml_tree.hpp"
#include "scn_gamescreen/places/plaatsscherm.hpp"
#include "scn_gamescreen/spel.hpp"

#include <optional>
#include <string>

namespace sw::client {

// What a button of the loan shark comes to: the notice, and the request its Ok sends.
struct WoekeraarUitkomst {
    std::string alert;
    // "leen" or "betaalterug"; "" sends nothing.
    std::string actie;
    Geld bedrag = 0;
    bool operator==(const WoekeraarUitkomst&) const = default;
};

// Button 1 borrows 5000, 2 repays 5000, 3 borrows 20,000, 4 repays everything.
WoekeraarUitkomst woekeraarUitkomst(int knop, Geld lening, Geld contant);

void bezoekWoekeraar();
// Buttons 1 to 4 by the table above; 5 is Back.
void touchWoekeraarKnop(int nummer);
void killWoekeraar();
// Success handler of "leen" and "betaalterug".
void updateLening(const net::XmlElement& root);

} // namespace sw::client
