/*
 * Reads the PROXY line a balancer may send before the first request, and decides which peers may
 * be believed. readProxyLine looks only at the bytes received so far and tells its caller to wait,
 * to go on without a line, or to drop one; clientOf checks the line's six words and gives the
 * source address. TrustedProxies is asked separately: readProxyLine does not consult it, so the
 * caller has to combine the two. Both rest on addressBytes, which gives IPv4 and mapped IPv6
 * addresses one form, so that they compare as equal.
 */
#include "http/proxy_header.hpp"

#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <cstring>

namespace sw::http {

namespace {

// The address as 16 bytes (IPv4 in the first four, also when mapped into IPv6).
std::optional<std::pair<std::array<unsigned char, 16>, bool>> addressBytes(std::string_view text) {
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    for (const char c : text) // inet_pton would stop at a NUL and take what came before it
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.' && c != ':')
            return std::nullopt;
    // The size check above leaves at least one zero after the text, which inet_pton needs as its
    // end.
    char zeroEnded[INET6_ADDRSTRLEN] = {};
    std::memcpy(zeroEnded, text.data(), text.size());
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET, zeroEnded, bytes.data()) == 1) return std::pair{bytes, true};
    if (inet_pton(AF_INET6, zeroEnded, bytes.data()) != 1) return std::nullopt;
    static constexpr unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(bytes.data(), mapped, sizeof mapped) == 0) {
        std::array<unsigned char, 16> v4{};
        std::memcpy(v4.data(), bytes.data() + 12, 4);
        return std::pair{v4, true};
    }
    return std::pair{bytes, false};
}

// Unsigned from_chars takes no sign or blank, and `end` must reach the text's end, so "80x" fails.
// "65536" has five digits and is still refused.
bool port(std::string_view text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && text.size() <= 5 && ec == std::errc() &&
           end == text.data() + text.size() && value <= 65535;
}

// The words of a line split on single spaces (the format allows no other spacing).
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        // Two spaces in a row give an empty word between them, which clientOf accepts in no
        // position.
        const auto space = line.find(' ', start);
        out.push_back(
            line.substr(start, space == std::string_view::npos ? line.npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return out;
}

// The client's address from a line without its CRLF, empty when it names none.
std::string clientOf(std::string_view line) {
    const auto w = words(line);
    if (w.size() != 6 || w[0] != "PROXY" || (w[1] != "TCP4" && w[1] != "TCP6")) return {};
    const auto source = addressBytes(w[2]);
    const auto destination = addressBytes(w[3]);
    if (!source || !destination || !port(w[4]) || !port(w[5])) return {};
    // TCP4 names two dotted IPv4 addresses; TCP6 two IPv6 ones.
    const bool wantV4 = w[1] == "TCP4";
    const bool dotted = w[2].find(':') == std::string_view::npos;
    if (wantV4 != dotted || wantV4 != (w[3].find(':') == std::string_view::npos)) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (source->second) {
        if (!inet_ntop(AF_INET, source->first.data(), text, sizeof text)) return {};
    } else if (!inet_ntop(AF_INET6, source->first.data(), text, sizeof text)) {
        return {};
    }
    return text;
}

} // namespace

bool TrustedProxies::add(std::string_view cidr) {
    const auto slash = cidr.find('/');
    const auto bytes = addressBytes(cidr.substr(0, slash));
    if (!bytes) return false;
    Range range;
    range.bytes = bytes->first;
    range.v4 = bytes->second;
    const int most = range.v4 ? 32 : 128;
    range.bits = most;
    if (slash != std::string_view::npos) {
        const auto digits = cidr.substr(slash + 1);
        int bits = -1;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (digits.empty() || digits.size() > 3 || ec != std::errc() ||
            end != digits.data() + digits.size() || bits < 0 || bits > most)
            return false;
        range.bits = bits;
    }
    ranges_.push_back(range);
    return true;
}

bool TrustedProxies::trusts(std::string_view address) const {
    if (ranges_.empty()) return false;
    const auto bytes = addressBytes(address);
    if (!bytes) return false;
    for (const Range& range : ranges_) {
        if (range.v4 != bytes->second) continue;
        const int whole = range.bits / 8;
        if (std::memcmp(range.bytes.data(), bytes->first.data(), static_cast<std::size_t>(whole)) !=
            0)
            continue;
        const int rest = range.bits % 8;
        // A /128 has no rest, and its `whole` of 16 would index past the bytes.
        if (rest != 0) {
            const auto mask = static_cast<unsigned char>(0xff << (8 - rest));
            if ((range.bytes[static_cast<std::size_t>(whole)] & mask) !=
                (bytes->first[static_cast<std::size_t>(whole)] & mask))
                continue;
        }
        return true;
    }
    return false;
}

ProxyLine readProxyLine(std::string_view bytes) {
    static constexpr std::string_view signature = "PROXY ";
    // "PRO" may still become the signature, and so may no bytes at all; "GET" cannot.
    if (bytes.size() < signature.size())
        return {signature.starts_with(bytes) ? ProxyLine::Kind::incomplete
                                             : ProxyLine::Kind::absent,
                0,
                {}};
    if (!bytes.starts_with(signature)) return {ProxyLine::Kind::absent, 0, {}};
    // The CRLF must end within the first proxyLineMax bytes; while fewer have come, it may still
    // follow.
    const auto end = bytes.substr(0, proxyLineMax).find("\r\n");
    if (end == std::string_view::npos)
        return {bytes.size() < proxyLineMax ? ProxyLine::Kind::incomplete : ProxyLine::Kind::absent,
                0,
                {}};
    // The length counts the CRLF. A malformed line is `read` too, with an empty client, so it is
    // dropped all the same.
    return {ProxyLine::Kind::read, end + 2, clientOf(bytes.substr(0, end))};
}

} // namespace sw::http
