#pragma once

// The numeric keypad. This file stands in for the keypad until it is built.

namespace sw::client {

// Closes the keypad; does nothing while it is closed.
void killNumpad();

} // namespace sw::client
