#include "scn_gamescreen/fight/vechtscherm.hpp"

namespace sw::client {

void showVechtScherm() {}

} // namespace sw::client
