#include "net/random_token.hpp"

#include <array>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace sw::net {

std::string randomToken(std::size_t length) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // 248 = 4 * 62: bytes at or above it are dropped so every character is equally likely.
    constexpr unsigned limit = 4 * alphabet.size();

    std::string token;
    token.reserve(length);
    std::array<unsigned char, 64> buffer{};
    while (token.size() < length) {
        // The system's generator: the kernel's on Linux, crypto.getRandomValues in a browser.
        if (getentropy(buffer.data(), buffer.size()) != 0) {
            throw std::runtime_error("the system's random source failed");
        }
        for (const unsigned char byte : buffer) {
            if (token.size() == length) break;
            if (byte < limit) token.push_back(alphabet[byte % alphabet.size()]);
        }
    }
    return token;
}

} // namespace sw::net
