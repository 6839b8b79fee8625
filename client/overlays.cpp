#include "overlays.hpp"

#include "app.hpp"

#include <algorithm>

namespace sw::client {

namespace {

OverlayStaat& staat() {
    return app().state<OverlayStaat>();
}

} // namespace

void overlayOpen(std::string_view naam, std::function<void()> sluit) {
    overlayDicht(naam);
    staat().open.emplace_back(std::string(naam), std::move(sluit));
}

void overlayDicht(std::string_view naam) {
    std::erase_if(staat().open, [naam](const auto& o) { return o.first == naam; });
}

bool overlayIsOpen(std::string_view naam) {
    const auto& open = staat().open;
    return std::any_of(open.begin(), open.end(), [naam](const auto& o) { return o.first == naam; });
}

void sluitOverlays() {
    // Each close runs on a list that no longer holds it, so it may register or sign off
    // freely; what it leaves open is closed in the next round.
    // A close that keeps reopening itself cannot hold the back key for ever.
    for (int ronde = 0; ronde < 64 && !staat().open.empty(); ++ronde) {
        auto [naam, sluit] = std::move(staat().open.back());
        staat().open.pop_back();
        if (sluit) sluit();
    }
}

} // namespace sw::client
