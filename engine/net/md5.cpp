/*
 * Hashes a buffer with one EVP_Digest call and spells the digest out in hexadecimal.
 */
#include "net/md5.hpp"

#include <array>
#include <openssl/evp.h>
#include <stdexcept>

namespace sw::net {

std::string md5Hex(std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &digestLength, EVP_md5(), nullptr) !=
            1 ||
        digestLength != 16) {
        throw std::runtime_error("MD5 digest failed");
    }
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digestLength);
    for (unsigned int i = 0; i < digestLength; ++i) {
        // High half first, leading zeros kept: byte 0x0F gives "0" then "f", so 16 bytes always
        // give 32 characters.
        hex.push_back(hexDigits[digest[i] >> 4]);
        hex.push_back(hexDigits[digest[i] & 0x0F]);
    }
    return hex;
}

} // namespace sw::net
