#pragma once

// The main menu: counts the launches, asks the server whether a game is running
// and builds five buttons (Continue, New game, Log out, Options, Exit). It
// starts or continues the game on the game screen, switches the music, logs
// out, and now and then asks the player to rate the game or to buy the full
// edition. Every return to the menu comes through "check" and
// menuCheckListener.

#include "display/group.hpp"
#include "display/image.hpp"
#include "input/touch_event.hpp"
#include "net/xml_tree.hpp"
#include "time/timer_group.hpp"

#include <memory>
#include <optional>

namespace sw::client {

struct MenuStaat {
    bool hoofdmenuOpen = false;
    std::shared_ptr<Group> menuGroup;
    // Each button's rest and pressed image; Continue without a running game is
    // the single image knopMenuDoorgaanDisabled.
    std::shared_ptr<Image> knopMenuDoorgaanBack;
    std::shared_ptr<Image> knopMenuDoorgaanPress;
    std::shared_ptr<Image> knopMenuDoorgaanDisabled;
    std::shared_ptr<Image> knopMenuNieuwSpelBack;
    std::shared_ptr<Image> knopMenuNieuwSpelPress;
    std::shared_ptr<Image> knopMenuUitloggenBack;
    std::shared_ptr<Image> knopMenuUitloggenPress;
    std::shared_ptr<Image> knopMenuOptiesBack;
    std::shared_ptr<Image> knopMenuOptiesPress;
    std::shared_ptr<Image> knopMenuAfsluitenBack;
    std::shared_ptr<Image> knopMenuAfsluitenPress;
    // The audio channel of the music once it has been started in this launch.
    std::optional<int> achtergrond;
    // The menu's pending timers (the pause before a log-out); closing the menu cancels the
    // ones started while it was open.
    TimerGroup timers;

    MenuStaat();
    MenuStaat(const MenuStaat&) = delete;
    MenuStaat& operator=(const MenuStaat&) = delete;
};

MenuStaat& menuStaat();

// The scene's body, run once when the app first goes to "scn_menu".
void scnMenu();
// The success handler of every "check": builds the main menu from its answer.
void menuCheckListener(const net::XmlElement& root);
// Builds the menu; only closes the wait clock when it is open already.
void bouwHoofdmenu(bool spelLoopt);
// Removes the menu if it is open.
void killHoofdmenu();

// The success handlers of "doorgaanspel" and "nieuwspel".
void doorgaanSpelListener(const net::XmlElement& root);
void nieuwSpelListener(const net::XmlElement& root);
// Empties the stored login and shows the login menu.
void logUit();

// The pause between "Yes" to the log-out question and the log-out itself.
inline constexpr long long uitlogVertragingMs = 400;
// The music's fade-in when it is first switched on.
inline constexpr long long muziekFadeInMs = 500;

} // namespace sw::client
