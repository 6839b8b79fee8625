// The HTTP layer: routes, limits, keep-alive, timeouts, the connection cap and metrics.

#include "backend_test.hpp"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>

namespace sw::test {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// A plain socket for what a well-behaved client would not send. Reads give up after 10 s,
// so a server that never closes fails the test instead of hanging it.
class RawConnection {
  public:
    explicit RawConnection(std::uint16_t port, const std::string& from = "127.0.0.1") {
        socket_.open(tcp::v4());
        socket_.bind(tcp::endpoint(net::ip::make_address(from), 0));
        socket_.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        timeval limit{10, 0};
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    // Write errors are dropped on purpose: the server may close while a refused request is still
    // being sent, and the tests judge by what they read afterwards.
    void send(const std::string& bytes) {
        boost::system::error_code ec;
        net::write(socket_, net::buffer(bytes), ec);
    }
    // Everything until the server closes the connection; `closed` says whether it did.
    std::string readToEnd(bool& closed) {
        // The loop ends only on a close or an error, so a request on a connection that would be
        // kept alive needs "Connection: close", or the read lasts until the server's idle timeout.
        std::string out;
        char chunk[4096];
        for (;;) {
            boost::system::error_code ec;
            const std::size_t n = socket_.read_some(net::buffer(chunk), ec);
            out.append(chunk, n);
            // A reset counts as a close too: a server that closes while received bytes are still
            // unread makes TCP send a reset instead of an orderly end.
            if (ec == net::error::eof || ec == net::error::connection_reset) {
                closed = true;
                return out;
            }
            if (ec) {
                closed = false;
                return out;
            }
        }
    }

    tcp::socket& socket() { return socket_; }

  private:
    // Declared before the socket, which is built on it and has to be destroyed first.
    net::io_context io_;
    tcp::socket socket_{io_};
};

// Each line in extraHeaders must bring its own \r\n, because Content-Length follows straight after
// it. That header is written even for an empty body, so tests of other framings or of unfinished
// requests write their bytes by hand.
std::string request(const std::string& method, const std::string& target, const std::string& body,
                    const std::string& extraHeaders = "") {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Every test begins with a server on the default options; one that needs other limits or timeouts
// calls start() again with its own.
class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override { start({}); }
    // The old server is destroyed before the new one is built, so the two never run side by side.
    // Clients must be made after this call, as they take the port from the current server.
    void start(FixtureOptions options) {
        server.reset();
        server = std::make_unique<TestServer>("sqlite", std::move(options));
    }
    std::unique_ptr<TestServer> server;
};

TEST_F(HttpTest, RoutesAndMethods) {
    struct Case {
        std::string method, target;
        int status;
        std::string allow;
    };
    // A known path with the wrong method gives 405 and names the right one in Allow; an unknown
    // path gives 404. The query plays no part in the match, so "/api?actie=status" is treated as
    // "/api". An empty allow leaves the header unchecked.
    const std::vector<Case> cases{
        {"GET", "/healthz", 200, ""},
        {"GET", "/metrics", 200, ""},
        {"POST", "/healthz", 405, "GET"},
        {"GET", "/api", 405, "POST"},
        {"GET", "/api?actie=status", 405, "POST"},
        {"GET", "/", 404, ""},
        {"POST", "/api/extra", 404, ""},
        {"DELETE", "/metrics", 405, "GET"},
    };
    Client client(server->port());
    for (const auto& c : cases) {
        auto answer = client.request(c.method, c.target);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target;
        if (!c.allow.empty()) {
            EXPECT_EQ(answer.headers["Allow"], c.allow) << c.target;
        }
    }
    EXPECT_EQ(client.request("GET", "/healthz").body, "ok\n");
}

TEST_F(HttpTest, AnswersAreXmlOnAKeptAliveConnection) {
    Client client(server->port());
    for (int i = 0; i < 3; ++i) {
        auto answer = client.post("actie=status&versie=1.13");
        // A refusal by the game is still HTTP 200; the outcome is in the XML status.
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.headers["Content-Type"], "text/xml; charset=utf-8");
        EXPECT_EQ(readAnswer(answer.body)->status(), "sessie");
    }
    // A body that is not a form is refused as a whole.
    EXPECT_EQ(readAnswer(client.post("actie=status&versie=%zz").body)->status(), "ongeldig");
    // A repeated field spoils the form just as the bad escape %zz does; neither the first nor the
    // last value wins.
    EXPECT_EQ(readAnswer(client.post("actie=a&actie=b&versie=1.13").body)->status(), "ongeldig");
    // Not a form at all still gets an XML answer.
    EXPECT_EQ(readAnswer(client.post(std::string("\0\xff<x>", 5)).body)->status(), "update");
}

// A request may come with the next one in the same bytes, or in pieces; each is answered
// once, in order.
TEST_F(HttpTest, PipelinedAndPiecemealRequestsAreEachAnswered) {
    const std::string status = "actie=status&versie=1.13";
    {
        RawConnection raw(server->port());
        // Only the last request asks for a close, so the read ends after the server has dealt with
        // all three.
        raw.send(request("POST", "/api", status) + request("GET", "/healthz", "") +
                 request("POST", "/api", status, "Connection: close\r\n"));
        bool closed = false;
        const std::string answer = raw.readToEnd(closed);
        std::size_t answers = 0;
        for (auto at = answer.find("HTTP/1.1 200"); at != std::string::npos;
             at = answer.find("HTTP/1.1 200", at + 1))
            ++answers;
        EXPECT_EQ(answers, 3u) << answer;
        // The first request yields the game status and the second the health text, so their
        // positions show that the order was kept.
        EXPECT_LT(answer.find("<status>sessie</status>"), answer.find("ok\n"));
        EXPECT_TRUE(closed);
    }
    {
        RawConnection raw(server->port());
        const std::string whole = request("POST", "/api", status, "Connection: close\r\n");
        // The cuts fall inside the request line, right after the blank line that ends the header,
        // and three bytes before the end of the body, so the server has to resume in each part of
        // a request.
        const std::size_t cuts[] = {10, whole.find("\r\n\r\n") + 4, whole.size() - 3};
        std::size_t from = 0;
        for (const std::size_t cut : cuts) {
            raw.send(whole.substr(from, cut - from));
            from = cut;
            // The pause gives the server time to read each piece by itself; sent back to back they
            // could arrive as one.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        raw.send(whole.substr(from));
        bool closed = false;
        const std::string answer = raw.readToEnd(closed);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
        EXPECT_NE(answer.find("<status>sessie</status>"), std::string::npos) << answer;
    }
}

// The game's answer keeps or closes the connection as the request's version and its
// Connection header ask, and says so; its length is the body's.
TEST_F(HttpTest, AnAnswerKeepsTheConnectionAsTheRequestAsks) {
    const std::string body = "actie=status&versie=1.13";
    struct Case {
        const char* version;
        const char* header;
        const char* said; // the answer's Connection header, "" for none
        bool kept;
    };
    const Case cases[] = {
        {"HTTP/1.1", "", "", true},
        {"HTTP/1.1", "Connection: close\r\n", "close", false},
        {"HTTP/1.0", "", "", false},
        {"HTTP/1.0", "Connection: keep-alive\r\n", "keep-alive", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.header);
        RawConnection raw(server->port());
        raw.send(std::string("POST /api ") + c.version + "\r\nHost: x\r\n" + c.header +
                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        if (c.kept) raw.send(request("GET", "/healthz", "", "Connection: close\r\n"));
        bool closed = false;
        const std::string answer = raw.readToEnd(closed);
        EXPECT_TRUE(closed);
        const std::size_t headEnd = answer.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos) << answer;
        const std::string head = answer.substr(0, headEnd + 2);
        EXPECT_TRUE(head.starts_with(std::string(c.version) + " 200 OK\r\n")) << head;
        const std::size_t said = head.find("Connection: ");
        if (*c.said)
            EXPECT_NE(head.find(std::string("Connection: ") + c.said + "\r\n"), std::string::npos)
                << head;
        else
            EXPECT_EQ(said, std::string::npos) << head;
        const std::size_t lengthAt = head.find("Content-Length: ");
        ASSERT_NE(lengthAt, std::string::npos) << head;
        const std::size_t length = std::stoul(head.substr(lengthAt + 16));
        const std::string rest = answer.substr(headEnd + 4);
        ASSERT_GE(rest.size(), length);
        EXPECT_TRUE(rest.substr(0, length).ends_with("</antwoord>")) << rest;
        // What follows the answer is the next answer, or nothing.
        EXPECT_EQ(rest.substr(length).starts_with("HTTP/1.1 200"), c.kept) << rest;
        EXPECT_EQ(rest.size() == length, !c.kept);
    }
}

TEST_F(HttpTest, LimitsOnBodyAndHeader) {
    {
        Client client(server->port());
        // Exactly 16384 bytes still pass; the next block sends 16385 and must get 413.
        EXPECT_EQ(client.post(std::string(16 * 1024, 'a')).status, 200);
    }
    {
        RawConnection raw(server->port());
        raw.send(request("POST", "/api", std::string(16 * 1024 + 1, 'a')));
        bool closed = false;
        const std::string answer = raw.readToEnd(closed);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer.substr(0, 40);
        EXPECT_TRUE(closed);
    }
    {
        RawConnection raw(server->port());
        // The filler alone is 9000 bytes while the body stays tiny, so it is the header limit that
        // has to answer.
        raw.send(request("POST", "/api", "actie=status",
                         "X-Filler: " + std::string(9000, 'x') + "\r\n"));
        bool closed = false;
        const std::string answer = raw.readToEnd(closed);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 431")) << answer.substr(0, 40);
    }
    {
        RawConnection raw(server->port());
        raw.send("NOT HTTP AT ALL\r\n\r\n");
        bool closed = false;
        const std::string answer = raw.readToEnd(closed);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 400")) << answer.substr(0, 40);
        EXPECT_TRUE(closed);
    }
}

// Only a body sent in chunks, once, is read by its transfer coding; any other coding leaves
// its end unknown, and what follows would be taken for a request of its own.
TEST_F(HttpTest, TransferCodingsOtherThanChunkedAreRefused) {
    // One chunk of hex c = 12 bytes, the length of "actie=status", followed by the zero-length
    // chunk that ends the body.
    const std::string chunks = "c\r\nactie=status\r\n0\r\n\r\n";
    struct Case {
        std::string headers;
        std::string status;
    };
    // The coding name is compared without regard to case, so CHUNKED passes. A list or a second
    // header line counts as more than one coding, even when chunked is the last or is merely
    // repeated. Chunked together with Content-Length is refused as well, since the two could
    // disagree on where the body ends.
    const std::vector<Case> cases{
        {"Transfer-Encoding: chunked\r\n", "200"},
        {"Transfer-Encoding: CHUNKED\r\n", "200"},
        {"Transfer-Encoding: chunked, identity\r\n", "400"},
        {"Transfer-Encoding: identity, chunked\r\n", "400"},
        {"Transfer-Encoding: xchunked\r\n", "400"},
        {"Transfer-Encoding: identity\r\n", "400"},
        {"Transfer-Encoding: gzip\r\n", "400"},
        {"Transfer-Encoding: \r\n", "400"},
        {"Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n", "400"},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "400"},
        {"Transfer-Encoding: chunked\r\nContent-Length: 31\r\n", "400"},
    };
    for (const auto& c : cases) {
        RawConnection raw(server->port());
        // "Connection: close" makes the accepted requests end in a close too, so the same read and
        // the same check serve every case.
        raw.send("POST /api HTTP/1.1\r\nHost: x\r\n" + c.headers + "Connection: close\r\n\r\n" +
                 chunks);
        bool closed = false;
        const std::string answer = raw.readToEnd(closed);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status))
            << c.headers << answer.substr(0, 40);
        EXPECT_TRUE(closed) << c.headers;
    }
}

// A field continued on a line of its own (obsolete line folding) is refused, whether the
// header comes whole or a few bytes at a time; a space inside a value is not folding.
TEST_F(HttpTest, FoldedHeaderLinesAreRefused) {
    const std::string body = "actie=status";
    struct Case {
        std::string headers;
        std::string status;
    };
    const std::vector<Case> cases{
        {"X-Note: one\r\n two\r\n", "400"},
        {"X-Note: one\r\n\ttwo\r\n", "400"},
        {"X-Note:\r\n two\r\n", "400"},
        {"Content-Type: application/x-www-form-urlencoded;\r\n charset=utf-8\r\n", "400"},
        {"X-Note: one  two\r\n", "200"},
        {"X-Note: one\ttwo\r\n", "200"},
    };
    for (const bool trickled : {false, true}) {
        for (const auto& c : cases) {
            RawConnection raw(server->port());
            const std::string request = "POST /api HTTP/1.1\r\nHost: x\r\n" + c.headers +
                                        "Content-Length: " + std::to_string(body.size()) +
                                        "\r\nConnection: close\r\n\r\n" + body;
            if (trickled) {
                for (std::size_t at = 0; at < request.size(); at += 7) {
                    raw.send(request.substr(at, 7));
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            } else {
                raw.send(request);
            }
            bool closed = false;
            const std::string answer = raw.readToEnd(closed);
            EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status))
                << trickled << " " << c.headers << answer.substr(0, 40);
        }
    }
}

TEST_F(HttpTest, SlowAndIdleClientsAreDropped) {
    FixtureOptions options;
    options.http.headerTimeout = std::chrono::milliseconds(200);
    options.http.requestTimeout = std::chrono::milliseconds(400);
    options.http.idleTimeout = std::chrono::milliseconds(200);
    start(options);
    bool closed = false;
    {
        RawConnection raw(server->port()); // never sends a byte
        // A client that times out before its request is complete gets no answer at all, only the
        // close; the same holds for the next two blocks.
        EXPECT_EQ(raw.readToEnd(closed), "");
        EXPECT_TRUE(closed);
    }
    {
        RawConnection raw(server->port()); // a header that never ends
        raw.send("POST /api HTTP/1.1\r\nHost: x\r\n");
        EXPECT_EQ(raw.readToEnd(closed), "");
        EXPECT_TRUE(closed);
    }
    {
        RawConnection raw(server->port()); // a body that never comes
        // Six of the announced 100 bytes arrive, which leaves the server waiting for the other 94.
        raw.send("POST /api HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nactie=");
        EXPECT_EQ(raw.readToEnd(closed), "");
        EXPECT_TRUE(closed);
    }
    {
        RawConnection raw(server->port()); // one request, then idle
        raw.send(request("GET", "/healthz", ""));
        // The request did not ask for a close, so the one seen after the answer comes from the
        // idle timeout.
        const std::string answer = raw.readToEnd(closed);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
        EXPECT_TRUE(closed);
    }
}

TEST_F(HttpTest, ConnectionsBeyondTheCapAreClosed) {
    FixtureOptions options;
    options.http.maxConnections = 2;
    start(options);
    // Two connections whose logins wait for the hashing pool, held up here: neither waits
    // for a request, so neither can make room.
    HashPoolHold hold(server->hashes());
    const std::string login =
        request("POST", "/api", "actie=login&versie=1.13&name=niemand&pass=" + md5("x"));
    auto first = std::make_unique<RawConnection>(server->port());
    RawConnection second(server->port(), "127.0.0.2");
    first->send(login);
    second.send(login);
    while (server->hashes().queued() < 2)
        std::this_thread::yield();
    {
        RawConnection third(server->port());
        third.send(request("GET", "/healthz", ""));
        bool closed = false;
        EXPECT_EQ(third.readToEnd(closed), "");
        EXPECT_TRUE(closed);
    }
    // A freed place is taken again (the close reaches the server a moment later).
    hold.release();
    first.reset();
    bool served = false;
    for (int attempt = 0; attempt < 200 && !served; ++attempt) {
        RawConnection again(server->port());
        again.send(request("GET", "/healthz", "", "Connection: close\r\n"));
        bool closed = false;
        served = again.readToEnd(closed).starts_with("HTTP/1.1 200");
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(served);
    EXPECT_NE(server->metrics().find("straatwaarde_refused_connections_total "), std::string::npos);
}

// One address cannot take every place: past its own limit its connections are closed at
// once, while another address is still served.
TEST_F(HttpTest, OneAddressHasAPlaceLimitOfItsOwn) {
    FixtureOptions options;
    options.http.maxConnectionsPerAddress = 3;
    start(options);
    // Held by pointer so that pop_back() further down destroys one and thereby closes it. These
    // connections send nothing, yet each takes up a place.
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 3; ++i)
        silent.push_back(std::make_unique<RawConnection>(server->port()));
    // Accepted in order: the three are the server's before the fourth comes.
    Client probe(server->port(), "127.0.0.2");
    // The probe uses another address, so it does not count towards the limit of the three.
    EXPECT_EQ(probe.request("GET", "/healthz").status, 200);
    {
        RawConnection fourth(server->port());
        fourth.send(request("GET", "/healthz", ""));
        bool closed = false;
        EXPECT_EQ(fourth.readToEnd(closed), "");
        EXPECT_TRUE(closed);
    }
    Client other(server->port(), "127.0.0.3");
    EXPECT_EQ(other.request("GET", "/healthz").status, 200);
    // A place given back is taken again.
    silent.pop_back();
    bool served = false;
    // The server notices the close a little later, so the first tries may still be refused.
    for (int attempt = 0; attempt < 200 && !served; ++attempt) {
        RawConnection again(server->port());
        again.send(request("GET", "/healthz", "", "Connection: close\r\n"));
        bool closed = false;
        served = again.readToEnd(closed).starts_with("HTTP/1.1 200");
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(served);
}

// At the cap, a kept-alive connection waiting between requests gives its place to a new
// one, so idle connections cannot keep newcomers out.
TEST_F(HttpTest, AtTheCapAnIdleKeptAliveConnectionMakesRoom) {
    FixtureOptions options;
    options.http.maxConnections = 2;
    start(options);
    // Three different addresses are used, so a limit per address cannot decide the outcome; only
    // the cap of 2 can.
    RawConnection first(server->port(), "127.0.0.2");
    RawConnection second(server->port(), "127.0.0.3");
    for (RawConnection* c : {&first, &second})
        c->send(request("GET", "/healthz", ""));
    // Read both answers (each ends with "ok\n"), so both connections are idle.
    for (RawConnection* c : {&first, &second}) {
        std::string got;
        char chunk[512];
        // readToEnd() would wait for a close, but these connections have to stay open. This loop
        // therefore stops at the end of the body; a read error also ends it, and the ASSERT below
        // then shows what had arrived.
        while (got.find("\r\n\r\nok\n") == std::string::npos) {
            boost::system::error_code ec;
            const std::size_t n = c->socket().read_some(net::buffer(chunk), ec);
            if (ec) break;
            got.append(chunk, n);
        }
        ASSERT_TRUE(got.starts_with("HTTP/1.1 200")) << got;
    }
    RawConnection third(server->port(), "127.0.0.4");
    third.send(request("GET", "/healthz", "", "Connection: close\r\n"));
    bool closed = false;
    EXPECT_TRUE(third.readToEnd(closed).starts_with("HTTP/1.1 200"));
    // One of the idle two was closed to make room.
    bool firstClosed = false;
    bool secondClosed = false;
    // On the connection that was closed, this write may fail or be met with a reset. send()
    // ignores the failure, and the read that follows then finds no answer.
    first.send(request("GET", "/healthz", "", "Connection: close\r\n"));
    second.send(request("GET", "/healthz", "", "Connection: close\r\n"));
    const bool firstServed = first.readToEnd(firstClosed).starts_with("HTTP/1.1 200");
    const bool secondServed = second.readToEnd(secondClosed).starts_with("HTTP/1.1 200");
    // Unequal flags mean that exactly one was closed: both served would mean that no place was
    // freed, and neither served that too many were. Which of the two gives way is left open.
    EXPECT_NE(firstServed, secondServed);
}

// Near the cap, the connection that has waited longest for its request, silent or sending it
// a byte at a time, gives its place to a new one: a flood of such sockets from many
// addresses cannot keep other clients out.
TEST_F(HttpTest, NearTheCapTheLongestWaitingConnectionMakesRoom) {
    FixtureOptions options;
    options.http.maxConnections = 2;
    options.http.shedAfter = std::chrono::milliseconds(50);
    start(options);
    RawConnection silent(server->port(), "127.0.1.1");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConnection trickling(server->port(), "127.0.1.2");
    trickling.send("POST /api HTTP/1.1\r\nHost: x\r\nX-Slow: a");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    trickling.send("b");
    for (const char* from : {"127.0.0.2", "127.0.0.3"}) {
        RawConnection newcomer(server->port(), from);
        newcomer.send(request("GET", "/healthz", "", "Connection: close\r\n"));
        bool closed = false;
        EXPECT_TRUE(newcomer.readToEnd(closed).starts_with("HTTP/1.1 200")) << from;
        // The first newcomer shed the silent one (the older), the second the trickling one.
        RawConnection& shed = std::string(from) == "127.0.0.2" ? silent : trickling;
        bool shedClosed = false;
        EXPECT_EQ(shed.readToEnd(shedClosed), "") << from;
        EXPECT_TRUE(shedClosed) << from;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST_F(HttpTest, MetricsCountRequestsPerActionAndStatus) {
    Protocol api(server->port());
    // Registering goes through the API as well, which is why maakaccount is expected once below.
    const auto p = api.registerAccount("teller", "geheim1");
    ASSERT_TRUE(p);
    api.act(*p, "nieuwspel");
    api.act(*p, "status");
    api.act(*p, "status");
    api.send({{"actie", "status"}, {"versie", "0.9"}});
    // An unknown action is counted under "other" instead of its own text, so made-up names do not
    // each add a series to the metrics.
    api.send({{"actie", "iets raars"}});
    const std::string text = api.client().request("GET", "/metrics").body;
    // Each line includes its newline, so a count of 2 cannot be matched by 20 or 21.
    for (const char* line :
         {"straatwaarde_requests_total{action=\"status\",status=\"ok\"} 2\n",
          "straatwaarde_requests_total{action=\"status\",status=\"update\"} 1\n",
          "straatwaarde_requests_total{action=\"maakaccount\",status=\"ok\"} 1\n",
          "straatwaarde_requests_total{action=\"other\",status=\"sessie\"} 1\n",
          "straatwaarde_request_duration_seconds_count{action=\"nieuwspel\","
          "status=\"ok\"} 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

} // namespace
} // namespace sw::test
