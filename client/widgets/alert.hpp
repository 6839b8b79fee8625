#pragma once

// The in-game alert (a text and one to three buttons in the game's style) and the quit
// question. Only one alert exists at a time; alertActief stays true for 200 ms after it has
// closed, so the touch that closed it cannot act on a control beneath, and an alert asked for
// within those 200 ms is dropped.
//
//     alertStaat().alertOpties = {{lang().tekst("alert_ok"), killAlert}};
//     createAlert(lang().tekst("login_naamtekort"), alertStaat().alertOpties);
//
// Every handler closes the alert with killAlert(event), as a rule before its own work.

#include "app/platform.hpp"
#include "display/group.hpp"
#include "display/image.hpp"
#include "display/shapes.hpp"
#include "display/text.hpp"
#include "input/touch_event.hpp"
#include "time/timer_group.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sw::client {

// The handler of an alert button: receives the release of the button.
using AlertHandler = std::function<void(const TouchEvent& event)>;

// One button of an alert: its label and its handler.
struct AlertOptie {
    std::string label;
    AlertHandler actie;
};

// The open alert (alertActief itself is app-wide: app().hoofd.alertActief).
struct AlertStaat {
    // Filled by a caller just before createAlert.
    std::vector<AlertOptie> alertOpties;
    // The open alert's objects; the three lists hold button 1 at index 0.
    std::shared_ptr<Group> alertGroep;
    std::shared_ptr<Rect> alertGrijs;
    std::shared_ptr<RoundedRect> alertBox;
    std::shared_ptr<Text> alertTekst;
    std::vector<std::shared_ptr<Image>> alertKnopBack;
    std::vector<std::shared_ptr<Image>> alertKnopPress;
    std::vector<std::shared_ptr<Text>> alertKnop;
    float knopBreedte = 0.0f;
    // An alert in place of a native one is open: it stays until its button is pressed, and no
    // other alert replaces it.
    bool systeemAlertOpen = false;
    // The ends of alertActief's 200 ms after a closed alert.
    TimerGroup timers;

    AlertStaat();
    AlertStaat(const AlertStaat&) = delete;
    AlertStaat& operator=(const AlertStaat&) = delete;
};

AlertStaat& alertStaat();

// How long alertActief outlasts a closed alert.
inline constexpr long long alertNaloopMs = 200;

// Shows `tekst` with one button per option, left to right. Returns false and shows nothing
// while an alert is open (alertActief); true when it was shown. The handlers are copied into
// the buttons, so later changes of alertOpties do not affect an open alert.
bool createAlert(const std::string& tekst, const std::vector<AlertOptie>& opties);
// Closes the open alert when the event is the end of a touch; whatever the phase, clears
// alertActief 200 ms later.
void killAlert(const TouchEvent& event);

// Shows `tekst` with a single Ok that only closes it (dropped as createAlert drops one).
void infoAlert(const std::string& tekst);

// Asks "Are you sure you want to quit?": "Ok" leaves the app, "Cancel" closes the question.
void sluitSpelAf();

// The game's own alert in place of a native one the system cannot show: the title on the
// first line, the message below it, one button per native button (an "Ok" when there is
// none). It is modal as the native box is: it closes any alert that is open, holds every
// touch off the screen beneath, and no other alert comes over it. `uitkomst` gets the index
// of the button pressed, as the native box would have answered it, after the alert closed.
void toonAlertVoorSysteem(const std::string& titel, const std::string& bericht,
                          const std::vector<std::string>& knoppen,
                          std::function<void(int knop)> uitkomst);
// Sends the alerts the platform cannot show to toonAlertVoorSysteem, with the outcome of the
// native ones: the request channel's "Error" and "Please update" end the app on their Ok
// (alertOk). The start of the program (and of a test's game) calls it once.
void vervangSysteemAlerts(Platform& platform);

} // namespace sw::client
