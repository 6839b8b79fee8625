#pragma once

#include <string>
#include <string_view>

namespace sw::net {

// Percent-encodes a form name or value: letters, digits and "-._~" stay as they are,
// every other byte becomes %XX with upper-case hex (a space is %20, never "+").
std::string formEncode(std::string_view value);

// Appends "name=value" (both encoded) to body, with a leading "&" when body is not empty.
void appendFormField(std::string& body, std::string_view name, std::string_view value);

// Joins the fields of any range of (name, value) pairs -- a std::map, a vector of pairs --
// into an application/x-www-form-urlencoded body, in the range's order.
template <class Fields> std::string formBody(const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        appendFormField(body, name, value);
    }
    return body;
}

} // namespace sw::net
