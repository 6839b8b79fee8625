#pragma once

// The frame that every place screen shares, and what the places' requests share.
//
// A place screen lies over the middle 70 % of the game screen (from 15 % to 85 % of the width,
// the full height), in the overlays layer, above the map and both panels:
//
//     Group& groep = openPlaatsScherm("hoeren", Kleur, killHoeren);  // panels shut, controls held
//     ...                                                   // the place builds in `groep`
//     sluitPlaatsScherm("hoeren", true);                    // gone; controls back 100 ms on
//
// Only one place screen is open at a time. The phone's back key removes it at once through
// the overlay registry, without giving the controls back (the game screen is being left). The
// computer's Escape is the place's own way out instead, as its Back key is touched.

#include "display/group.hpp"
#include "display/shapes.hpp"
#include "display/text.hpp"
#include "input/key_event.hpp"
#include "net/xml_tree.hpp"
#include "time/timer_group.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sw::client {

// The open place screen.
struct PlaatsStaat {
    std::shared_ptr<Group> groep;
    // The overlay name the open screen is registered under; "" when none is open.
    std::string naam;
    // The 100 ms after a place closed, before the controls act again. A place opened within
    // them cancels it, so the controls stay held while the new screen is open.
    TimerGroup terugTimer;
    // The computer's keyboard, held while the screen is open and dropped with it.
    std::shared_ptr<const KeyListener> echtToetsenbord;

    PlaatsStaat();
};

PlaatsStaat& plaatsStaat();

// Opens a place screen: both panels' close operations run (each under its own conditions),
// then the controls are held, then the panel is built with `achtergrond` as its colour. The
// place's own objects go into the group returned. `naam` registers the screen for the back
// key, whose close removes it at once. `terug` is the place's own way out (its Back, Exit or
// Stop key), which the computer's Escape runs, released, under the gate of the place's touches;
// a place may take the keyboard over afterwards (echtToetsenbord).
Group& openPlaatsScherm(const std::string& naam, Color achtergrond, std::function<void()> terug);
// Removes the place screen `naam` if it is the open one; with `geefTerug` the controls act
// again 100 ms later.
void sluitPlaatsScherm(const std::string& naam, bool geefTerug);
bool plaatsSchermOpen(const std::string& naam);

// The frame's geometry on this screen.
float plaatsLinks();
float plaatsBreedte();

// The failure handler of every place request: the wait clock stops and the screen stays
// usable; then a "status" takes the server's money and belongings over, so the panel and the
// next decision use what the server holds.
void plaatsGeweigerd(const net::XmlElement* root, const std::string& tekst);
// Takes cash, bank, loan, health, prostitutes and weapons of a status answer over and
// refreshes the panel.
void neemBezitOver(const net::XmlElement& root);

// Takes a count (prostitutes, weapons, health) of an answer over when it is a sensible one.
void neemTelling(int& doel, std::optional<long long> waarde);

// --- shared by the place screens ------------------------------------------------------------
// A text on a place screen, anchored at its top left unless said otherwise.
std::shared_ptr<Text> plaatsTekst(Group& groep, const std::string& inhoud, float x, float y,
                                  float grootte, Color kleur, float ankerX = 0.0f,
                                  float ankerY = 0.0f, const std::string& font = {});
// A rounded button with a caption, its colour darkened while touched. A button whose gate is
// shut, or under an alert the place raised, shows no pressed look and does nothing.
struct PlaatsKnop {
    std::shared_ptr<RoundedRect> vlak;
    std::shared_ptr<Text> tekst;
};
PlaatsKnop plaatsKnop(Group& groep, const std::string& opschrift, float x, float y, float w,
                      float h, Color kleur, std::function<bool()> poort,
                      std::function<void()> actie);
// A request of a place is under way (its wait clock turns): a second one waits for its answer.
bool verzoekLoopt();
// The gate of a place's control: shut while one of the place's alerts is open, else `poort`
// (an empty one always lets it).
std::function<bool()> plaatsPoort(std::function<bool()> poort);
// A colour darkened for a pressed look.
Color donkerder(Color kleur);

inline constexpr long long plaatsTerugMs = 100;

} // namespace sw::client
