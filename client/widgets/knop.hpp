#pragma once

// One behaviour for every button of the game: the pressed look while a touch begins on it,
// the action when the touch ends on it, and nothing at all while the button is disabled or
// its gate is shut. The values a button acts on live in its closure.
//
//     spriteKnop(knop, [] { return app().hoofd.actiesMogelijk(); },
//                [drug](const TouchEvent&) { koop(drug); });
//
// A sprite button's looks follow its sequence: the pressed look of "1normal" is
// "1normalpress", of "1inactive" "1inactivepress", of "menunormal" "menupress"; a sprite in
// "1disabled" or "menudisabled" ignores touches. An image button shows a pressed image above
// its rest image while touched. A touch on a button is consumed whether or not it acts, so it
// never reaches a control beneath.

#include "display/image.hpp"
#include "display/sprite.hpp"
#include "input/touch_event.hpp"

#include <functional>
#include <memory>
#include <string>

namespace sw::client {

// Whether the button acts now; an empty gate always lets it.
using KnopPoort = std::function<bool()>;
using KnopActie = std::function<void(const TouchEvent& event)>;

// The pressed look of a rest sequence ("1normal" -> "1normalpress"), and back.
std::string drukLook(const std::string& rust);
std::string rustLook(const std::string& look);
bool isUitgeschakeld(const std::string& look);

// Makes `knop` a button (its touch listener).
void spriteKnop(const std::shared_ptr<Sprite>& knop, KnopPoort poort, KnopActie actie);
// Makes `vlak` a button whose pressed look is `druk`, shown while touched. `vlak` takes the
// touches; it may be the rest image itself or a label above it.
void beeldKnop(const std::shared_ptr<Object>& vlak, const std::shared_ptr<Object>& druk,
               KnopPoort poort, KnopActie actie);
// The general form: `indrukken` and `loslaten` set the looks.
void maakKnopActief(const std::shared_ptr<Object>& vlak, KnopPoort poort,
                    std::function<void()> indrukken, std::function<void()> loslaten,
                    KnopActie actie);

} // namespace sw::client
