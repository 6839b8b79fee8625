// The server's pure parts: the form parser, the command line, answers and credentials.

#include "http/command_line.hpp"
#include "http/metrics.hpp"
#include "http/proxy_header.hpp"
#include "http/scores_page.hpp"
#include "protocol/address_prefix.hpp"
#include "protocol/credentials.hpp"
#include "protocol/form.hpp"
#include "protocol/xml_answer.hpp"

#include <gtest/gtest.h>
#include <set>
#include <sodium.h>
#include <thread>

namespace {

using sw::protocol::Fields;
using sw::protocol::parseForm;

// The same two pairs in opposite order must give equal Fields, so the order in the body may not
// show in the result. The body is split before it is decoded: "x=%26%3D%25%2b" stays one pair with
// the value "&=%+", and in "a=1=2" the first "=" ends the name.
TEST(FormTest, DecodesPairsInAnyOrder) {
    struct Case {
        const char* body;
        Fields fields;
    };
    const Case cases[] = {
        {"", {}},
        {"actie=check&versie=1.13", {{"actie", "check"}, {"versie", "1.13"}}},
        {"versie=1.13&actie=check", {{"actie", "check"}, {"versie", "1.13"}}},
        // The client encodes everything but letters, digits and "-._~".
        {"name=Piet%20de%20Boer&pass=ab", {{"name", "Piet de Boer"}, {"pass", "ab"}}},
        {"name=Piet+de+Boer", {{"name", "Piet de Boer"}}},
        {"x=%26%3D%25%2b", {{"x", "&=%+"}}},
        {"x=%c3%a9", {{"x", "\xc3\xa9"}}},
        // An empty value, a name without "=", empty pairs.
        {"currentscreen=&a=1", {{"a", "1"}, {"currentscreen", ""}}},
        {"flag&&a=1&", {{"a", "1"}, {"flag", ""}}},
        {"a=1=2", {{"a", "1=2"}}},
        {"%61=b", {{"a", "b"}}},
    };
    for (const auto& c : cases) {
        const auto fields = parseForm(c.body);
        // The assertion has to come before the dereference below: a refused body gives no Fields
        // to read, and ASSERT leaves the test at that point.
        ASSERT_TRUE(fields) << c.body;
        EXPECT_EQ(*fields, c.fields) << c.body;
    }
}

TEST(FormTest, RefusesMalformedEscapesAndRepeatedNames) {
    // In the last body the names clash only once "%61" has become "a", so repeats are looked for
    // among decoded names. "%=1" shows that an escape in a name is held to the same rule as one in
    // a value.
    for (const char* body : {"a=%", "a=%4", "a=%zz", "a=%4g", "%=1", "a=1&a=2", "a=1&%61=2"})
        EXPECT_FALSE(parseForm(body)) << body;
}

TEST(FormTest, FieldOfAnAbsentNameIsEmpty) {
    const auto fields = parseForm("a=1");
    // A missing name and a name with an empty value both read as "" through field(), so a caller
    // that must tell them apart has to look in the Fields itself.
    ASSERT_TRUE(fields);
    EXPECT_EQ(sw::protocol::field(*fields, "a"), "1");
    EXPECT_EQ(sw::protocol::field(*fields, "b"), "");
}

TEST(CommandLineTest, ReadsEveryOption) {
    // The list mixes both spellings, "--name value" and "--name=value", and each has to reach the
    // same option.
    const auto parsed = sw::http::parseCommandLine(
        {"--listen", "0.0.0.0:9000", "--db=sqlite:/tmp/x.db", "--threads", "3", "--log-level",
         "debug", "--max-conns-per-ip", "0", "--web", "client/web", "--registrations-per-ip", "7",
         "--sqlite-cache=2048"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->http.host, "0.0.0.0");
    EXPECT_EQ(parsed.options->http.port, 9000);
    EXPECT_EQ(parsed.options->db, "sqlite:/tmp/x.db");
    EXPECT_EQ(parsed.options->http.threads, 3);
    EXPECT_EQ(parsed.options->logLevel, sw::http::LogLevel::debug);
    // Zero is a legal value for this cap, while "--threads 0" is refused in RefusesBadInput.
    EXPECT_EQ(parsed.options->http.maxConnectionsPerAddress, 0u);
    EXPECT_EQ(parsed.options->http.webDir, "client/web");
    EXPECT_EQ(parsed.options->registrationsPerAddress, 7);
    EXPECT_EQ(parsed.options->sqliteCacheMiB, 2048);

    // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
    // are gone from the stored host. Port 0 is accepted; binding to it lets the system choose a
    // free port.
    const auto v6 = sw::http::parseCommandLine({"--listen", "[::1]:0"});
    ASSERT_TRUE(v6.options);
    EXPECT_EQ(v6.options->http.host, "::1");
    EXPECT_EQ(v6.options->http.port, 0);

    // An empty command line is valid. With no options the server is bound to loopback, and no
    // proxy is trusted until one is named.
    const auto defaults = sw::http::parseCommandLine({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->http.host, "127.0.0.1");
    EXPECT_EQ(defaults.options->http.port, 8080);
    EXPECT_TRUE(defaults.options->db.empty());
    // Just a lower bound is checked, so the test holds whatever number above zero the default
    // turns out to be.
    EXPECT_GE(defaults.options->http.threads, 1);
    EXPECT_EQ(defaults.options->http.maxConnectionsPerAddress, 256u);
    EXPECT_TRUE(defaults.options->http.webDir.empty());
    EXPECT_TRUE(defaults.options->http.trustedProxies.empty());
    EXPECT_EQ(defaults.options->sqliteCacheMiB, 0);

    const auto proxies =
        sw::http::parseCommandLine({"--trusted-proxy", "127.0.0.2", "--trusted-proxy=::1/128"});
    ASSERT_TRUE(proxies.options) << proxies.error;
    EXPECT_TRUE(proxies.options->http.trustedProxies.trusts("127.0.0.2"));
    EXPECT_TRUE(proxies.options->http.trustedProxies.trusts("::1"));
    EXPECT_FALSE(proxies.options->http.trustedProxies.trusts("127.0.0.3"));
}

TEST(TrustedProxiesTest, RangesMatchTheirAddressesOnly) {
    sw::http::TrustedProxies proxies;
    // A range that add() refused would let the false cases below pass for the wrong reason, so
    // each one is asserted first.
    for (const char* range : {"10.1.0.0/16", "192.0.2.128/25", "2001:db8:a::/48", "198.51.100.7"})
        ASSERT_TRUE(proxies.add(range)) << range;
    const std::vector<std::pair<std::string, bool>> cases{
        {"10.1.0.0", true},
        {"10.1.255.255", true},
        {"10.2.0.1", false},
        {"192.0.2.128", true},
        {"192.0.2.127", false},
        {"192.0.2.255", true},
        {"198.51.100.7", true},
        {"198.51.100.8", false},
        {"::ffff:10.1.2.3", true},
        {"2001:db8:a:ffff::1", true},
        {"2001:db8:b::1", false},
        {"unknown", false},
        {"", false},
        {std::string("10.1.2.3\0", 9), false},
        {"::ffff:198.51.100.8", false},
    };
    for (const auto& [address, trusted] : cases)
        EXPECT_EQ(proxies.trusts(address), trusted) << address;
    // An empty list trusts nobody, not even loopback.
    EXPECT_FALSE(sw::http::TrustedProxies{}.trusts("127.0.0.1"));
    sw::http::TrustedProxies everyone;
    // A prefix of zero bits compares nothing, so it takes in all of IPv4.
    ASSERT_TRUE(everyone.add("0.0.0.0/0"));
    EXPECT_TRUE(everyone.trusts("203.0.113.1"));
    EXPECT_FALSE(everyone.trusts("::1")); // an IPv4 range holds no IPv6 address
    // The prefix length must be plain digits within the family's width: no sign, no space, no
    // padding such as "0008", and at most 128 for IPv6. A host name is refused too, since a range
    // is written as an address.
    for (const char* bad : {"", "/8", "10.0.0.0/", "10.0.0.0/-1", "10.0.0.0/8/8", "::/129",
                            "10.0.0.0/0008", "example.org", "10.0.0.0/ 8"})
        EXPECT_FALSE(everyone.add(bad)) << bad;
}

// readProxyLine has three outcomes. With "read" a whole line was found and length says how many
// bytes to drop; with "incomplete" more bytes may still finish it; with "absent" the bytes are
// something else and must be left in place, so length is 0. A finished line with bad contents is
// still "read", but its client is empty and the peer's own address stays in use.
TEST(ProxyLineTest, ReadsTheClientOrLeavesThePeers) {
    using Kind = sw::http::ProxyLine::Kind;
    struct Case {
        std::string bytes;
        Kind kind;
        std::size_t length;
        std::string client;
    };
    const std::string v4 = "PROXY TCP4 203.0.113.5 10.0.0.1 51000 443\r\n";
    // The cut-off is 107 bytes, CRLF included. "PROXY " and 100 digits make 106 bytes, which may
    // still go on; with 101 digits there are 107 and no end, so it cannot be such a line. A bare
    // "\n" does not end a line, hence "incomplete". Client addresses come out in one spelling:
    // "2001:DB8:0::5" becomes "2001:db8::5", and a mapped IPv4 address loses its "::ffff:".
    const std::vector<Case> cases{
        {v4 + "POST /api HTTP/1.1\r\n", Kind::read, v4.size(), "203.0.113.5"},
        {"PROXY TCP6 2001:DB8:0::5 2001:db8::1 1 443\r\n", Kind::read, 44, "2001:db8::5"},
        {"PROXY TCP6 ::ffff:203.0.113.5 ::1 1 443\r\n", Kind::read, 41, "203.0.113.5"},
        {"PROXY UNKNOWN\r\n", Kind::read, 15, ""},
        {"PROXY UNKNOWN ffff::1 ::1 1 2\r\n", Kind::read, 31, ""},
        {"PROXY TCP4 203.0.113.5 10.0.0.1 51000 443\n", Kind::incomplete, 0, ""},
        {"PROXY TCP4 203.0.113.5 10.0.0.1 51000 443 7\r\n", Kind::read, 45, ""},
        {"PROXY TCP4 203.0.113.5 10.0.0.1 051000 443\r\n", Kind::read, 44, ""},
        {"PROXY TCP4 203.0.113.5 10.0.0.1 +1 443\r\n", Kind::read, 40, ""},
        {"PROXY TCP4 203.0.113.5 10.0.0.1 51000 443 \r\n", Kind::read, 44, ""},
        {"proxy TCP4 203.0.113.5 10.0.0.1 1 2\r\n", Kind::absent, 0, ""},
        {"PROX", Kind::incomplete, 0, ""},
        {"", Kind::incomplete, 0, ""},
        {"POST /api HTTP/1.1\r\n", Kind::absent, 0, ""},
        {"P\r\n", Kind::absent, 0, ""},
        {"PROXY " + std::string(101, '1'), Kind::absent, 0, ""},
        {"PROXY " + std::string(100, '1'), Kind::incomplete, 0, ""},
        {std::string("\r\n\r\n\0\r\nQUIT\n", 12), Kind::absent, 0, ""}, // version 2
    };
    for (const auto& c : cases) {
        const auto line = sw::http::readProxyLine(c.bytes);
        EXPECT_EQ(line.kind, c.kind) << c.bytes;
        // In the first case a request follows the line, and length must stop at the 43 bytes of
        // v4; one byte more or less would damage the request that comes after it.
        EXPECT_EQ(line.length, c.length) << c.bytes;
        EXPECT_EQ(line.client, c.client) << c.bytes;
    }
}

TEST(CommandLineTest, RefusesBadInput) {
    // The cases cover a missing value, a value of the wrong kind, a number out of range (port
    // 99999, prefix 33, thread count 0), an unknown option, and a value given to "--help", which
    // takes none. For "--sqlite-cache" both 8 and 2000000 are refused, though 2048 is accepted in
    // ReadsEveryOption.
    const std::vector<std::vector<std::string>> bad{
        {"--listen"},
        {"--listen", "8080"},
        {"--listen", "host:99999"},
        {"--listen", ":80"},
        {"--db", "mysql://x"},
        {"--db", "sqlite:"},
        {"--threads", "0"},
        {"--threads", "two"},
        {"--log-level", "loud"},
        {"--frobnicate"},
        {"--help=yes"},
        {"--max-conns-per-ip", "-1"},
        {"--max-conns-per-ip", "many"},
        {"--web"},
        {"--web="},
        {"--registrations-per-ip", "-1"},
        {"--trusted-proxy", "10.0.0.0/33"},
        {"--trusted-proxy", "balancer"},
        {"--trusted-proxy"},
        {"--sqlite-cache", "8"},
        {"--sqlite-cache", "lots"},
        {"--sqlite-cache", "2000000"},
    };
    for (const auto& args : bad) {
        const auto parsed = sw::http::parseCommandLine(args);
        EXPECT_FALSE(parsed.options) << args.front();
        // A refusal must come with a message as well as without options, because the error text is
        // what tells the user what was wrong.
        EXPECT_FALSE(parsed.error.empty());
    }
    // Asking for help counts as a successful parse with a flag set, so a caller has to look at the
    // flag before it starts anything.
    EXPECT_TRUE(sw::http::parseCommandLine({"--help"}).options->help);
    EXPECT_NE(sw::http::usage().find("--listen"), std::string::npos);
}

TEST(AddressPrefixTest, IPv4ToItsSlash24AndIPv6ToItsSlash64) {
    // The mapped address must be turned into IPv4 first: its upper 64 bits are all zero, so a /64
    // would put all mapped clients together under "::/64". Text that is no address comes back
    // unchanged and so forms a group of its own.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"192.0.2.77", "192.0.2.0/24"},
        {"127.0.0.1", "127.0.0.0/24"},
        {"::ffff:192.0.2.77", "192.0.2.0/24"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8::1", "2001:db8::/64"},
        {"::1", "::/64"},
        {"unknown", "unknown"},
        {"", ""},
    };
    for (const auto& [address, prefix] : cases)
        EXPECT_EQ(sw::protocol::addressPrefix(address), prefix) << address;
}

// The escaping check passes length 8 for seven written bytes, so the literal's closing NUL is part
// of the input and has to vanish like \x01 does. The stray \xff becomes the replacement character
// U+FFFD, while the valid pair \xc3\xa9 is kept.
TEST(AnswerTest, StatusIsTheFirstChildAndTextIsEscaped) {
    sw::game::Answer answer;
    answer.status = "ok";
    answer.elements.push_back({"naam", "a<b>&\"c'", {}});
    // An element holds a name, a text and its children. Here "drugs" and "prijzen" have no text
    // and serve as containers for the nested "d1".
    answer.elements.push_back({"drugs", "", {{"prijzen", "", {{"d1", "10", {}}}}}});
    // The whole document is compared, so any added whitespace, changed order or different
    // declaration fails here.
    EXPECT_EQ(sw::protocol::writeAnswer(answer),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><antwoord><status>ok</status>"
              "<naam>a&lt;b&gt;&amp;&quot;c&apos;</naam>"
              "<drugs><prijzen><d1>10</d1></prijzen></drugs></antwoord>");
    // Control characters and broken UTF-8 never make the document unreadable.
    EXPECT_EQ(sw::protocol::escapeXml(std::string("a\x01"
                                                  "b\xff"
                                                  "c\xc3\xa9",
                                                  8)),
              "ab\xEF\xBF\xBD"
              "c\xc3\xa9");
    EXPECT_EQ(sw::protocol::writeStatus("update"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><antwoord><status>update</status>"
              "</antwoord>");
}

TEST(CredentialsTest, TokensAreLettersAndDigitsAndDiffer) {
    // sodium_init gives 0 the first time, 1 when the library was already set up and -1 on failure.
    // Testing for at least 0 lets this test run alone or after another one that also calls it.
    ASSERT_GE(sodium_init(), 0);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string token = sw::protocol::randomToken(32);
        ASSERT_EQ(token.size(), 32u);
        // isalnum is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        for (char c : token)
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << token;
        seen.insert(token);
    }
    // A set drops duplicates, so 200 entries means that no token came twice. With 32 random
    // letters and digits a chance repeat is out of the question in practice.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(CredentialsTest, ChecksNamesDigestsAndIds) {
    using namespace sw::protocol;
    EXPECT_TRUE(validAccountName("Piet de Boer"));
    EXPECT_TRUE(validAccountName("a.b"));
    // "ab" is one character under the shortest accepted length, which "a.b" just reaches, and the
    // digits run to 34, over the limit of 32 that the new-name cases below pin down.
    for (const char* name :
         {"ab", "", "piet&co", "piet\n", "ééé", "0123456789012345678901234567890123"})
        EXPECT_FALSE(validAccountName(name)) << name;
    // A new account's name also needs a letter or digit and no space at either end.
    const std::vector<std::pair<std::string, std::string>> newNames{
        {"Piet de Boer", ""},
        {"a.b", ""},
        {"...a", ""},
        {"007", ""},
        {"ab", "naamtekort"},
        {"", "naamtekort"},
        {"   ", "naamongeldig"},
        {"...", "naamongeldig"},
        {"name ", "naamongeldig"},
        {" name", "naamongeldig"},
        {". .", "naamongeldig"},
        {"piet&co", "naamongeldig"},
        {"ééé", "naamongeldig"},
        {std::string(33, 'a'), "naamtelang"},
        {std::string(32, 'a'), ""},
    };
    // The quotes in the message make leading and trailing spaces visible when a case fails.
    for (const auto& [name, problem] : newNames)
        EXPECT_EQ(newAccountNameProblem(name), problem) << '"' << name << '"';
    EXPECT_TRUE(validAccountName("name ")); // an old account of that name still logs in
    // The key is in lower case with its spaces kept, so names that differ just in case, such as
    // "Piet de Boer" and "piet de boer", share one key.
    EXPECT_EQ(accountNameKey("Piet de Boer"), "piet de boer");
    EXPECT_TRUE(validDigest(md5Hex("geheim")));
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // A digest has to be exactly 32 hexadecimal digits in lower case. The refused ones are empty,
    // in upper case, one digit short, and with a "g" in front.
    for (const char* digest :
         {"", "D41D8CD98F00B204E9800998ECF8427E", "d41d8cd98f00b204e9800998ecf8427",
          "g41d8cd98f00b204e9800998ecf8427e"})
        EXPECT_FALSE(validDigest(digest)) << digest;
    EXPECT_TRUE(validRequestId("a1B2"));
    EXPECT_FALSE(validRequestId(""));
    EXPECT_FALSE(validRequestId("a-b"));
    EXPECT_FALSE(validRequestId(std::string(65, 'a')));
}

TEST(CredentialsTest, StoresAnArgon2idHashThatOnlyTheDigestOpens) {
    ASSERT_GE(sodium_init(), 0);
    const std::string digest = sw::protocol::md5Hex("geheim");
    // verifyPassword below gets no such cost numbers: the encoded Argon2id string carries its own
    // parameters and salt, so hashes made at different costs can be checked by the same call.
    const auto hash = sw::protocol::hashPassword(digest, {1, 64 * 1024});
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->starts_with("$argon2id$"));
    // The stored text must not contain the digest, since the digest is what a login presents.
    EXPECT_EQ(hash->find(digest), std::string::npos);
    EXPECT_TRUE(sw::protocol::verifyPassword(*hash, digest));
    // Another capital in the password gives a wholly different digest, so nothing close to the
    // right one is accepted.
    EXPECT_FALSE(sw::protocol::verifyPassword(*hash, sw::protocol::md5Hex("Geheim")));
    // Stored text that is no hash at all counts as a failed check and does not throw.
    EXPECT_FALSE(sw::protocol::verifyPassword("not a hash", digest));
}

TEST(MetricsTest, CountsPerActionInPrometheusText) {
    sw::http::Metrics metrics;
    metrics.recordRequest("status", "ok", 0.002);
    // Threads count apart and the page adds them up; another instance keeps its own.
    sw::http::Metrics other;
    // The two instances take turns within one thread, so per-thread counters must be kept apart by
    // instance too, or other's requests would land in metrics. The join comes before render(), so
    // the counts also have to outlive the thread that made them.
    std::thread([&] {
        other.recordRequest("status", "ok", 0.001);
        metrics.recordRequest("status", "ok", 0.3);
        other.recordRequest("status", "ok", 0.001);
    }).join();
    metrics.recordHttpError(413);
    const std::string text = metrics.render();
    // The two requests came from different threads: one from the test's own and one from the
    // joined thread.
    EXPECT_NE(text.find("straatwaarde_requests_total{action=\"status\",status=\"ok\"} 2\n"),
              std::string::npos);
    // Buckets are cumulative: 0.002 fits under 0.0025 and 0.3 does not, so this one holds 1, while
    // "+Inf" below holds both.
    EXPECT_NE(text.find("straatwaarde_request_duration_seconds_bucket{action=\"status\","
                        "status=\"ok\",le=\"0.0025\"} 1\n"),
              std::string::npos);
    EXPECT_NE(text.find("straatwaarde_request_duration_seconds_bucket{action=\"status\","
                        "status=\"ok\",le=\"+Inf\"} 2\n"),
              std::string::npos);
    EXPECT_NE(text.find("straatwaarde_http_errors_total{code=\"413\"} 1\n"), std::string::npos);
    EXPECT_NE(
        other.render().find("straatwaarde_requests_total{action=\"status\",status=\"ok\"} 2\n"),
        std::string::npos);
}

TEST(ScoresPageTest, LanguageFromAcceptLanguage) {
    using sw::http::PageLanguage;
    // A tag without a weight counts as 1, which is why "en-US" beats "nl;q=0.8". A weight of 0 or
    // one that is no number rules the tag out. Only the part before "-" decides the language, in
    // either case, and English is the answer when neither language is asked for.
    const std::pair<const char*, PageLanguage> cases[] = {
        {"", PageLanguage::english},
        {"nl", PageLanguage::dutch},
        {"nl-NL,nl;q=0.9,en;q=0.8", PageLanguage::dutch},
        {"NL-be", PageLanguage::dutch},
        {"en-US,en;q=0.9,nl;q=0.8", PageLanguage::english},
        {"en;q=0.5, nl;q=0.7", PageLanguage::dutch},
        {"nl, en", PageLanguage::dutch}, // equal weights: the first named
        {"en, nl", PageLanguage::english},
        {"de-DE,fr;q=0.8", PageLanguage::english},
        {"nl;q=0", PageLanguage::english},
        {"nl;q=abc", PageLanguage::english},
        {"nld,nlx", PageLanguage::english}, // not Dutch's tag
        {"*;q=0.1, nl;q=0.2", PageLanguage::dutch},
        {";;,,=q", PageLanguage::english},
    };
    for (const auto& [header, language] : cases)
        EXPECT_EQ(sw::http::pageLanguage(header), language) << header;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count: "aa" is found
    // twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The day of a board's query: only a real date in exactly the form YYYY-MM-DD, from
// 1970-01-01 to today; nothing else is read as one.
TEST(ScoresPageTest, TheDayOfABoardIsReadStrictly) {
    // Days are numbered from 1970-01-01 as 0. Today is passed in and not read from the clock, so
    // the cases below stay true on whatever date the test runs.
    const std::int64_t today = 20'820; // 2027-01-02
    EXPECT_EQ(sw::http::dayText(today), "2027-01-02");
    EXPECT_EQ(sw::http::dayText(0), "1970-01-01");
    // 2000 is divisible by 400, so unlike 1900 it does have a 29 February.
    EXPECT_EQ(sw::http::dayText(11'016), "2000-02-29");
    struct Case {
        std::string query;
        std::optional<std::int64_t> day;
    };
    // No query at all means today, but "dag=" with nothing after it is refused. The day must be
    // the entire query: another parameter before or after it, a capital name or an escape at the
    // end gives no day.
    const Case cases[] = {
        {"", today},
        {"dag=2027-01-02", today},
        {"dag=2027-01-01", today - 1},
        {"dag=1970-01-01", 0},
        {"dag=2000-02-29", 11'016},
        {"dag=2024-02-29", 19'782},
        {"dag=2027-01-03", std::nullopt}, // tomorrow
        {"dag=2023-02-29", std::nullopt}, // no leap year
        {"dag=1900-02-28", std::nullopt},
        {"dag=1969-12-31", std::nullopt},
        {"dag=2026-13-01", std::nullopt},
        {"dag=2026-00-10", std::nullopt},
        {"dag=2026-04-31", std::nullopt},
        {"dag=2026-04-00", std::nullopt},
        {"dag=2026-4-1", std::nullopt},
        {"dag=2026-04-010", std::nullopt},
        {"dag=+026-04-01", std::nullopt},
        {"dag=2026/04/01", std::nullopt},
        {"dag=", std::nullopt},
        {"dag=2026-04-01&x=1", std::nullopt},
        {"x=1&dag=2026-04-01", std::nullopt},
        {"DAG=2026-04-01", std::nullopt},
        {"dag=2026-04-01%00", std::nullopt},
        {"dag", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::http::boardDay(c.query, today), c.day) << c.query;
    // Every day of four centuries goes there and back.
    for (std::int64_t day = 0; day < 146'097; ++day)
        ASSERT_EQ(sw::http::parseDay(sw::http::dayText(day)), day);
}

TEST(ScoresPageTest, NamesAndNumbersAreWrittenSafely) {
    EXPECT_EQ(sw::http::htmlEscape("<script>alert('x & \"y\"')</script>"),
              "&lt;script&gt;alert(&#39;x &amp; &quot;y&quot;&#39;)&lt;/script&gt;");
    EXPECT_EQ(sw::http::htmlEscape("Piet de Boer"), "Piet de Boer");
    EXPECT_EQ(sw::http::jsonEscape("a\"b\\c\n</script>&"),
              "a\\\"b\\\\c\\u000a\\u003c/script\\u003e\\u0026");
    using sw::http::PageLanguage;
    EXPECT_EQ(sw::http::groupedNumber(0, PageLanguage::dutch), "0");
    EXPECT_EQ(sw::http::groupedNumber(999, PageLanguage::dutch), "999");
    EXPECT_EQ(sw::http::groupedNumber(1234567, PageLanguage::dutch), "1.234.567");
    EXPECT_EQ(sw::http::groupedNumber(1234567, PageLanguage::english), "1,234,567");
    // The sign is the real minus U+2212, not a hyphen. The literal is split because "\x92" would
    // otherwise take the following "1" as another hex digit.
    EXPECT_EQ(sw::http::groupedNumber(-1000, PageLanguage::english), "\xe2\x88\x92"
                                                                     "1,000");
    // The smallest 64-bit number has no positive counterpart in its own type, so flipping its sign
    // before grouping the digits would overflow.
    EXPECT_EQ(sw::http::groupedNumber(INT64_MIN, PageLanguage::english),
              "\xe2\x88\x92"
              "9,223,372,036,854,775,808");
    // A name the name rules would never let through still reaches the page as text.
    // On every board of the page.
    sw::store::RunRow row;
    row.name = "<img src=x onerror=alert(1)>";
    row.ended = 1;
    const sw::store::Boards boards{{row}, {row}, {row}};
    const std::string page = sw::http::scoresHtml(boards, {}, PageLanguage::english);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    // One row on each of three boards has to give exactly three escaped names. This also proves
    // that the names were written at all, which the missing "<img" alone does not.
    EXPECT_EQ(count(page, "&lt;img src=x onerror=alert(1)&gt;"), 3u);
    EXPECT_EQ(sw::http::scoresJson(boards, {}).find("<img"), std::string::npos);
}

} // namespace
