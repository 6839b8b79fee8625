#pragma once
// HTTP/1.1 with keep-alive on Boost.Beast. One io_context per thread; one acceptor hands
// the accepted sockets to the contexts in turn. POST /api goes to the dispatcher, GET
// /healthz answers "ok" (the process is alive), GET /readyz "ok" when the store answers in time
// (else 503), GET /metrics the counters, GET /scores and /scores.json the leaderboard;
// with a web folder (webDir) every other path is one of its files (web_files.hpp), without
// one anything else is 404 or 405.

#include "http/logger.hpp"
#include "http/metrics.hpp"
#include "http/proxy_header.hpp"
#include "protocol/dispatcher.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sw::http {

struct HttpOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080; // 0: any free port (see HttpServer::port())
    int threads = 1;
    std::size_t maxConnections = 10000;
    // Connections from one address at once (0: no limit). A carrier's NAT puts many phones
    // behind one address, so this is far above what one phone opens.
    std::size_t maxConnectionsPerAddress = 256;
    std::size_t headerLimit = 8 * 1024;
    std::size_t bodyLimit = 16 * 1024;
    // Waiting for the first byte of the next request on a kept-alive connection.
    std::chrono::milliseconds idleTimeout{60'000};
    // From a request's first byte until its header is complete.
    std::chrono::milliseconds headerTimeout{10'000};
    // From a request's first byte until its body is complete: slow senders are dropped.
    std::chrono::milliseconds requestTimeout{20'000};
    std::chrono::milliseconds writeTimeout{10'000};
    // Near the cap, a connection that has waited this long for its request (silent, or
    // sending it a byte at a time) is closed to make room for a new one; an honest request
    // arrives within a round trip or two.
    std::chrono::milliseconds shedAfter{1'000};
    // The leaderboard is read from the store at most once this often; each client address
    // may fetch it `scoresPerSecond` times a second on average and `scoresBurst` at once
    // (past that 429), room for a school's worth of players behind one address.
    std::chrono::milliseconds scoresMaxAge{1'000};
    double scoresPerSecond = 2;
    double scoresBurst = 20;
    // How long GET /readyz waits for the store before it answers 503.
    std::chrono::milliseconds readyTimeout{1'000};
    // --web: the folder of the browser build, served at "/" beside the paths above; empty
    // for none. Must be a folder (WebFiles throws std::invalid_argument when not).
    std::string webDir;
    // --trusted-proxy: peers whose PROXY line names the client (proxy_header.hpp); from
    // every other peer, and when empty from all, the peer's own address is the client's.
    TrustedProxies trustedProxies;
};

class HttpServer {
  public:
    // Binds and listens at once (throws boost::system::system_error when it cannot), but
    // serves only after start().
    HttpServer(HttpOptions options, protocol::Dispatcher& dispatcher, Metrics& metrics,
               Logger& logger);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t port() const;
    // "HOST:PORT" as bound.
    std::string endpoint() const;

    // Starts the I/O threads.
    void start();
    // Stops accepting, closes idle connections, lets the requests under way be answered,
    // then joins the threads. Safe to call more than once.
    void stop();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sw::http
