// The web client's files (--web) from a real server on loopback: what each path answers,
// with which headers, conditional and HEAD requests, and large files to fast, slow and
// stalled readers. The store plays no part, so these run on SQLite only.

#include "http/web_files.hpp"
#include "server_fixture.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>

namespace sw::test {
namespace {

namespace fs = std::filesystem;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Headers = std::map<std::string, std::string>;

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next request asks for it. Opening truncates, so a second call on the same path replaces the
// content.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A missing header reads as "(none)", which keeps it apart from one sent with an empty value and
// lets the tables below expect absence like any other text.
std::string header(const HttpAnswer& answer, const std::string& name) {
    const auto it = answer.headers.find(name);
    return it == answer.headers.end() ? std::string("(none)") : it->second;
}

// A folder like the browser build's (index.html, the script, the module with its
// precompressed forms, the data), a sub-folder, links out of it, and secrets beside it.
class WebTest : public ::testing::Test {
  protected:
    // Runs before each test, so every test has a folder and a server of its own and may rewrite
    // files without touching the others.
    void SetUp() override {
        const fs::path web = dir.path() / "web";
        fs::create_directories(web / "sub");
        fs::create_directories(dir.path() / "outside");
        writeFile(web / "index.html", index);
        writeFile(web / "app.js", script);
        writeFile(web / "app.wasm", module);
        // The compressed forms are plain words and not real gzip or brotli data. The body alone
        // then shows which form the server chose.
        writeFile(web / "app.wasm.gz", "gzip form");
        writeFile(web / "app.wasm.br", "brotli form");
        writeFile(web / "app.data", "data");
        writeFile(web / "sub" / "page.txt", "sub page");
        writeFile(web / ".hidden", "hidden");
        // This lies one level above the served folder, where a ".." that got through would land.
        writeFile(dir.path() / "secret", "secret");
        writeFile(dir.path() / "outside" / "secret", "secret too");
        // A relative link is resolved from the folder it lies in, so this one leads to the file
        // beside "web". The next one is absolute and points at a whole folder, to cover paths that
        // pass through a link halfway.
        fs::create_symlink("../secret", web / "out-file");
        fs::create_symlink(dir.path() / "outside", web / "out-dir");
        fs::create_symlink("/etc/passwd", web / "passwd");
        fs::create_symlink("app.js", web / "in-link.js");              // inside: served
        fs::create_symlink(dir.path() / "secret", web / "app.txt.gz"); // a sibling pointing out
        writeFile(web / "app.txt", "text");
        start({});
    }
    // Replaces the running server, if there is one. The reset comes first because make_unique
    // would otherwise build the new server while the old one still ran. The folder is filled in
    // here, so callers set only the other options, and a Client must be made after this call to
    // get the right port.
    void start(FixtureOptions options) {
        server.reset();
        options.http.webDir = (dir.path() / "web").string();
        server = std::make_unique<TestServer>("sqlite", std::move(options));
    }

    const std::string index = "<!doctype html><title>Straatwaarde</title>";
    const std::string script = "console.log('straatwaarde');";
    // The length is given because the literal begins with a NUL: built from the bare pointer, the
    // string would be empty. The result is 8 bytes and "module", 14 in all.
    const std::string module = std::string("\0asm\1\0\0\0", 8) + "module";
    // Declared before the server and therefore destroyed after it, so the folder is still there
    // while the server shuts down.
    TempDir dir;
    std::unique_ptr<TestServer> server;
};

// Walks one table of requests over a single Client, then the server's own paths, then the
// counters. The counters depend on the table, so the order of these three parts matters.
TEST_F(WebTest, PathsAnswerWithTheirFilesAndHeaders) {
    const std::string notFound = "Not Found\n";
    const std::string html = "text/html; charset=utf-8";
    const std::string wasm = "application/wasm";
    const std::string octets = "application/octet-stream";
    const std::string plain = "text/plain; charset=utf-8";
    const std::string js = "text/javascript; charset=utf-8";
    // "no-cache" lets a browser keep the file but makes it ask again before each use, which the
    // ETag then makes cheap.
    const std::string revalidate = "no-cache";
    // A year in seconds, 365 * 86400. It is expected only where the query carries a non-empty v,
    // since a new version then has a new address.
    const std::string forever = "public, max-age=31536000, immutable";
    const Headers both{{"Accept-Encoding", "gzip, deflate, br"}};
    const Headers gzipOnly{{"Accept-Encoding", "gzip"}};
    const Headers brRefused{{"Accept-Encoding", "br;q=0, gzip"}};
    const Headers noneTaken{{"Accept-Encoding", "br;q=0, gzip;q=0"}};
    struct Case {
        // An encoding of "(none)" means the header must be absent, as for a file sent in its plain
        // form.
        std::string method, target;
        Headers headers;
        int status;
        std::string type, encoding, cache, body;
    };
    // When both codings are accepted, br wins over gzip. Asking for "/app.wasm.gz" by name gives
    // the file itself, with no Content-Encoding. The page stays on "no-cache" even with a version,
    // so that it can point to newer files. The method is judged before the path: DELETE on a file
    // that does not exist is a 405 and not a 404. Adding or removing a row changes the totals
    // checked at the end of this test.
    const std::vector<Case> cases{
        {"GET", "/", {}, 200, html, "(none)", revalidate, index},
        {"GET", "/index.html", both, 200, html, "(none)", revalidate, index},
        {"GET", "/?v=abc", {}, 200, html, "(none)", revalidate, index}, // the page: always
        {"GET", "/app.js", {}, 200, js, "(none)", revalidate, script},
        {"GET", "/app.js?v=abc", {}, 200, js, "(none)", forever, script},
        {"GET", "/in-link.js", {}, 200, js, "(none)", revalidate, script},
        {"GET", "/app.wasm", {}, 200, wasm, "(none)", revalidate, module},
        {"GET", "/app.wasm", both, 200, wasm, "br", revalidate, "brotli form"},
        {"GET", "/app.wasm?v=abc", both, 200, wasm, "br", forever, "brotli form"},
        {"GET", "/app.wasm?x=1&v=abc", gzipOnly, 200, wasm, "gzip", forever, "gzip form"},
        {"GET", "/app.wasm", brRefused, 200, wasm, "gzip", revalidate, "gzip form"},
        {"GET", "/app.wasm", noneTaken, 200, wasm, "(none)", revalidate, module},
        {"GET", "/app.wasm?v=", {}, 200, wasm, "(none)", revalidate, module},
        {"GET", "/app.wasm.gz", both, 200, octets, "(none)", revalidate, "gzip form"},
        {"GET", "/app.data", both, 200, octets, "(none)", revalidate, "data"},
        {"GET", "/sub/page.txt", {}, 200, plain, "(none)", revalidate, "sub page"},
        {"GET", "/sub%2fpage.txt", {}, 200, plain, "(none)", revalidate, "sub page"},
        // A compressed form that is a link out of the folder is not sent.
        {"GET", "/app.txt", gzipOnly, 200, plain, "(none)", revalidate, "text"},
        {"GET", "/../secret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/%2e%2e/secret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/%2E%2e/secret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/.%2e/secret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/sub/../../secret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/sub/%2e%2e/%2e%2e/secret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/sub%2f..%2f..%2fsecret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/sub\\..\\..\\secret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/index.html%00", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "//index.html", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/sub//page.txt", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/sub", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/sub/", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/out-file", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/out-dir/secret", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/out-dir", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/passwd", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/.hidden", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/missing.js", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/%zz", {}, 404, plain, "(none)", revalidate, notFound},
        {"GET", "/api/extra", {}, 404, plain, "(none)", revalidate, notFound},
        {"POST", "/index.html", {}, 405, plain, "(none)", revalidate, "Method Not Allowed\n"},
        {"PUT", "/", {}, 405, plain, "(none)", revalidate, "Method Not Allowed\n"},
        {"DELETE", "/missing", {}, 405, plain, "(none)", revalidate, "Method Not Allowed\n"},
    };
    Client client(server->port());
    for (const auto& c : cases) {
        // The request's headers are wrapped in an answer only so that header() can look one up for
        // the trace.
        SCOPED_TRACE(c.method + " " + c.target + " " +
                     header({0, {}, c.headers}, "Accept-Encoding"));
        const auto answer = client.request(c.method, c.target, "", c.headers);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(header(answer, "Content-Type"), c.type);
        EXPECT_EQ(header(answer, "Content-Encoding"), c.encoding);
        EXPECT_EQ(header(answer, "Cache-Control"), c.cache);
        EXPECT_EQ(answer.body, c.body);
        // These four are expected on every row, the refusals included, and not only where a file
        // is sent.
        EXPECT_EQ(header(answer, "Content-Security-Policy"), http::webContentSecurityPolicy);
        EXPECT_EQ(header(answer, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(header(answer, "Referrer-Policy"), "no-referrer");
        EXPECT_EQ(header(answer, "Cross-Origin-Opener-Policy"), "same-origin");
        if (c.status == 200) {
            // The tag starts with a quote and not with "W/", so it is a strong one. Vary is there
            // even for files with no compressed form, such as the page, so a shared cache keeps
            // the answers apart by Accept-Encoding.
            EXPECT_TRUE(header(answer, "ETag").starts_with("\""));
            EXPECT_EQ(header(answer, "Vary"), "Accept-Encoding");
        } else {
            EXPECT_EQ(header(answer, "ETag"), "(none)");
        }
        // A 405 has to name the methods that would work; on other answers the header would mean
        // nothing.
        EXPECT_EQ(header(answer, "Allow"), c.status == 405 ? "GET, HEAD" : "(none)");
    }

    // The server's own paths come first, each as without --web.
    struct Own {
        std::string method, target;
        int status;
        std::string type;
    };
    // "/api" by GET keeps its own 405, and is not taken for a missing file.
    const std::vector<Own> own{
        {"POST", "/api", 200, "text/xml; charset=utf-8"},
        {"GET", "/api", 405, "text/plain; charset=utf-8"},
        {"GET", "/healthz", 200, "text/plain; charset=utf-8"},
        {"GET", "/readyz", 200, "text/plain; charset=utf-8"},
        {"GET", "/metrics", 200, "text/plain; version=0.0.4; charset=utf-8"},
        {"GET", "/scores", 200, "text/html; charset=utf-8"},
        {"GET", "/scores.json", 200, "application/json; charset=utf-8"},
    };
    for (const auto& o : own) {
        const auto answer = client.request(o.method, o.target,
                                           o.method == "POST" ? "actie=status&versie=1.13" : "");
        EXPECT_EQ(answer.status, o.status) << o.target;
        EXPECT_EQ(header(answer, "Content-Type"), o.type) << o.target;
        // Either no policy or a different one passes. What must not happen is that the web
        // client's policy spreads to these answers.
        EXPECT_NE(header(answer, "Content-Security-Policy"), http::webContentSecurityPolicy)
            << o.target;
    }
    // Beyond the status and type, the body must still parse as an answer of the game's own
    // interface.
    EXPECT_EQ(readAnswer(client.post("actie=status&versie=1.13").body)->status(), "sessie");

    // One series for all the files by status, never one per path.
    const std::string metrics = server->metrics();
    // The 18 is the number of 200 rows in the table above. The server's own paths also answered
    // with 200 in between and must not be counted. The newline in the searched text makes the
    // number exact, so 180 would not pass.
    EXPECT_NE(metrics.find("straatwaarde_web_answers_total{status=\"200\"} 18\n"),
              std::string::npos)
        << metrics;
    // One for each 404 row of the table.
    EXPECT_NE(metrics.find("straatwaarde_web_answers_total{status=\"404\"} 21\n"),
              std::string::npos);
    // The three refused methods; the 405 that "/api" gave to GET is not among them.
    EXPECT_NE(metrics.find("straatwaarde_web_answers_total{status=\"405\"} 3\n"),
              std::string::npos);
    // A label taken from the path would let clients create new series without limit.
    EXPECT_EQ(metrics.find("index.html"), std::string::npos);
}

// Each form of a file has its own ETag; If-None-Match with it is a 304 without a body, with
// the same headers. HEAD has GET's headers and length, no body, and the connection goes on.
TEST_F(WebTest, ConditionalAndHeadRequests) {
    // First fetches the tags of two forms of one file, then uses them in the table, so no tag has
    // to be written out here.
    Client client(server->port());
    const Headers br{{"Accept-Encoding", "br"}};
    const std::string plainTag = header(client.request("GET", "/app.wasm"), "ETag");
    const std::string brTag = header(client.request("GET", "/app.wasm", "", br), "ETag");
    // Fatal checks, because each row below builds on these tags: with a "(none)", or two equal
    // tags, the later results would say nothing.
    ASSERT_TRUE(plainTag.starts_with("\"")) << plainTag;
    ASSERT_NE(plainTag, brTag);
    // The etag is the one the answer must carry, which for a 200 differs from the one that was
    // sent.
    struct Case {
        std::string target;
        Headers headers;
        int status;
        std::string etag;
    };
    // The tag is compared with the form that Accept-Encoding selects, not with any form of the
    // file. The br tag sent without "br" therefore gets a 200 and the plain module, and the plain
    // tag sent with "br" gets the brotli form. "*" matches whatever exists, but a missing file
    // remains a 404.
    const std::vector<Case> cases{
        {"/app.wasm", {{"If-None-Match", plainTag}}, 304, plainTag},
        {"/app.wasm", {{"If-None-Match", "W/" + plainTag}}, 304, plainTag},
        {"/app.wasm", {{"If-None-Match", "\"other\", " + plainTag}}, 304, plainTag},
        {"/app.wasm", {{"If-None-Match", "*"}}, 304, plainTag},
        {"/app.wasm?v=abc", {{"If-None-Match", plainTag}}, 304, plainTag},
        {"/app.wasm", {{"If-None-Match", "\"other\""}}, 200, plainTag},
        {"/app.wasm", {{"If-None-Match", brTag}}, 200, plainTag},
        {"/app.wasm", {{"If-None-Match", brTag}, {"Accept-Encoding", "br"}}, 304, brTag},
        {"/app.wasm", {{"If-None-Match", plainTag}, {"Accept-Encoding", "br"}}, 200, brTag},
        {"/missing", {{"If-None-Match", "*"}}, 404, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " " + header({0, {}, c.headers}, "If-None-Match"));
        const auto answer = client.request("GET", c.target, "", c.headers);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(header(answer, "ETag"), c.etag);
        EXPECT_EQ(header(answer, "Content-Security-Policy"), http::webContentSecurityPolicy);
        EXPECT_EQ(header(answer, "X-Content-Type-Options"), "nosniff");
        // A 304 has to repeat the caching rule that the 200 would have had, so the versioned
        // target keeps its long lifetime.
        if (c.status == 304) {
            EXPECT_EQ(answer.body, "");
            EXPECT_EQ(header(answer, "Cache-Control"), c.target.find("?v=") != std::string::npos
                                                           ? "public, max-age=31536000, immutable"
                                                           : "no-cache");
        }
    }

    // The length is what GET would send: 14 for the module and 10 for "Not Found" with its
    // newline.
    for (const auto& [target, status, length] :
         std::vector<std::tuple<std::string, int, std::size_t>>{
             {"/", 200, index.size()}, {"/app.wasm", 200, module.size()}, {"/missing", 404, 10}}) {
        const auto answer = client.request("HEAD", target);
        EXPECT_EQ(answer.status, status) << target;
        EXPECT_EQ(answer.body, "") << target;
        EXPECT_EQ(header(answer, "Content-Length"), std::to_string(length)) << target;
        EXPECT_EQ(header(answer, "Content-Security-Policy"), http::webContentSecurityPolicy);
    }
    EXPECT_EQ(client.request("GET", "/").body, index); // the HEADs left the connection whole

    // A file rewritten by the next deployment gets a new tag.
    writeFile(dir.path() / "web" / "app.wasm", module + " v2");
    // The new content is three bytes longer, so the tag changes through the size even if the file
    // system's clock is too coarse to show a second write.
    const auto changed = client.request("GET", "/app.wasm", "", {{"If-None-Match", plainTag}});
    EXPECT_EQ(changed.status, 200);
    EXPECT_NE(header(changed, "ETag"), plainTag);
}

// A socket with a small receive window, for readers that take their time.
class SlowReader {
  public:
    // The buffer size is set between open and connect on purpose: the window scale is agreed on
    // while connecting, so a limit set later might not hold the window down. With little room on
    // this side, a reader that pauses soon makes the server wait.
    explicit SlowReader(std::uint16_t port) {
        socket_.open(tcp::v4());
        const int window = 64 * 1024;
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        timeval limit{10, 0};
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        socket_.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    }
    void send(const std::string& bytes) { net::write(socket_, net::buffer(bytes)); }
    // Reads until the server closes, at most `bytesPerSecond` (0: as fast as it comes).
    std::size_t readToEnd(double bytesPerSecond, bool& closed) {
        // The rate is measured from here and not from the connection or the request.
        const auto begun = std::chrono::steady_clock::now();
        std::size_t total = 0;
        std::vector<char> chunk(64 * 1024);
        for (;;) {
            boost::system::error_code ec;
            // The total counts raw bytes, status line and headers included, as nothing is parsed
            // here.
            total += socket_.read_some(net::buffer(chunk), ec);
            // A reset counts as closed too, since a server that gives up on a write may end the
            // connection that way. Any other error also ends the loop but leaves this false, so
            // the caller can tell the two apart.
            closed = ec == net::error::eof || ec == net::error::connection_reset;
            if (ec) return total;
            // Sleeps until the moment at which the total so far is due, not for a fixed time per
            // chunk, so a late wake-up does not add up. At 12 MiB/s a full chunk of 64 KiB is
            // worth about 5.2 ms.
            if (bytesPerSecond > 0)
                std::this_thread::sleep_until(
                    begun +
                    std::chrono::duration<double>(static_cast<double>(total) / bytesPerSecond));
        }
    }

  private:
    // Must stay above the socket, which is built on it and has to be destroyed before it.
    net::io_context io_;
    tcp::socket socket_{io_};
};

// A file streams from its descriptor: several readers get it whole at once; the write may
// take longer than the plain write timeout as long as the reader keeps up 256 KiB per
// timeout, while a reader that stalls is dropped; the other connections are served meanwhile.
TEST_F(WebTest, LargeFilesStreamWithinTheirWriteDeadline) {
    // The timeout is cut to 50 ms so that both outcomes, finishing in time and being dropped, fit
    // into a few seconds. The server from SetUp is replaced by one with this setting.
    FixtureOptions options;
    options.http.writeTimeout = std::chrono::milliseconds(50);
    start(options);
    // 8 MiB: more than the loopback's socket buffers hold (4 MiB to send, the small window).
    std::string big(8 * 1024 * 1024, '\0');
    // Takes bits 24 to 31 of the product, giving 0x00, 0x9e, 0x3c and so on. With such mixed bytes
    // a block that is lost, repeated or out of place shows up in the comparison, which a file of
    // zeros would hide.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 2654435761u) >> 24);
    // Written while the server is already running, so this also needs a file to be found without a
    // restart.
    writeFile(dir.path() / "web" / "big.wasm", big);
    // With "Connection: close" the server hangs up after the file, and that is what ends
    // readToEnd; a kept connection would leave it waiting.
    const std::string get = "GET /big.wasm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    // Deadline: 50 ms and 50 more per 256 KiB, 1.65 s in all.

    std::vector<std::future<std::string>> fetches;
    // The async policy gives each fetch its own thread at once. Without it the calls might be put
    // off until get() and run one after another.
    for (int i = 0; i < 3; ++i)
        fetches.push_back(std::async(std::launch::async, [this] {
            Client client(server->port());
            return client.request("GET", "/big.wasm").body;
        }));
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 8 MiB.
    for (auto& fetch : fetches)
        EXPECT_TRUE(fetch.get() == big);

    // About 0.7 s at 12 MiB/s, far past 50 ms, well within the deadline.
    SlowReader slow(server->port());
    slow.send(get);
    bool closed = false;
    const std::size_t slowGot = slow.readToEnd(12.0 * 1024 * 1024, closed);
    // The body alone would equal the size, so with the header the total must exceed it. Together
    // with the upper limit this shows that the whole file came and nothing after it.
    EXPECT_GT(slowGot, big.size());
    EXPECT_LT(slowGot, big.size() + 1024); // the header
    EXPECT_TRUE(closed);

    // Asks for the file but reads nothing until the end, so the socket buffers fill up and the
    // server's write gets stuck.
    SlowReader stalled(server->port());
    stalled.send(get);
    // The two small requests must finish within 500 ms, while the stuck write still has most of
    // its 1.65 s left. If that write held up the server, they would come too late.
    const auto stallBegun = std::chrono::steady_clock::now();
    Client other(server->port());
    EXPECT_EQ(other.request("GET", "/healthz").status, 200);
    EXPECT_EQ(other.request("GET", "/").body, index);
    EXPECT_LT(std::chrono::steady_clock::now() - stallBegun, std::chrono::milliseconds(500));
    // Longer than the 1.65 s deadline with room to spare, so the server has given up before the
    // reading starts. Reading earlier would free the buffers and let the transfer go on.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // Collects what was already in the buffers, at full speed. It has to be less than the file,
    // and the connection has to be closed.
    const std::size_t stalledGot = stalled.readToEnd(0, closed);
    EXPECT_LT(stalledGot, big.size());
    EXPECT_TRUE(closed);
}

// Without --web the server is as it was: "/" is a plain 404 and /metrics has no web series.
TEST(WebAbsentTest, WithoutWebTheRootIsNotFoundAsBefore) {
    // No options are passed, so no web folder is set. This is a plain TEST because the WebTest
    // fixture would start a server with one.
    TestServer server("sqlite");
    Client client(server.port());
    for (const std::string target : {"/", "/index.html", "/app.wasm"}) {
        const auto answer = client.request("GET", target);
        EXPECT_EQ(answer.status, 404) << target;
        EXPECT_EQ(answer.body, "Not Found\n");
        EXPECT_EQ(header(answer, "Content-Security-Policy"), "(none)");
        EXPECT_EQ(header(answer, "ETag"), "(none)");
    }
    // With a web folder the same request is a 405, as the table in WebTest has it; here the path
    // is simply unknown.
    EXPECT_EQ(client.request("POST", "/index.html").status, 404);
    // Checked after the requests above, so a series that appears only on first use would be caught
    // as well.
    EXPECT_EQ(server.metrics().find("web_answers"), std::string::npos);
}

} // namespace
} // namespace sw::test
