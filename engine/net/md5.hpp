#pragma once

#include <string>
#include <string_view>

namespace sw::net {

// The MD5 digest of data as 32 lower-case hexadecimal characters (OpenSSL EVP).
// MD5 is here only because the login protocol is built on it; never use it for new secrets.
// Throws std::runtime_error if OpenSSL cannot compute it (e.g. MD5 disabled by policy).
std::string md5Hex(std::string_view data);

} // namespace sw::net
