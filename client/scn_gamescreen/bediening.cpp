#include "scn_gamescreen/bediening.hpp"

#include "app.hpp"

namespace sw::client {

bool actiesMogelijk() {
    return app().hoofd.actiesMogelijk;
}

bool opIntroStap(int stap) {
    return app().hoofd.introStap == stap;
}

} // namespace sw::client
