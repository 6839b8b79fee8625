// A load balancer in front: only its connections may name the client (a PROXY line), and
// every limit kept per client address then counts the client's address, not the balancer's.

#include "backend_test.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace sw::test {
namespace {

// 127.0.0.2 is the balancer; 127.0.0.3 an ordinary peer.
class ProxyTest : public BackendTest {
  protected:
    FixtureOptions options() override {
        FixtureOptions o;
        o.http.trustedProxies.add("127.0.0.2/32");
        o.http.maxConnectionsPerAddress = 0;
        o.dispatcher.registrationsPerAddress = 1;
        o.dispatcher.registrationsPerPrefix = 100;
        return o;
    }

    // A connection from `from` that begins with `line` (none when empty).
    std::unique_ptr<Protocol> connect(const std::string& from, const std::string& line) {
        auto p = std::make_unique<Protocol>(server->port(), from);
        if (!line.empty()) p->client().sendRaw(line);
        return p;
    }

    // "ok", a refusal's status, or "closed" when the server hung up without an answer.
    static std::string registration(Protocol& via, const std::string& name) {
        try {
            const auto a = via.send({{"actie", "maakaccount"},
                                     {"name", name},
                                     {"pass", md5("geheim1")},
                                     {"gratis", "1"},
                                     {"sessie", ""}});
            return a->status() == "ok" ? a->child(2) : a->status();
        } catch (const std::exception&) {
            return "closed";
        }
    }

    static std::string health(Protocol& via) {
        try {
            const auto a = via.client().request("GET", "/healthz");
            return std::to_string(a.status);
        } catch (const std::exception&) {
            return "closed";
        }
    }
};

// The registration budget (one account an address here) is the named client's behind the
// balancer, and the balancer's own without a line; a line from anyone else is no HTTP.
TEST_P(ProxyTest, TheBalancerNamesTheClientAndNobodyElseMay) {
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases{
        {"een", "127.0.0.2", "PROXY TCP4 198.51.100.1 127.0.0.1 40000 443\r\n", "ok"},
        {"twee", "127.0.0.2", "PROXY TCP4 198.51.100.1 127.0.0.1 40001 443\r\n", "bezet"},
        {"drie", "127.0.0.2", "PROXY TCP4 198.51.100.2 127.0.0.1 40002 443\r\n", "ok"},
        {"vier", "127.0.0.2", "PROXY TCP6 2001:db8::7 2001:db8::1 40003 443\r\n", "ok"},
        {"vijf", "127.0.0.2", "PROXY TCP6 2001:db8:0:0::7 ::1 40004 443\r\n", "bezet"},
        // The balancer's own connection without a line is the balancer's address.
        {"zes", "127.0.0.2", "", "ok"},
        {"zeven", "127.0.0.2", "", "bezet"},
        // An ordinary peer cannot name anyone: the line is not HTTP and is refused.
        {"acht", "127.0.0.3", "PROXY TCP4 198.51.100.3 127.0.0.1 40005 443\r\n", "closed"},
        {"negen", "127.0.0.3", "", "ok"},
    };
    for (const auto& [name, from, line, expected] : cases) {
        auto via = connect(from, line);
        EXPECT_EQ(registration(*via, name), expected) << name << " from " << from;
    }
}

class ProxyCapTest : public ProxyTest {
  protected:
    FixtureOptions options() override {
        FixtureOptions o = ProxyTest::options();
        o.http.maxConnectionsPerAddress = 1;
        return o;
    }
};

// The per-address connection cap (one here) counts the named client: two clients behind
// the balancer each hold a connection, a second of one client is refused. A line that
// names nobody or does not parse leaves the balancer's address, whose place is then taken.
TEST_P(ProxyCapTest, TheConnectionCapCountsTheNamedClient) {
    auto first = connect("127.0.0.2", "PROXY TCP4 198.51.100.1 127.0.0.1 1 443\r\n");
    ASSERT_EQ(health(*first), "200");
    auto other = connect("127.0.0.2", "PROXY TCP4 198.51.100.2 127.0.0.1 2 443\r\n");
    EXPECT_EQ(health(*other), "200");
    auto again = connect("127.0.0.2", "PROXY TCP4 198.51.100.1 127.0.0.1 3 443\r\n");
    EXPECT_EQ(health(*again), "closed");
    auto balancer = connect("127.0.0.2", "PROXY UNKNOWN\r\n");
    ASSERT_EQ(health(*balancer), "200");

    // Each of these falls back to the balancer's address, which has its one place taken.
    const std::vector<std::string> malformed{
        "PROXY UNKNOWN\r\n",
        "PROXY TCP4 999.1.1.1 127.0.0.1 1 443\r\n",
        "PROXY TCP4 198.51.100.9 127.0.0.1 1 65536\r\n",
        "PROXY TCP4 198.51.100.9 127.0.0.1 1\r\n",
        "PROXY TCP4 2001:db8::7 127.0.0.1 1 443\r\n",
        "PROXY TCP6 198.51.100.9 ::1 1 443\r\n",
        "PROXY TCP4  198.51.100.9 127.0.0.1 1 443\r\n",
        "PROXY TCP4 198.51.100.9 127.0.0.1 -1 443\r\n",
        "PROXY UDP4 198.51.100.9 127.0.0.1 1 443\r\n",
        std::string("PROXY TCP4 198.51.100.9\0 127.0.0.1 1 443\r\n", 42),
    };
    for (const auto& line : malformed) {
        auto via = connect("127.0.0.2", line);
        EXPECT_EQ(health(*via), "closed") << line;
    }
    // When the balancer's place is free again, a line that names nobody is served.
    balancer.reset();
    for (int tries = 0; tries < 100; ++tries) { // its place is given back as it closes
        auto via = connect("127.0.0.2", "PROXY TCP4 198.51.100.9 127.0.0.1 1\r\n");
        if (health(*via) == "200") return;
    }
    ADD_FAILURE() << "the balancer's place was not given back";
}

// A line sent a byte at a time is read whole; one without its end within the format's 107
// bytes goes to the HTTP parser, which refuses it.
TEST_P(ProxyTest, ALineInPiecesIsReadAndAnEndlessOneRefused) {
    auto slow = connect("127.0.0.2", "");
    for (const char c : std::string("PROXY TCP4 198.51.100.4 127.0.0.1 5 443\r\n"))
        slow->client().sendRaw(std::string(1, c));
    EXPECT_EQ(registration(*slow, "traag"), "ok");
    auto slowAgain = connect("127.0.0.2", "PROXY TCP4 198.51.100.4 127.0.0.1 6 443\r\n");
    EXPECT_EQ(registration(*slowAgain, "traag2"), "bezet");

    auto endless = connect("127.0.0.2", "PROXY TCP4 " + std::string(200, '1'));
    EXPECT_EQ(health(*endless), "400");
}

SW_INSTANTIATE_BACKENDS(ProxyTest);
SW_INSTANTIATE_BACKENDS(ProxyCapTest);

} // namespace
} // namespace sw::test
