/*
 * Sends form POSTs over one libcurl multi handle and turns each into a queued result. A post
 * builds a Transfer holding what libcurl will point at, hands its easy handle to the multi handle
 * and files it by id. collectFinished then moves the network work on and shifts finished transfers
 * from that map into completions_. Requests that fail during set-up join the same queue through
 * failBeforeStart, so both kinds of outcome reach the caller through poll(). No lock guards this
 * state, so calls must not overlap between threads.
 */
#include "net/http_client.hpp"

#include <array>
#include <curl/curl.h>
#include <map>
#include <stdexcept>
#include <utility>

namespace sw::net {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Collects the answer, refusing to grow past the limit.
struct ResponseSink {
    std::string body;
    std::size_t maxBytes = 0;
    // Tells this refusal apart from other write errors, so collectFinished can name the limit in
    // its message.
    bool tooLarge = false;
};

// A chunk is taken whole or not at all: with maxBytes 100 and 90 bytes held, 10 more fit exactly,
// while 11 are refused and the body stays at 90.
size_t writeResponse(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<ResponseSink*>(userData);
    const size_t length = size * count;
    if (sink->body.size() + length > sink->maxBytes) {
        sink->tooLarge = true;
        return 0; // libcurl ends the transfer with CURLE_WRITE_ERROR
    }
    sink->body.append(data, length);
    return length;
}

// Lives on the heap at a fixed address, because libcurl keeps raw pointers to the body, the sink,
// the error buffer and the Transfer itself until the transfer ends.
struct Transfer {
    HttpClient::RequestId id = 0;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    std::string requestBody;
    ResponseSink response;
    HttpCallback callback;
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
};

// Every option is checked: a refused option would otherwise silently change behaviour.
template <class Value> void setOption(CURL* easy, CURLoption option, Value value) {
    // curl_easy_setopt is variadic and converts nothing, so callers must pass the exact type an
    // option expects, hence 1L and the casts to long and curl_off_t.
    const CURLcode code = curl_easy_setopt(easy, option, value);
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("curl_easy_setopt: ") + curl_easy_strerror(code));
    }
}

} // namespace

struct HttpClient::Transfers {
    struct MultiDeleter {
        void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
    };
    std::unique_ptr<CURLM, MultiDeleter> multi{curl_multi_init()};
    std::map<RequestId, std::unique_ptr<Transfer>> byId;
};

HttpClient::HttpClient(const CurlGlobal& /*curl*/, HttpClientOptions options)
    : options_(options), transfers_(std::make_unique<Transfers>()) {
    if (!transfers_->multi) throw std::runtime_error("curl_multi_init failed");
}

HttpClient::~HttpClient() {
    // Easy handles must leave the multi handle before they are cleaned up, and the multi handle
    // goes last.
    for (auto& [id, transfer] : transfers_->byId) {
        curl_multi_remove_handle(transfers_->multi.get(), transfer->easy.get());
    }
    transfers_->byId.clear();
}

HttpClient::RequestId HttpClient::post(const std::string& url, std::string body,
                                       HttpCallback callback) {
    // Taken before anything can fail, so a request that never starts still uses up an id and
    // returns it.
    const RequestId id = nextId_++;
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->requestBody = std::move(body);
    transfer->response.maxBytes = options_.maxResponseBytes;
    transfer->easy.reset(curl_easy_init());
    if (!transfer->easy) {
        failBeforeStart(std::move(callback), "curl_easy_init failed");
        return id;
    }
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    // An empty Expect keeps libcurl from waiting for "100 Continue" before larger bodies.
    curl_slist* withExpect = headers != nullptr ? curl_slist_append(headers, "Expect:") : nullptr;
    // A failed append returns null and leaves the old list allocated, so `headers` must be freed
    // here.
    if (withExpect == nullptr) {
        curl_slist_free_all(headers);
        failBeforeStart(std::move(callback), "out of memory for request headers");
        return id;
    }
    transfer->headers.reset(withExpect);

    CURL* easy = transfer->easy.get();
    try {
        setOption(easy, CURLOPT_URL, url.c_str());
        // Only web addresses: a setting must not turn this into a file:// or other reader.
        setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        setOption(easy, CURLOPT_POST, 1L);
        // libcurl doesn't copy these bytes, which is why the Transfer owns them; the explicit size
        // lets the body contain zero bytes.
        setOption(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
        setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                  static_cast<curl_off_t>(transfer->requestBody.size()));
        setOption(easy, CURLOPT_HTTPHEADER, transfer->headers.get());
        setOption(easy, CURLOPT_CONNECTTIMEOUT_MS,
                  static_cast<long>(options_.connectTimeout.count()));
        setOption(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
        // No SIGALRM for DNS time-outs: the game thread must not be interrupted by signals.
        setOption(easy, CURLOPT_NOSIGNAL, 1L);
        // A redirect is delivered as an ordinary response with its 3xx status.
        setOption(easy, CURLOPT_FOLLOWLOCATION, 0L);
        setOption(easy, CURLOPT_WRITEFUNCTION, &writeResponse);
        setOption(easy, CURLOPT_WRITEDATA, &transfer->response);
        setOption(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer.data());
        // The way back from a finished easy handle to its Transfer in collectFinished.
        setOption(easy, CURLOPT_PRIVATE, transfer.get());
    } catch (const std::runtime_error& error) {
        failBeforeStart(std::move(callback), error.what());
        return id;
    }
    // Moved only now, since the catch above still needs the callback.
    transfer->callback = std::move(callback);

    const CURLMcode added = curl_multi_add_handle(transfers_->multi.get(), easy);
    if (added != CURLM_OK) {
        failBeforeStart(std::move(transfer->callback),
                        std::string("curl_multi_add_handle: ") + curl_multi_strerror(added));
        return id;
    }
    transfers_->byId.emplace(id, std::move(transfer));
    return id;
}

void HttpClient::collectFinished() {
    CURLM* multi = transfers_->multi.get();
    int running = 0;
    curl_multi_perform(multi, &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;

        Transfer* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        // Removing the handle invalidates `message`, so the handle and result code were copied out
        // first.
        curl_multi_remove_handle(multi, easy);
        if (raw == nullptr) continue;
        auto found = transfers_->byId.find(raw->id);
        if (found == transfers_->byId.end()) continue;
        // Keeps the easy handle alive for the status query below, after the map entry is gone.
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        transfers_->byId.erase(found);

        HttpResult result;
        // CURLE_OK means an answer arrived, so a 404 or 500 lands here too.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            result.httpStatus = status;
            result.body = std::move(transfer->response.body);
        } else {
            // Any partly received body is dropped, leaving status 0 and an empty body.
            result.networkError = true;
            if (transfer->response.tooLarge) {
                result.errorText =
                    "answer larger than " + std::to_string(transfer->response.maxBytes) + " bytes";
            } else if (transfer->errorBuffer[0] != '\0') {
                result.errorText = transfer->errorBuffer.data();
            } else {
                result.errorText = curl_easy_strerror(code);
            }
        }
        completions_.push_back({std::move(transfer->callback), std::move(result)});
    }
}

std::size_t HttpClient::inFlight() const {
    // A finished transfer moves from one container to the other, so it counts once until poll()
    // takes it out: two running and one finished give 3.
    return transfers_->byId.size() + completions_.size();
}

void HttpClient::waitForActivity(std::chrono::milliseconds timeout) {
    if (!completions_.empty() || timeout.count() <= 0) return;
    // curl_multi_poll also sleeps when there are no transfers, so an idle loop doesn't spin.
    curl_multi_poll(transfers_->multi.get(), nullptr, 0, static_cast<int>(timeout.count()),
                    nullptr);
}

} // namespace sw::net
