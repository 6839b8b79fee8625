#pragma once

// The guided tour. This file stands in for the tutorial until it is built.

namespace sw::client {

// Ends a running tutorial at once: its overlay, pointers and timers go.
void stopIntro();

} // namespace sw::client
