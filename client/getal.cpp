/*
 * Parses whole numbers from text; the XML overload picks an element and hands its text to the
 * first.
 */
#include "getal.hpp"

#include <charconv>

namespace sw::client {

std::optional<long long> leesGetal(std::string_view tekst) {
    // std::from_chars accepts a minus but no plus.
    if (!tekst.empty() && tekst.front() == '+') tekst.remove_prefix(1);
    long long getal = 0;
    const char* eind = tekst.data() + tekst.size();
    const auto [rest, fout] = std::from_chars(tekst.data(), eind, getal);
    // Leftover characters fail too: "12a" gives nothing, not 12.
    if (tekst.empty() || fout != std::errc() || rest != eind) return std::nullopt;
    return getal;
}

std::optional<long long> leesGetal(const net::XmlElement& root, std::string_view naam) {
    // An element that occurs twice counts with its last value.
    const auto alle = root.allNamed(naam);
    if (alle.empty()) return std::nullopt;
    return leesGetal(alle.back()->text);
}

} // namespace sw::client
