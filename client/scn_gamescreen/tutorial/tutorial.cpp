/*
 * Gives stopIntro an empty body, so calling it changes nothing.
 */
#include "scn_gamescreen/tutorial/tutorial.hpp"

namespace sw::client {

void stopIntro() {}

} // namespace sw::client
