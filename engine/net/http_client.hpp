#pragma once

#include "net/curl_global.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace sw::net {

// The outcome of one POST. Any HTTP status is a response (networkError false); no answer at
// all -- refused, unresolvable, timed out, dropped before or during the answer -- is a
// network error, with httpStatus 0 and an empty body.
struct HttpResult {
    bool networkError = false;
    long httpStatus = 0;
    std::string body;
    // libcurl's description of a network error; "" for a response.
    std::string errorText;
};

using HttpCallback = std::function<void(const HttpResult&)>;

struct HttpClientOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    // The whole request, connect included.
    std::chrono::milliseconds totalTimeout{30'000};
    // A longer answer is abandoned as a network error; answers are small XML documents.
    std::size_t maxResponseBytes = 4 * 1024 * 1024;
};

// Form POSTs driven from the caller's (main) thread: over libcurl's multi interface on the
// desktop (http_client.cpp), through the page's fetch() in a browser (web/http_client_web.cpp).
//
// post() only queues the transfer; poll() moves every transfer on without blocking and then
// calls the callbacks of the finished ones, on the thread that calls poll(). Callbacks never
// run inside post().
//
// Callback rule: a callback runs after its transfer has been removed from the multi handle
// and from the client's books, so inside it inFlight() no longer counts it. A callback may
// call post() (the new request starts on the next poll()) and inFlight(). It must not destroy
// the HttpClient, nor call poll() or waitForActivity(). If a callback throws, the exception
// leaves poll(); callbacks of other finished requests stay queued for the next poll().
//
// Connections are kept alive and reused between requests to the same host. When a reused
// connection closes before any answer, libcurl (and a browser alike) resends the body once on
// a fresh connection, so the server can receive one request twice: requests carry an id
// (randomToken) that lets the server answer a repeat without acting on it again.
//
// In a browser the address may also be a path of the page's own origin ("/api"), there is no
// separate connect time-out (the total one covers it), and waitForActivity returns at once:
// answers arrive between the page's frames.
//
// Destroying the client abandons unfinished requests without calling their callbacks.
class HttpClient {
  public:
    using RequestId = std::uint64_t;

    // `curl` must outlive the client; it proves libcurl's global set-up has been done.
    explicit HttpClient(const CurlGlobal& curl, HttpClientOptions options = {});
    ~HttpClient();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // POSTs `body` exactly as given, as application/x-www-form-urlencoded, to an http(s) URL.
    // Returns the request's id (never 0). The callback is called exactly once from poll(),
    // unless the client is destroyed first.
    RequestId post(const std::string& url, std::string body, HttpCallback callback);

    // Non-blocking: performs pending network work, then calls finished requests' callbacks.
    void poll();

    // Requests posted whose callback has not been started yet.
    std::size_t inFlight() const;
    // Requests posted so far (the id of the latest post; 0 before any). A caller that notes
    // it after its own post knows from a later value that another request went out since.
    RequestId posted() const { return nextId_ - 1; }

    // Sleeps until there is network activity for poll() to handle, or `timeout` has passed
    // (returns at once when a finished request is waiting for its callback).
    void waitForActivity(std::chrono::milliseconds timeout);

  private:
    // The transfers under way, kept by the side that moves them (libcurl's or the browser's).
    struct Transfers;
    struct Completion {
        HttpCallback callback;
        HttpResult result;
    };

    void collectFinished();
    void failBeforeStart(HttpCallback callback, std::string errorText);

    HttpClientOptions options_;
    std::unique_ptr<Transfers> transfers_;
    std::deque<Completion> completions_;
    RequestId nextId_ = 1;
};

} // namespace sw::net
