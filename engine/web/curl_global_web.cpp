#include "net/curl_global.hpp"

namespace sw::net {

// The browser's fetch() needs no set-up of the process; the type stays so that the app builds
// its network the same way on every side.
CurlGlobal::CurlGlobal() = default;
CurlGlobal::~CurlGlobal() = default;

} // namespace sw::net
