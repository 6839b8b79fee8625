/*
 * Splits the body at "&" and "=" before decoding, so an encoded "%26" or "%3D" ends up inside a
 * name or value instead of dividing it.
 */
#include "protocol/form.hpp"

namespace sw::protocol {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    // Most names and values have nothing to decode.
    std::size_t plain = text.find_first_of(plusIsSpace ? "%+" : "%");
    if (plain == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    out.append(text.substr(0, plain));
    for (std::size_t i = plain; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: for "%4", i + 2 and the size are both 2, so it
            // is refused before text[i + 2] is read.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // One byte per escape: "%C3" gives 12 * 16 + 3 = 195.
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<Fields> parseForm(std::string_view body) {
    Fields fields;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        // Without the npos case, amp + 1 would wrap to 0 and the loop would never end.
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        auto name = percentDecode(pair.substr(0, eq));
        auto value =
            percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        // Names are compared decoded, so "a=1&%61=2" counts as a duplicate.
        if (!fields.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
    }
    return fields;
}

// The view points into `fields`, so it must not outlive that entry.
std::string_view field(const Fields& fields, std::string_view name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string_view() : std::string_view(it->second);
}

} // namespace sw::protocol
