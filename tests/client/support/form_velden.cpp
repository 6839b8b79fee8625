/*
 * Splits a form body at '&' and at the first '=' of a pair, then decodes the percent escapes of
 * name and value. Splitting comes first, so an escaped '&' or '=' inside a value stays part of it.
 * Malformed escapes throw std::invalid_argument.
 */
#include "form_velden.hpp"

#include <cctype>
#include <stdexcept>

namespace sw::client::testing {

namespace {

int hexWaarde(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("bad percent escape");
}

std::string decodeer(std::string_view tekst) {
    std::string uit;
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        if (tekst[i] == '%') {
            // Both digits must be present: "%41" gives 4 * 16 + 1 = 65, an 'A', while "%4" throws.
            if (i + 2 >= tekst.size()) throw std::invalid_argument("cut-off percent escape");
            uit.push_back(
                static_cast<char>(hexWaarde(tekst[i + 1]) * 16 + hexWaarde(tekst[i + 2])));
            i += 2;
        } else {
            uit.push_back(tekst[i]);
        }
    }
    return uit;
}

} // namespace

std::map<std::string, std::string> leesFormulier(std::string_view body) {
    std::map<std::string, std::string> velden;
    std::size_t begin = 0;
    while (begin < body.size()) {
        std::size_t eind = body.find('&', begin);
        if (eind == std::string_view::npos) eind = body.size();
        const std::string_view paar = body.substr(begin, eind - begin);
        const std::size_t is = paar.find('=');
        const std::string naam = decodeer(paar.substr(0, is));
        const std::string waarde =
            is == std::string_view::npos ? "" : decodeer(paar.substr(is + 1));
        // emplace keeps the first value and reports the clash, upon which the marker replaces it;
        // further repeats leave the marker.
        if (!velden.emplace(naam, waarde).second) velden[naam] = "<dubbel>";
        begin = eind + 1;
    }
    return velden;
}

} // namespace sw::client::testing
