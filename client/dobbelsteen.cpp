/*
 * Rolls with the test's worp if set, else draws from bron, which persists between calls.
 */
#include "dobbelsteen.hpp"

#include "app.hpp"

#include <algorithm>

namespace sw::client {

int gooiDobbelsteen() {
    Dobbelsteen& d = app().state<Dobbelsteen>();
    if (d.worp) return std::clamp(d.worp(), 1, 100);
    return std::uniform_int_distribution<int>(1, 100)(d.bron);
}

} // namespace sw::client
