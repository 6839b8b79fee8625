/*
 * Fetches the shared game state from the app and reads from it whether a fight runs.
 */
#include "scn_gamescreen/spel.hpp"

#include "app.hpp"

namespace sw::client {

SpelStaat& spelStaat() {
    return app().state<SpelStaat>();
}

bool gevechtLoopt() {
    const SpelStaat& s = spelStaat();
    return !s.inGevechtMetNaam.empty() || s.inGevechtMetPolitie > 0;
}

} // namespace sw::client
