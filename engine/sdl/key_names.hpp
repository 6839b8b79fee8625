#pragma once

#include <string>

namespace sw {

// The engine's name of an SDL key code: Escape and Android's back key are "back", the volume
// keys "volumeUp" and "volumeDown"; other keys keep SDL's name ("Return", "A", "F1"). "" for a
// key SDL has no name for.
std::string keyName(int sdlKeycode);

} // namespace sw
