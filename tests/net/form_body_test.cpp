/*
 * Checks how text is percent-encoded and how name and value pairs become one form body. A table
 * feeds single strings to formEncode, and the formBody tests then show that names and values both
 * go through that encoding, joined in the order of the range they come from.
 */
#include "net/form_body.hpp"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using sw::net::formBody;
using sw::net::formEncode;

struct EncodeCase {
    std::string input;
    std::string expected;
};

// GoogleTest finds this by argument type and uses it in failure messages; PrintToString escapes
// the NUL and the non-ASCII bytes.
void PrintTo(const EncodeCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.input);
}

class FormEncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(FormEncodeTest, EncodesAsForms) {
    EXPECT_EQ(formEncode(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FormEncodeTest,
                         testing::Values(EncodeCase{"", ""}, EncodeCase{"AZaz09-._~", "AZaz09-._~"},
                                         EncodeCase{"jan de vries", "jan%20de%20vries"},
                                         EncodeCase{"a&b=c", "a%26b%3Dc"},
                                         EncodeCase{"100%", "100%25"}, EncodeCase{"1+1", "1%2B1"},
                                         EncodeCase{"caf\xC3\xA9", "caf%C3%A9"},
                                         EncodeCase{"/?#\n", "%2F%3F%23%0A"},
                                         EncodeCase{std::string("a\0b", 3), "a%00b"},
                                         EncodeCase{"\xFF", "%FF"}));

TEST(FormBodyTest, JoinsEncodedPairsInOrder) {
    // An empty value keeps its "pass=", and the "&" in the last name is encoded so that it cannot
    // split the pair.
    const std::vector<std::pair<std::string, std::string>> fields{
        {"actie", "login"}, {"name", "jan de vries"}, {"pass", ""}, {"a&b", "x=y"}};
    EXPECT_EQ(formBody(fields), "actie=login&name=jan%20de%20vries&pass=&a%26b=x%3Dy");
}

TEST(FormBodyTest, TakesAMapAndAnEmptyRange) {
    // A map iterates in key order, so actie comes out first although versie is listed first.
    const std::map<std::string, std::string> fields{{"versie", "1.13"}, {"actie", "check"}};
    EXPECT_EQ(formBody(fields), "actie=check&versie=1.13");
    EXPECT_EQ(formBody(std::map<std::string, std::string>{}), "");
}

} // namespace
