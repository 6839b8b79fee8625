/*
 * Parses the text as IPv4, then as IPv6, zeroes the host bytes of the binary form and prints the
 * rest back, so different spellings of one network give the same text.
 */
#include "protocol/address_prefix.hpp"

#include <arpa/inet.h>
#include <array>
#include <cstring>

namespace sw::protocol {

std::string addressPrefix(std::string_view address) {
    // inet_pton needs a terminating zero, which a string_view does not promise.
    const std::string text(address);
    std::array<unsigned char, 16> bytes{};
    std::array<char, INET6_ADDRSTRLEN> out{};
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) {
        bytes[3] = 0;
        if (!inet_ntop(AF_INET, bytes.data(), out.data(), out.size())) return text;
        return std::string(out.data()) + "/24";
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) {
        static constexpr unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        // Without this case all mapped clients would share "::/64", since their first eight bytes
        // are zero.
        if (std::memcmp(bytes.data(), mapped, sizeof mapped) == 0) {
            bytes[15] = 0;
            if (!inet_ntop(AF_INET, bytes.data() + 12, out.data(), out.size())) return text;
            return std::string(out.data()) + "/24";
        }
        // Bytes 0 to 7 are the 64 bits kept.
        for (std::size_t i = 8; i < bytes.size(); ++i)
            bytes[i] = 0;
        if (!inet_ntop(AF_INET6, bytes.data(), out.data(), out.size())) return text;
        return std::string(out.data()) + "/64";
    }
    return text;
}

} // namespace sw::protocol
