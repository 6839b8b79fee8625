/*
 * Percent-encodes bytes for form bodies: formEncode() returns a new string, while
 * appendFormField() extends a body in place, and both go through appendEncoded().
 */
#include "net/form_body.hpp"

namespace sw::net {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, std::string_view value) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (const char ch : value) {
        // Unsigned, because a negative char would make c >> 4 a negative index into hexDigits.
        // Byte 0xE9 splits into 14 and 9 and becomes %E9.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hexDigits[c >> 4]);
            out.push_back(hexDigits[c & 0x0F]);
        }
    }
}

} // namespace

std::string formEncode(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    appendEncoded(out, value);
    return out;
}

void appendFormField(std::string& body, std::string_view name, std::string_view value) {
    if (!body.empty()) body.push_back('&');
    appendEncoded(body, name);
    body.push_back('=');
    appendEncoded(body, value);
}

} // namespace sw::net
