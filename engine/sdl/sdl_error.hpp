#pragma once

#include <stdexcept>
#include <string>

namespace sw {

// SDL (or one of its libraries) failed to start or to do something the run cannot go without.
class SdlError : public std::runtime_error {
  public:
    explicit SdlError(const std::string& what) : std::runtime_error(what) {}
};

// Throws SdlError("<what>: <SDL_GetError()>").
[[noreturn]] void throwSdlError(const std::string& what);

// SDL's last error text ("" when there is none).
std::string sdlErrorText();

} // namespace sw
