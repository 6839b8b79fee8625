#pragma once

// The in-game alert (a text and one to three buttons in the game's style) and the quit
// question. Only one alert exists at a time; alertActief stays true for 200 ms after it has
// closed, so the touch that closed it cannot act on a control beneath, and an alert asked for
// within those 200 ms is dropped.
//
//     app().widgets.alertOpties = {{lang().tekst("alert_ok"), killAlert}};
//     createAlert(lang().tekst("login_naamtekort"), app().widgets.alertOpties);
//
// Every handler closes the alert with killAlert(event), as a rule before its own work.

#include "app.hpp"
#include "input/touch_event.hpp"

#include <string>
#include <vector>

namespace sw::client {

// How long alertActief outlasts a closed alert.
inline constexpr long long alertNaloopMs = 200;

// Shows `tekst` with one button per option, left to right. Returns false and shows nothing
// while an alert is open (alertActief); true when it was shown. The handlers are copied into
// the buttons, so later changes of alertOpties do not affect an open alert.
bool createAlert(const std::string& tekst, const std::vector<AlertOptie>& opties);
// The touch handler of every alert button: the pressed look while touched, the option's
// handler when the touch ends on it.
bool alertKnopActie(const TouchEvent& event);
// Closes the open alert when the event is the end of a touch; whatever the phase, clears
// alertActief 200 ms later.
void killAlert(const TouchEvent& event);

// Asks "Are you sure you want to quit?": "Ok" leaves the app, "Cancel" closes the question.
void sluitSpelAf();

} // namespace sw::client
