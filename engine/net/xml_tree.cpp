#include "net/xml_tree.hpp"

#include <pugixml.hpp>
#include <utility>

namespace sw::net {

const XmlElement* XmlElement::child(std::size_t position) const {
    if (position == 0 || position > children.size()) return nullptr;
    return &children[position - 1];
}

std::string_view XmlElement::childText(std::size_t position) const {
    const XmlElement* found = child(position);
    return found != nullptr ? std::string_view(found->text) : std::string_view();
}

const XmlElement* XmlElement::firstNamed(std::string_view childName) const {
    for (const XmlElement& element : children) {
        if (element.name == childName) return &element;
    }
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::allNamed(std::string_view childName) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& element : children) {
        if (element.name == childName) found.push_back(&element);
    }
    return found;
}

namespace {

std::size_t countElementChildren(const pugi::xml_node& node) {
    std::size_t count = 0;
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() == pugi::node_element) ++count;
    }
    return count;
}

} // namespace

std::optional<XmlElement> parseXml(std::string_view document) {
    pugi::xml_document doc;
    // parse_default keeps CDATA and expands the predefined entities; pugixml never loads
    // external entities, and its parser is iterative, so any input is safe to hand it.
    const pugi::xml_parse_result result =
        doc.load_buffer(document.data(), document.size(), pugi::parse_default);
    if (!result) return std::nullopt;
    if (countElementChildren(doc) != 1) return std::nullopt;

    // Copy the tree without recursion. Each element's children vector is sized once before
    // its entries are queued, so the pointers on the stack stay valid.
    struct Pending {
        pugi::xml_node source;
        XmlElement* target = nullptr;
        std::size_t depth = 0;
    };
    XmlElement root;
    std::vector<Pending> stack;
    stack.push_back({doc.document_element(), &root, 1});
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        if (item.depth > maxXmlDepth) return std::nullopt;

        item.target->name = item.source.name();
        item.target->text = item.source.child_value();
        item.target->children.resize(countElementChildren(item.source));
        std::size_t index = 0;
        for (const pugi::xml_node& c : item.source.children()) {
            if (c.type() != pugi::node_element) continue;
            stack.push_back({c, &item.target->children[index], item.depth + 1});
            ++index;
        }
    }
    return root;
}

} // namespace sw::net
