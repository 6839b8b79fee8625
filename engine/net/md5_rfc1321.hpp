#pragma once

#include <string>
#include <string_view>

namespace sw::net {

// The MD5 digest of data as 32 lower-case hexadecimal characters, computed as RFC 1321 writes
// it out, with no library: the browser build has no OpenSSL. md5Hex is this in a browser and
// OpenSSL's on the desktop; the tests hold the two to the same digests.
std::string md5HexRfc1321(std::string_view data);

} // namespace sw::net
