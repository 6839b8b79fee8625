#include "net/md5.hpp"
#include "net/md5_rfc1321.hpp"

namespace sw::net {

// A browser build has no OpenSSL; the digest is the same.
std::string md5Hex(std::string_view data) {
    return md5HexRfc1321(data);
}

} // namespace sw::net
