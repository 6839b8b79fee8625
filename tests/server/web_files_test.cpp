// The web client's files (web_files.*): the pure rules, each pinned by a table. The same
// rules against the real server: web_test.cpp.

#include "http/web_files.hpp"

#include <gtest/gtest.h>

namespace {

using namespace sw::http;

// The query is cut off first, so the ".." in "?v=abc&x=.." does no harm. The rest is decoded once
// and then split at "/", which is why "%2F" separates folders and "%252e" ends as the plain text
// "%2e". A segment that is empty or begins with a dot yields nullopt, as do a backslash, a NUL, a
// broken escape and a target that does not start with "/". Dots inside a name, as in "a..b", are
// allowed.
TEST(WebFilesTest, TargetsMapToRelativePathsOrNothing) {
    struct Case {
        std::string target;
        std::optional<std::string> path;
    };
    const std::vector<Case> cases{
        {"/", "index.html"},
        {"/?v=1", "index.html"},
        {"/index.html", "index.html"},
        {"/app.wasm?v=abc&x=..", "app.wasm"},
        {"/sub/page.txt", "sub/page.txt"},
        {"/a%20b.txt", "a b.txt"},
        {"/%C3%A9.png", "\xc3\xa9.png"},
        {"/sub%2Fpage.txt", "sub/page.txt"}, // an escaped '/' splits like a plain one
        {"/%252e%252e/x", "%2e%2e/x"},       // decoded once only
        {"/a..b", "a..b"},
        {"", std::nullopt},
        {"index.html", std::nullopt},
        {"http://host/index.html", std::nullopt},
        {"/..", std::nullopt},
        {"/../secret", std::nullopt},
        {"/sub/../../secret", std::nullopt},
        {"/%2e%2e/secret", std::nullopt},
        {"/%2E%2e/secret", std::nullopt},
        {"/.%2e/secret", std::nullopt},
        {"/sub%2f..%2f..%2fsecret", std::nullopt},
        {"/./index.html", std::nullopt},
        {"/.hidden", std::nullopt},
        {"/sub/.git/config", std::nullopt},
        {"//etc/passwd", std::nullopt},
        {"/sub//page.txt", std::nullopt},
        {"/sub/", std::nullopt},
        {"/sub\\..\\secret", std::nullopt},
        {"/sub%5c..%5csecret", std::nullopt},
        {"/index.html%00.txt", std::nullopt},
        {"/%zz", std::nullopt},
        {"/%4", std::nullopt},
        {"/%", std::nullopt},
    };
    // Both sides are optionals, so a refused target must give nullopt and not an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(webFilePath(c.target), c.path) << c.target;
}

// Only the last extension of the last segment counts, in either case: "app.js.gz" goes by "gz",
// and the dot in "dir.js/file" belongs to a folder. An unknown or absent extension falls back to
// application/octet-stream.
TEST(WebFilesTest, ContentTypesByExtension) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"index.html", "text/html; charset=utf-8"},
        {"a/app.js", "text/javascript; charset=utf-8"},
        {"app.wasm", "application/wasm"},
        {"app.data", "application/octet-stream"},
        {"s.css", "text/css; charset=utf-8"},
        {"i.png", "image/png"},
        {"i.SVG", "image/svg+xml"},
        {"favicon.ico", "image/x-icon"},
        {"x.json", "application/json"},
        {"app.webmanifest", "application/manifest+json"},
        {"r.txt", "text/plain; charset=utf-8"},
        {"m.mp3", "audio/mpeg"},
        {"m.ogg", "audio/ogg"},
        {"f.ttf", "font/ttf"},
        {"app.js.gz", "application/octet-stream"},
        {"app.wasm.br", "application/octet-stream"},
        {"README", "application/octet-stream"},
        {"dir.js/file", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(webContentType(path), type) << path;
}

// An entry that names a coding outranks "*" wherever it stands: "*, br;q=0" leaves gzip only, and
// "gzip;q=0, *" leaves br only. A weight of zero or one that cannot be read turns the coding down,
// while a parameter other than q is passed over. An empty header accepts neither form.
TEST(WebFilesTest, AcceptEncodingWeights) {
    struct Case {
        std::string header;
        bool br, gzip;
    };
    const std::vector<Case> cases{
        {"", false, false},
        {"gzip, deflate, br", true, true},
        {"gzip", false, true},
        {"x-gzip", false, true},
        {"BR;Q=1.000", true, false},
        {"br;q=0, gzip", false, true},
        {"br;q=0.0, gzip;q=0.000", false, false},
        {"br;q=0.001", true, false},
        {"br ; q=0.5 , gzip ; q=0", true, false},
        {"*", true, true},
        {"*;q=0", false, false},
        {"*, br;q=0", false, true},
        {"gzip;q=0, *", true, false},
        {"identity", false, false},
        {"br;q=1.5, gzip;q=2", false, false}, // weights past 1 are no weights
        {"br;q=abc", false, false},
        {"br;level=5", true, false},
    };
    for (const auto& c : cases) {
        const auto accepted = acceptedEncodings(c.header);
        EXPECT_EQ(accepted.br, c.br) << c.header;
        EXPECT_EQ(accepted.gzip, c.gzip) << c.header;
    }
}

// A tag is the size and the write time in hex, plus the name of the encoding if there is one:
// 1500000 is 16e360. The exact strings are pinned here, so a change of format fails this test.
TEST(WebFilesTest, ETagsVersionsAndWriteTimes) {
    const std::string plain = webETag(1500000, 1700000000123456789, "");
    const std::string br = webETag(1500000, 1700000000123456789, "br");
    EXPECT_EQ(plain, "\"16e360-17979cfe3d85cd15\"");
    EXPECT_EQ(br, "\"16e360-17979cfe3d85cd15-br\"");
    // A difference of one in either number must already change the tag, or a browser could keep an
    // outdated file.
    EXPECT_NE(webETag(1500001, 1700000000123456789, ""), plain);
    EXPECT_NE(webETag(1500000, 1700000000123456790, ""), plain);
    struct Match {
        std::string header;
        bool matches;
    };
    // The header is a comma-separated list in which a "W/" prefix is ignored. An entry must
    // otherwise equal the whole tag, quotes included, so the tag without its closing quote does
    // not match, nor does the tag of the br form.
    const std::vector<Match> matches{
        {"", false},
        {"*", true},
        {plain, true},
        {"W/" + plain, true},
        {"\"x\", " + plain, true},
        {"\"x\",W/" + plain + " ,\"y\"", true},
        {br, false},
        {"\"x\"", false},
        {plain.substr(0, plain.size() - 1), false},
        {"garbage " + plain, false},
    };
    for (const auto& m : matches)
        EXPECT_EQ(etagMatches(m.header, plain), m.matches) << m.header;

    // The parameter must be called exactly "v" and have a value, but it may stand anywhere in the
    // query.
    EXPECT_TRUE(hasVersionQuery("/app.js?v=abc"));
    EXPECT_TRUE(hasVersionQuery("/app.js?x=1&v=abc"));
    EXPECT_FALSE(hasVersionQuery("/app.js"));
    EXPECT_FALSE(hasVersionQuery("/app.js?v="));
    EXPECT_FALSE(hasVersionQuery("/app.js?vv=abc"));

    using std::chrono::milliseconds;
    // One base timeout, plus another for each 256 KiB begun: 1 byte and 262144 bytes both give 20
    // s, and 3,000,000 bytes are 11.4 blocks, counted as 12, so 13 times 10 s.
    EXPECT_EQ(webWriteTimeout(milliseconds(10'000), 0), milliseconds(10'000));
    EXPECT_EQ(webWriteTimeout(milliseconds(10'000), 1), milliseconds(20'000));
    EXPECT_EQ(webWriteTimeout(milliseconds(10'000), 256 * 1024), milliseconds(20'000));
    EXPECT_EQ(webWriteTimeout(milliseconds(10'000), 3'000'000), milliseconds(130'000));
}

} // namespace
