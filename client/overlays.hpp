#pragma once

// The overlays that are open over the game screen, each with how it closes. An overlay
// registers when it opens and signs off when it closes; the back key closes whatever is
// open, newest first, without knowing the screens themselves.
//
//     overlayOpen("numpad", [] { killNumpad(); });
//     ...
//     overlayDicht("numpad");

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw::client {

struct OverlayStaat {
    std::vector<std::pair<std::string, std::function<void()>>> open;
};

// Registers an open overlay; a second registration under the same name replaces the first.
void overlayOpen(std::string_view naam, std::function<void()> sluit);
// The overlay has closed (its own close does this); unknown names are ignored.
void overlayDicht(std::string_view naam);
bool overlayIsOpen(std::string_view naam);
// Closes every open overlay, newest first. Each close may sign off itself or others.
void sluitOverlays();

} // namespace sw::client
