#pragma once

// Reads a posted form body back into its fields, percent-decoding names and values, so a
// test can compare what the game sent.

#include <map>
#include <string>
#include <string_view>

namespace sw::client::testing {

// Field name to value. A name that occurs twice makes the result hold "<dubbel>".
std::map<std::string, std::string> leesFormulier(std::string_view body);

} // namespace sw::client::testing
