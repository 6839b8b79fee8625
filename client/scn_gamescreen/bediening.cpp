/*
 * Answers from the App's shared flag whether game controls may act.
 */
#include "scn_gamescreen/bediening.hpp"

#include "app.hpp"

namespace sw::client {

bool actiesMogelijk() {
    return app().hoofd.actiesMogelijk;
}

} // namespace sw::client
