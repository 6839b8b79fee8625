#pragma once

// Numbers as the server writes them in its answers.

#include "net/xml_tree.hpp"

#include <optional>
#include <string_view>

namespace sw::client {

// A whole number as the server writes it ("-12", "0500"); nothing when it is not one or does
// not fit.
std::optional<long long> leesGetal(std::string_view tekst);
// The number of a named child element, if it has one.
std::optional<long long> leesGetal(const net::XmlElement& root, std::string_view naam);

} // namespace sw::client
