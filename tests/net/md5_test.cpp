#include "net/md5.hpp"
#include "net/md5_rfc1321.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct DigestCase {
    std::string input;
    std::string hex;
};

// Prints only the input, quoted and escaped, to identify the failing row.
void PrintTo(const DigestCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.input);
}

class Md5Test : public testing::TestWithParam<DigestCase> {};

// md5Hex is OpenSSL's here and the library-free one in a browser: both must give the vectors.
TEST_P(Md5Test, MatchesKnownDigest) {
    EXPECT_EQ(sw::net::md5Hex(GetParam().input), GetParam().hex);
    EXPECT_EQ(sw::net::md5HexRfc1321(GetParam().input), GetParam().hex);
}

// Vectors from RFC 1321's test suite.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5Test,
    testing::Values(DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                    DigestCase{"a", "0cc175b9c0f1b6a831c399e269772661"},
                    DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                    DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                    DigestCase{
                        "12345678901234567890123456789012345678901234567890123456789012345678"
                        "901234567890",
                        "57edf4a22be3c955ac49da2e2107b67a"}));

// The strings are built with an explicit length or count, since a plain literal would end at its
// first NUL. The digest of a single NUL also shows that such input is not treated as empty.
TEST(Md5BytesTest, HashesEmbeddedNulBytes) {
    // Differs from the digest of "a": the whole view is hashed, not a C string.
    EXPECT_NE(sw::net::md5Hex(std::string("a\0b", 3)), sw::net::md5Hex("a"));
    EXPECT_EQ(sw::net::md5Hex(std::string(1, '\0')), "93b885adfe0da089cdf634904fd59f71");
}

// Every length around the block and padding edges (55, 56, 63, 64 bytes...), with every byte
// value, against OpenSSL's digest.
TEST(Md5BytesTest, TheLibraryFreeDigestAgreesWithOpenSslAtEveryLength) {
    std::string data;
    for (int n = 0; n < 300; ++n) {
        ASSERT_EQ(sw::net::md5HexRfc1321(data), sw::net::md5Hex(data)) << n << " bytes";
        data.push_back(static_cast<char>((n * 37 + 11) & 0xFF));
    }
}

} // namespace
