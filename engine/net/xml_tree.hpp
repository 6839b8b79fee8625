#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::net {

// One element of a server answer: its name, its text and its child elements in document order.
// Attributes, comments and processing instructions are not kept; answers don't use them.
struct XmlElement {
    std::string name;
    // The value of the element's first text or CDATA child; "" when it has none.
    std::string text;
    std::vector<XmlElement> children;

    // The child element at a 1-based position (the status of an answer is child(1));
    // nullptr when there are fewer children.
    const XmlElement* child(std::size_t position) const;
    // The text of child(position), or "" when there is no such child.
    std::string_view childText(std::size_t position) const;
    // The first child element with this name, or nullptr.
    const XmlElement* firstNamed(std::string_view childName) const;
    // Every child element with this name, in document order.
    std::vector<const XmlElement*> allNamed(std::string_view childName) const;
};

// Documents nested deeper than this are refused: they are not answers, and a deep tree
// would make the (recursive) copy and destruction of XmlElement a stack risk.
inline constexpr std::size_t maxXmlDepth = 64;

// Reads a text into its root element. nullopt when the text is not well-formed XML, has no
// root element, has more than one top-level element, or nests deeper than maxXmlDepth.
// Never throws on malformed input (only std::bad_alloc on exhaustion).
std::optional<XmlElement> parseXml(std::string_view document);

} // namespace sw::net
