#pragma once

#include <cstddef>
#include <string>

namespace sw::net {

// A random text of `length` letters and digits (A-Z, a-z, 0-9), drawn from the system's
// cryptographic generator (getentropy) without modulo bias. Used for request ids that let the
// server recognise a retried request. Throws std::runtime_error if the generator fails.
std::string randomToken(std::size_t length);

} // namespace sw::net
