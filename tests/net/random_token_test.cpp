/*
 * Checks the length, alphabet and variety of random tokens; the output cannot be predicted, so
 * only its properties are tested.
 */
#include "net/random_token.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using sw::net::randomToken;

TEST(RandomTokenTest, HasTheLengthAndOnlyLettersAndDigits) {
    // Length 0 is valid and gives an empty token.
    for (const std::size_t length : {0u, 1u, 16u, 32u, 1000u}) {
        const std::string token = randomToken(length);
        ASSERT_EQ(token.size(), length);
        for (const char c : token) {
            // Plain ranges, because isalnum depends on the locale.
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                << "unexpected character " << static_cast<int>(c);
        }
    }
}

TEST(RandomTokenTest, TokensDifferAndUseTheWholeAlphabet) {
    std::set<std::string> tokens;
    for (int i = 0; i < 100; ++i)
        tokens.insert(randomToken(16));
    // The set drops duplicates, so 100 entries mean that no token came twice.
    EXPECT_EQ(tokens.size(), 100u);

    // 6200 draws from 62 characters: missing one is a ~1e-43 chance, so a gap means a bug.
    const std::string many = randomToken(6200);
    const std::set<char> seen(many.begin(), many.end());
    EXPECT_EQ(seen.size(), 62u);
}

} // namespace
