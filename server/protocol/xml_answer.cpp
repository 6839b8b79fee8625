/*
 * Builds the XML answer by appending to a single string: the header opens the root, the status
 * comes next, then each element is written recursively with its text before its children. All text
 * passes through appendEscaped, which relies on utf8Length to tell whole characters from stray
 * bytes, and element names go through appendName.
 */
#include "protocol/xml_answer.hpp"

namespace sw::protocol {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before its missing bytes would be
    // read.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF decode to 0x2F, below the least value 0x80 for two bytes, so they are
    // refused. U+FFFE and U+FFFF are well-formed UTF-8 but XML 1.0 does not allow them.
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
        code == 0xFFFE || code == 0xFFFF)
        return 0;
    return length;
}

// Digits, "-" and "." may not start an XML name, hence `first`.
bool nameChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

// Element names come from the rules' fixed words; anything else is made safe.
void appendName(std::string& out, std::string_view name) {
    // An empty name would give "<>", which is not XML.
    if (name.empty()) {
        out += '_';
        return;
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        out += nameChar(name[i], i == 0) ? name[i] : '_';
}

// The text with the five markup characters escaped, control characters dropped and
// invalid UTF-8 replaced, appended to `out`.
void appendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t length = utf8Length(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte only, so a valid character right after a bad byte is kept; a
            // refused three-byte sequence becomes three replacement characters.
            ++i;
            continue;
        }
        // Multi-byte characters are copied whole, since none of their bytes can be markup. Below
        // this point `c` is plain ASCII.
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
            // allows.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
        ++i;
    }
}

// The name goes through appendName for both tags, so a changed name still matches: "2x" opens and
// closes as "_x".
void writeElement(std::string& out, const sw::game::Element& element) {
    out += '<';
    appendName(out, element.name);
    out += '>';
    appendEscaped(out, element.text);
    for (const auto& child : element.children)
        writeElement(out, child);
    out += "</";
    appendName(out, element.name);
    out += '>';
}

// Leaves <antwoord> open; writeAnswer must append the closing tag.
constexpr std::string_view header = R"(<?xml version="1.0" encoding="UTF-8"?><antwoord>)";

} // namespace

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::string writeAnswer(const sw::game::Answer& answer) {
    std::string out;
    out.reserve(1024);
    out += header;
    out += "<status>";
    appendEscaped(out, answer.status);
    out += "</status>";
    for (const auto& element : answer.elements)
        writeElement(out, element);
    out += "</antwoord>";
    return out;
}

// Goes through writeAnswer with no elements, so a bare status gets the same header and escaping.
std::string writeStatus(std::string_view status) {
    sw::game::Answer answer;
    answer.status = std::string(status);
    return writeAnswer(answer);
}

} // namespace sw::protocol
