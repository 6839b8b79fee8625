// HttpClient in a browser: each post is one fetch() of the page (web/http_fetch.js). The page
// hands the outcome to sw_http_finished between frames; poll() then calls the callbacks, as
// on the desktop.

#include "net/http_client.hpp"

#include <cstdlib>
#include <emscripten.h>
#include <functional>
#include <map>
#include <utility>

extern "C" {
// In web/http_fetch.js.
void sw_http_start(int fetchId, const char* url, const char* body, int bodyLength, int totalMs,
                   int maxBytes);
void sw_http_cancel(int fetchId);
}

namespace sw::net {

struct HttpClient::Transfers {
    // The callbacks of the fetches under way, by the page's fetch id.
    std::map<int, HttpCallback> byFetch;
};

namespace {

// Every fetch under way, page-wide, by its id, with what hands its outcome to its client: the
// page's answer finds its client here, and a client that is gone has taken its fetches out.
std::map<int, std::function<void(HttpResult)>>& fetchesUnderWay() {
    static std::map<int, std::function<void(HttpResult)>> deliveries;
    return deliveries;
}
int nextFetchId = 1;

} // namespace

HttpClient::HttpClient(const CurlGlobal& /*curl*/, HttpClientOptions options)
    : options_(options), transfers_(std::make_unique<Transfers>()) {}

HttpClient::~HttpClient() {
    for (const auto& [fetchId, callback] : transfers_->byFetch) {
        fetchesUnderWay().erase(fetchId);
        sw_http_cancel(fetchId);
    }
}

HttpClient::RequestId HttpClient::post(const std::string& url, std::string body,
                                       HttpCallback callback) {
    const RequestId id = nextId_++;
    // Web addresses, or a path of the page's own origin: a setting must not make this read
    // anything else the page can reach (data:, blob:, a relative path).
    const bool webAddress = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    const bool ownOrigin = url.size() > 1 && url[0] == '/' && url[1] != '/';
    if (!webAddress && !ownOrigin) {
        failBeforeStart(std::move(callback), "not a web address: " + url);
        return id;
    }
    const int fetchId = nextFetchId++;
    transfers_->byFetch.emplace(fetchId, std::move(callback));
    fetchesUnderWay()[fetchId] = [this, fetchId](HttpResult result) {
        auto found = transfers_->byFetch.find(fetchId);
        if (found == transfers_->byFetch.end()) return;
        HttpCallback done = std::move(found->second);
        transfers_->byFetch.erase(found);
        completions_.push_back({std::move(done), std::move(result)});
    };
    sw_http_start(fetchId, url.c_str(), body.data(), static_cast<int>(body.size()),
                  static_cast<int>(options_.totalTimeout.count()),
                  static_cast<int>(options_.maxResponseBytes));
    return id;
}

// The page's answers are taken in as they come (sw_http_finished); nothing to collect here.
void HttpClient::collectFinished() {}

std::size_t HttpClient::inFlight() const {
    return transfers_->byFetch.size() + completions_.size();
}

void HttpClient::waitForActivity(std::chrono::milliseconds /*timeout*/) {}

} // namespace sw::net

// The page's fetch has ended: `status` is the HTTP status of an answer (its body `length` bytes
// at `body`), or 0 for none, with `error` saying why. Takes the two buffers, which the page
// allocated with malloc.
extern "C" EMSCRIPTEN_KEEPALIVE void sw_http_finished(int fetchId, int status, char* body,
                                                      int length, char* error) {
    sw::net::HttpResult result;
    if (status > 0) {
        result.httpStatus = status;
        if (body != nullptr && length > 0)
            result.body.assign(body, static_cast<std::size_t>(length));
    } else {
        result.networkError = true;
        result.errorText = error != nullptr ? error : "no answer";
    }
    std::free(body);
    std::free(error);
    auto& deliveries = sw::net::fetchesUnderWay();
    const auto found = deliveries.find(fetchId);
    if (found == deliveries.end()) return;
    const auto deliver = std::move(found->second);
    deliveries.erase(found);
    deliver(std::move(result));
}
