#include "scn_gamescreen/tutorial/stappen.hpp"

namespace sw::client {

// The tour's stages come with the tour itself; until then no step is ever open.
void introStapD() {}
void introStapG() {}
void introStapH() {}
void introStapI() {}
void introStapJ() {}
void introStapL() {}
void introStapQ() {}
void introStapR() {}
void introStapT() {}

} // namespace sw::client
