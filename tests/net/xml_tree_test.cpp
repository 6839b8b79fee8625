/*
 * Checks how XML text becomes a tree of elements and which input is refused. parseXml gives an
 * optional root, empty on refusal, and the tests walk down from it by position or by name. The
 * last test pins the nesting limit from both sides.
 */
#include "net/xml_tree.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using sw::net::parseXml;
using sw::net::XmlElement;

TEST(ParseXmlTest, ReadsChildrenByPositionAndName) {
    const auto root = parseXml(R"(<?xml version="1.0"?>
<antwoord>
  <status>ok</status>
  <geld>1500</geld>
  <!-- comments and attributes are skipped -->
  <drug nr="1">12</drug>
  <leeg/>
  <drug>34</drug>
</antwoord>)");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->name, "antwoord");
    // The line breaks and indentation between the children do not count as text.
    EXPECT_EQ(root->text, "");
    ASSERT_EQ(root->children.size(), 5u);

    ASSERT_NE(root->child(1), nullptr);
    EXPECT_EQ(root->child(1)->name, "status");
    EXPECT_EQ(root->childText(1), "ok");
    EXPECT_EQ(root->childText(2), "1500");
    EXPECT_EQ(root->child(3)->text, "12");
    EXPECT_EQ(root->child(4)->name, "leeg");
    EXPECT_EQ(root->childText(4), "");
    // Positions run from 1 to 5 here, so 0 and 6 are both outside. childText gives an empty string
    // there, just as it does for the empty leeg element; only child() tells the two apart.
    EXPECT_EQ(root->child(0), nullptr);
    EXPECT_EQ(root->child(6), nullptr);
    EXPECT_EQ(root->childText(6), "");

    ASSERT_NE(root->firstNamed("geld"), nullptr);
    EXPECT_EQ(root->firstNamed("geld")->text, "1500");
    EXPECT_EQ(root->firstNamed("bank"), nullptr);
    const auto drugs = root->allNamed("drug");
    ASSERT_EQ(drugs.size(), 2u);
    EXPECT_EQ(drugs[0]->text, "12");
    EXPECT_EQ(drugs[1]->text, "34");
    EXPECT_TRUE(root->allNamed("bank").empty());
}

TEST(ParseXmlTest, TextIsTheFirstTextOrCdataChild) {
    const auto root =
        parseXml("<a><b><![CDATA[x < y & z]]></b><c>R&amp;D<d/>tail</c><e><f>in</f></e></a>");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->childText(1), "x < y & z");
    // The entity is decoded, and the text ends at the d element: "tail" is a later text node and
    // is left out.
    EXPECT_EQ(root->childText(2), "R&D");
    ASSERT_EQ(root->child(2)->children.size(), 1u);
    EXPECT_EQ(root->child(2)->child(1)->name, "d");
    EXPECT_EQ(root->childText(3), "");
    EXPECT_EQ(root->child(3)->childText(1), "in");
}

TEST(ParseXmlTest, RefusesWhatIsNotOneXmlDocument) {
    // Covers input without a root, with two roots, with unclosed or mismatched tags and with bytes
    // that are not valid UTF-8.
    for (const char* text :
         {"", "   ", "Internal Server Error", "<html><body><br></body></html>", "<a><b></a>", "<a>",
          "<a/><b/>", "<!-- only a comment -->", "<?xml version=\"1.0\"?>", "<a>\xFF\xFE</b>"}) {
        EXPECT_FALSE(parseXml(text).has_value()) << "accepted: " << text;
    }
}

// Builds depth elements inside each other: nested(2) is "<n><n>deep</n></n>".
std::string nested(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += "<n>";
    text += "deep";
    for (std::size_t i = 0; i < depth; ++i)
        text += "</n>";
    return text;
}

TEST(ParseXmlTest, AcceptsNestingUpToTheLimitAndRefusesDeeper) {
    const auto atLimit = parseXml(nested(sw::net::maxXmlDepth));
    ASSERT_TRUE(atLimit.has_value());
    const XmlElement* element = &*atLimit;
    // The root is level 1 already, so one step fewer than the limit reaches the innermost element.
    for (std::size_t level = 1; level < sw::net::maxXmlDepth; ++level) {
        ASSERT_NE(element->child(1), nullptr) << "at level " << level;
        element = element->child(1);
    }
    EXPECT_EQ(element->text, "deep");
    EXPECT_TRUE(element->children.empty());

    EXPECT_FALSE(parseXml(nested(sw::net::maxXmlDepth + 1)).has_value());
    // A hostile depth must be refused, not overflow the stack.
    EXPECT_FALSE(parseXml(nested(200'000)).has_value());
}

} // namespace
