#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace sw::test {

// What the server does with one request.
struct ScriptedReply {
    enum class Kind {
        answer,        // send status + body
        drop,          // close the connection without answering
        dropMidAnswer, // send the headers and half the body, then close
        hang,          // never answer; the connection stays open until the server stops
    };

    Kind kind = Kind::answer;
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
    // Waited before acting.
    std::chrono::milliseconds delay{0};
    // When set, the reply waits until release(gate) has been called (before the delay).
    std::string gate;
    // When set, only a request whose body contains this text takes this reply.
    std::string bodyContains;

    static ScriptedReply answer(int status, std::string body);
    static ScriptedReply notXml(std::string text);
    static ScriptedReply drop();
    static ScriptedReply dropMidAnswer(std::string body);
    static ScriptedReply hang();

    ScriptedReply&& afterGate(std::string gateName) &&;
    ScriptedReply&& after(std::chrono::milliseconds wait) &&;
    ScriptedReply&& forBodyContaining(std::string text) &&;
};

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Which accepted connection carried it, counting from 0: equal numbers mean keep-alive.
    std::size_t connection = 0;

    // The first header with this name (case-insensitive), or nullopt.
    std::optional<std::string> header(std::string_view name) const;
};

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port, one thread per connection.
// Each request takes the first queued reply that matches it (see bodyContains), or the default
// reply when none does. Requests with Content-Length bodies and keep-alive are supported;
// a chunked request body is answered 411 and the connection closed.
class ScriptedHttpServer {
  public:
    // Throws std::runtime_error when the socket cannot be set up.
    ScriptedHttpServer();
    // Stops accepting, ends every connection (hanging and gated ones too) and joins.
    ~ScriptedHttpServer();

    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string url(std::string_view path = "/api") const;

    void enqueue(ScriptedReply reply);
    // Used when no queued reply matches; starts as 500 "no scripted reply".
    void setDefaultReply(ScriptedReply reply);
    // Lets replies waiting on this gate (now or later) go ahead.
    void release(const std::string& gate);

    std::vector<RecordedRequest> requests() const;
    // Blocks until at least `count` requests have arrived or `limit` has passed.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

  private:
    void acceptLoop();
    void serveConnection(int fd, std::size_t connection);
    ScriptedReply takeReply(const std::string& body);
    // Waits for the gate and the delay; false when the server is stopping.
    bool waitBeforeReply(const ScriptedReply& reply);
    void closeConnection(int fd);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::deque<ScriptedReply> script_;
    ScriptedReply defaultReply_;
    std::set<std::string> openGates_;
    std::vector<RecordedRequest> requests_;
    std::set<int> openFds_;
    std::vector<std::thread> connectionThreads_;
    std::thread acceptThread_;
};

// A loopback port that is bound but not listening, so connecting to it is refused.
// Holding the socket keeps another process from taking the port meanwhile.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(std::string_view path = "/api") const;

  private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace sw::test
