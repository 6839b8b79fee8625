#include "tourpoort.hpp"

#include "app.hpp"

namespace sw::client {

void zetTourPoort(TourPoort poort) {
    app().state<TourPoort>() = std::move(poort);
}

bool tourLaat(std::string_view bediening, int nummer, bool vrij) {
    const TourPoort& p = app().state<TourPoort>();
    return p.laat ? p.laat(bediening, nummer, vrij) : vrij;
}

void tourMeld(std::string_view gebeurtenis, int nummer) {
    // A copy: the tour may install another gate while it is told.
    const auto meld = app().state<TourPoort>().meld;
    if (meld) meld(gebeurtenis, nummer);
}

} // namespace sw::client
